// itogan's texts, code page 866: the screens' lines, the report's items as the
// screen and the printer show them, and the formats of the report's lines.
#pragma once

#include "platform/cp866.h"
#include "results/texts.h"

namespace itogan::texts {

// The report's own texts, shared with the printed report (results/texts.h).
using namespace results::texts;

inline constexpr const char* kProduct = "ВЕРАНТ. 1990"_cp;
inline constexpr const char* kCredits = "НОРДАВ"_cp;

// The analysis screen.
inline constexpr const char* kHeading = "С П Р А В К А   О   П О Е З Д К Е"_cp;
inline constexpr const char* kAnalysis = " А Н А Л И З "_cp;
inline constexpr const char* kOfRecord = " з а п и с и "_cp;
inline constexpr const char* kCountFormat = "%6.0ld";

// The failures.
inline constexpr const char* kNoRecord = "Файл с данными не найден.\n\rНажмите любую клавишу ..."_cp;
inline constexpr const char* kNoLimitMemory = "Не хватает памяти для считывания координат ограничений скорости !!!"_cp;
inline constexpr const char* kError = "О Ш И Б К А  !!!"_cp;
inline constexpr const char* kIncomplete = "Файл сформирован не полностью."_cp;
inline constexpr const char* kCheckDisk = "Проверьте размер свободной памяти на диске."_cp;
inline constexpr const char* kAnyKey = "Для продолжения нажмите любую клавишу ..."_cp;

// The short report.
inline constexpr const char* kKeyLine = "F3 - печать полной справки,    ESC - выход"_cp;
// A marked trip's: its page of the pass marks after the short report (and
// after the page of the faults, when it met faults).
inline constexpr const char* kKeyLineFirst = "F3 - печать полной справки,  PgDn - зачет,  ESC - выход"_cp;
inline constexpr const char* kKeyLineSecond = "F3 - печать полной справки,  PgUp - справка,  ESC - выход"_cp;
inline constexpr const char* kKeyLineAfterFaults = "F3 - печать полной справки,  PgUp - неисправности,  ESC - выход"_cp;
inline constexpr const char* kPassTitle = " З а ч е т   по   нормам   задания. "_cp;
inline constexpr const char* kShortTitle = " Краткая   С П Р А В К А  о  поездке. "_cp;
inline constexpr const char* kMainResults = "Основные результаты поездки :"_cp;

// The printer screen.
inline constexpr const char* kAttention = "В н и м а н и е !!!"_cp;
inline constexpr const char* kMakeSure = "Убедитесь,что принтер готов."_cp;
inline constexpr const char* kSwitchedOn = "Т.е. включен и находится в"_cp;
inline constexpr const char* kOnLine = "состоянии ON-LINE"_cp;
inline constexpr const char* kGoOn = "Для продолжения нажмите любую клавишу."_cp;
inline constexpr const char* kGoBack = "Для возврата назад нажмите ESC."_cp;
inline constexpr const char* kPrinting = " Печать ..."_cp;
// When the report did not reach the printer.
inline constexpr const char* kNoSpooler = "Нет программы печати lp: справка записана в файл printer.txt"_cp;
inline constexpr const char* kRefused = "Принтер не принял задание: справка записана в файл printer.txt"_cp;
inline constexpr const char* kLost = "Справка не напечатана и не записана в файл printer.txt"_cp;

// The short report's formats.
namespace screen {
inline constexpr const char* kEnergy = "\n\r%s%ld/%ld"_cp;
inline constexpr const char* kNumber = "\n\r%s%d"_cp;
inline constexpr const char* kPicket = "\n\r%s %d км %d м"_cp;
inline constexpr const char* kNotTested = "\n\r    Не проводилась."_cp;
inline constexpr const char* kStage =
    "\n\r       скорость: %-3.2f км/ч  давление: %2.2f атм  координата: %d км %d м"_cp;
inline constexpr const char* kOverspeed = "\n\r%s (%2.1f км/ч)..  %d"_cp;
inline constexpr const char* kText = "\n\r%s"_cp;
inline constexpr const char* kForce = "\n\r%s (%3.1f тс)...  %d"_cp;
inline constexpr const char* kPassHeading = "Зачет по нормам задания :"_cp;
inline constexpr const char* kPassVerdict = "\n\r   %s"_cp;
inline constexpr const char* kPassEntry = "\n\r    %s"_cp;
inline constexpr const char* kPassMore = "\n\r    ... и еще %d"_cp;
}  // namespace screen

// The page of the faults (PgDn from the short report); its lines are the report's.
namespace faultpage {
inline constexpr const char* kMarkedKeyLine = "F3 - печать полной справки,  PgUp - результаты,  PgDn - зачет,  ESC - выход"_cp;
inline constexpr const char* kKeyLine = "F3 - печать полной справки,  PgDn - неисправности,  ESC - выход"_cp;
inline constexpr const char* kPageKeyLine = "F3 - печать полной справки,  PgUp - результаты,  ESC - выход"_cp;
inline constexpr const char* kTitle = " Н е и с п р а в н о с т и  в  поездке "_cp;
inline constexpr const char* kMore = "    ... и ещё %d (в печатной справке)"_cp;
}  // namespace faultpage


}  // namespace itogan::texts
