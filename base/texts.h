// The editor's texts, code page 866 on its screens and UTF-8 on the command
// line: one table of them, by screen. Formats take the numbers they say.
#pragma once

#include <string>
#include <utility>

#include "kit/format.h"
#include "platform/cp866.h"

namespace base::texts {

// ---- The three kinds of file -------------------------------------------------
// Each with the ending of the words that agree with it ("Профиль записан",
// "Задание записано").
struct FileKind {
    // Held as a plain pointer that FileKind does not own, so it must outlive the object; the
    // constants below point at literals, which last as long as the program. It starts with a
    // capital because the sentences built from it begin with it.
    const char* name;
    // Goes directly after the participle, with no space between: for kTask "испорчен" and "о" make
    // "испорчено". It is formatted with %s, so a kind that needs no ending has an empty string
    // here, not a null pointer.
    const char* ending;
    // Returns a new std::string by value. A c_str() taken from the unnamed result dies at the end
    // of that expression, so whoever keeps the pointer must keep the string first.
    std::string written() const { return kit::format("%s записан%s"_cp, name, ending); }
    std::string notwritten() const { return kit::format("%s не записан%s"_cp, name, ending); }
    // The title of the box over a damaged file of that name.
    std::string damaged(const char* file) const { return kit::format("%s %s испорчен%s"_cp, name, file, ending); }
};
inline constexpr FileKind kProfile{"Профиль"_cp, ""};
inline constexpr FileKind kConsist{"Состав"_cp, ""};
// The one neuter noun of the three, hence the ending. A new kind needs its own ending chosen by
// gender: a feminine noun would take "а", and a plural one "ы".
inline constexpr FileKind kTask{"Задание"_cp, "о"_cp};

// ---- The box over a damaged file -----------------------------------------------
inline constexpr const char* kWillNotTake = "Тренажёр не примет этот файл:"_cp;
// Ends in a space because it is only the start of a line: with kTaskFresh and kUntouched it reads
// "Enter - начать новое задание (файл не тронут, пока не нажата F2)". kUntouched brings its own
// space in front.
inline constexpr const char* kStartFresh = "Enter - начать "_cp;
inline constexpr const char* kUntouched = " (файл не тронут, пока не нажата F2)"_cp;
// The blanks after "F3" bring the dash under the one in "Enter - ": two letters and four spaces
// take the same six columns as "Enter" and one space. The line is finished by kMend or kComplete,
// so the trailing space must stay.
inline constexpr const char* kOpenRead = "F3    - открыть прочитанное и "_cp;
inline constexpr const char* kLeave = "Esc   - выйти"_cp;
inline constexpr const char* kProfileFresh = "новый профиль"_cp;
inline constexpr const char* kConsistFresh = "новый состав"_cp;
inline constexpr const char* kTaskFresh = "новое задание"_cp;
inline constexpr const char* kMend = "исправить"_cp;
inline constexpr const char* kComplete = "дополнить"_cp;

// ---- The table screen ----------------------------------------------------------
inline constexpr const char* kChanged = " *"_cp;   // after the title of a document not yet saved
inline constexpr const char* kEmptyTable = "(пусто: Ins добавляет строку)"_cp;
// 74 characters, and in code page 866 a character is one byte and one column, so six columns are
// left on a row of 80. A longer wording has to be counted against the width of the screen.
inline constexpr const char* kTableKeys = "F1 помощь  F2 запись  Tab таблица  Enter правка  Ins/Del строка  Esc выход"_cp;
inline constexpr const char* kNotTaken = "Значение не принято"_cp;
inline constexpr const char* kUnsaved = "Изменения не записаны"_cp;
// kSaveAndLeave, kLeaveUnsaved and kStay are padded to put their dashes in one column, as in the
// box over a damaged file. Reword a key and its padding must change too.
inline constexpr const char* kSaveAndLeave = "F2    - записать и выйти"_cp;
inline constexpr const char* kLeaveUnsaved = "Enter - выйти без записи"_cp;
inline constexpr const char* kStay = "Esc   - остаться в редакторе"_cp;
inline constexpr const char* kTableHelp = "Клавиши редактора"_cp;
// Each pair is a key and what it does. The array's length comes from its rows, so one can be added
// without changing a count. This is text only: a key that changes its work must be reworded here
// and in kTableKeys.
inline constexpr std::pair<const char*, const char*> kTableHelpRows[] = {
    {"Стрелки"_cp, "по таблице: строки и столбцы"_cp},
    {"PgUp PgDn"_cp, "на страницу вверх и вниз"_cp},
    {"Home End"_cp, "к первой и к последней строке"_cp},
    {"Tab"_cp, "следующая таблица (при правке: следующая клетка)"_cp},
    {"Enter"_cp, "править клетку; Enter ещё раз - принять"_cp},
    {"цифры, буквы"_cp, "набрать значение клетки заново"_cp},
    {"Esc"_cp, "при правке - отменить; иначе выйти"_cp},
    {"Ins"_cp, "новая строка после текущей (её копия)"_cp},
    {"Del"_cp, "удалить текущую строку"_cp},
    {"F2"_cp, "проверить и записать файл"_cp},
    {"F1"_cp, "эта подсказка"_cp},
};

// The columns and refusals the tables share.
inline constexpr const char* kWhat = "Что"_cp;
inline constexpr const char* kValue = "Значение"_cp;
inline constexpr const char* kRowNumber = "№"_cp;
inline constexpr const char* kStartMetres = "Начало, м"_cp;
inline constexpr const char* kEndMetres = "Конец, м"_cp;
inline constexpr const char* kStartKm = "Начало, км"_cp;
inline constexpr const char* kEndKm = "Конец, км"_cp;
inline constexpr const char* kPosition = "Положение, м"_cp;
inline constexpr const char* kKm = "Км"_cp;
inline constexpr const char* kName = "Название"_cp;
inline constexpr const char* kNoRowAdded = "В этой таблице строк не прибавить."_cp;
inline constexpr const char* kNoRowRemoved = "В этой таблице строк не убавить."_cp;
inline constexpr const char* kMostRows = "В таблице не больше %d строк."_cp;

// ---- A value typed into a cell ---------------------------------------------------
inline constexpr const char* kWantInteger = "Нужно целое число."_cp;
// The bounds are long long, the lower first, while kMostRows and most other limits here are int.
// By printf's rules a plain int does not match %lld, so widen the bounds before they are passed.
inline constexpr const char* kWantIntegerIn = "Нужно целое число от %lld до %lld."_cp;
// The examples show a decimal point, though kLongLine writes "200,1" with a comma as Russian prose
// does. This text tells the user what to type, so it has to agree with what the cell's parser
// takes.
inline constexpr const char* kWantNumber = "Нужно число, например 2.5 или -7.8"_cp;

// ---- Saving --------------------------------------------------------------------
inline constexpr const char* kWrittenTo = "%s в файл %s."_cp;
inline constexpr const char* kRefusedFile = "Тренажёр не примет такой файл. Исправьте и запишите снова."_cp;
inline constexpr const char* kWarning = "Предупреждение"_cp;
inline constexpr const char* kTakesButBadly = "Тренажёр примет файл, но поведёт поезд плохо. Записать всё же?"_cp;
inline constexpr const char* kWarningKeys = "F2 - записать,   Esc - вернуться к правке"_cp;
// The range 000 - 059 is written into the words and not passed as a number. The same limit stands
// in line::kNoTasks and line::kTaskNumber, so all three must change together.
inline constexpr const char* kNoTasks = "Заданий trz.000 - trz.059 в папке нет."_cp;
inline constexpr const char* kAllTasksTaken = "Все задания (%d) тренажёр примет."_cp;
// The refused count comes first, as size_t, then the total as int. line::kTasksRefused takes the
// same two the other way round: for 3 refused out of 12, pass 3, 12 here and 12, 3 there.
inline constexpr const char* kTasksRefused = "Тренажёр не примет заданий: %zu из %d"_cp;

// ---- Advice: what the simulator takes but drives badly ---------------------------
inline constexpr const char* kShortGrade =
    "Элемент уклона %d короче 75 м: тренажёр сдвинет следующие уклоны дальше по линии."_cp;
inline constexpr const char* kLongLine = "Участок длиннее 200,1 км: дальше тренажёр считает путь горизонтальным."_cp;
inline constexpr const char* kSignalOrder = "Сигнал %d стоит раньше предыдущего: поезд-лидер и светофоры собьются."_cp;
inline constexpr const char* kLimitOrder = "Ограничение скорости %d кончается раньше, чем начинается."_cp;
// Six ints in this order: group, first car, last car, sections, the group's mass, the least mass
// wanted. Passing 2, 11, 20, 3, 400, 500 says that group 2, cars 11-20, weighs 400 t with 3
// sections, under the 500 t wanted. Swapped arguments still format, so the order needs checking by
// eye.
inline constexpr const char* kLightGroup =
    "Группа масс %d (вагоны %d-%d) при %d секциях весит %d т, легче %d т: сцепки поезда будут раскачиваться."_cp;
// Cars that never brake: which, and why.
inline constexpr const char* kOneCar = "вагон %d"_cp;
// The capital forms are whole strings of their own for the start of a sentence, so no code has to
// raise the case of a Cyrillic letter in code page 866. Reword them in step with kOneCar and
// kCars.
inline constexpr const char* kOneCarCapital = "Вагон %d"_cp;
inline constexpr const char* kCars = "вагоны %d-%d"_cp;
inline constexpr const char* kCarsCapital = "Вагоны %d-%d"_cp;
inline constexpr const char* kCarBrakesNot = "вагон не тормозит"_cp;
inline constexpr const char* kCarsBrakeNot = "вагоны не тормозят"_cp;
// The words after the colon have to agree in number with the cars named: kCarBrakesNot for one,
// kCarsBrakeNot for a range, as in "тормоз выключен: вагоны не тормозят".
inline constexpr const char* kBrakeCutOut = "тормоз выключен: %s"_cp;
// Takes the mode, then the same closing words as kBrakeCutOut. Mode 0 gives "режим
// воздухораспределителя 0 (тормозят 1, 2 и 3): вагон не тормозит". The list of braking modes is
// fixed text and must agree with kModesThatBrake.
inline constexpr const char* kModeBrakesNot = "режим воздухораспределителя %d (тормозят 1, 2 и 3): %s"_cp;

// ---- Where a finding of the checks stands ----------------------------------------
inline constexpr const char* kTaskField = "поле %d (%s)"_cp;
inline constexpr const char* kStationRow = "станция %d"_cp;
// The same words as kOneCar and kCarNote, kept under three names for three places; rewording one
// leaves the other two as they were.
inline constexpr const char* kCarRow = "вагон %d"_cp;
inline constexpr const char* kSupplyLine = "строка %d"_cp;
// A finding about the file's attribute and not its contents: a file whose data is in order still
// has to be reported, because the simulator would act as if it were absent.
inline constexpr const char* kWriteProtected = "файл защищён от записи: тренажёр сочтёт, что его нет"_cp;

// ---- The consist editor ------------------------------------------------------------
// Short names of the car types 0..8, as the tables' comments call them.
inline constexpr const char* kCarTypeNames[] = {
    "крытый"_cp,      "платформа"_cp,    "хоппер"_cp,    "длин.платф"_cp, "рефрижерат"_cp,
    "цистерна 8о"_cp, "полувагон 6о"_cp, "полувагон"_cp, "цистерна"_cp,
};
// The leading space is part of this string and of the brake, shoe and mode names after it. Code
// that compares them or sets their width must count it: " вкл" is four characters, not three.
inline constexpr const char* kBrakeOn = " вкл"_cp;
inline constexpr const char* kBrakeOff = " выкл"_cp;
inline constexpr const char* kCastIronShoes = " чугун"_cp;
inline constexpr const char* kCompositeShoes = " композ"_cp;
// Indexed by the mode itself, 0 to 3, so mode 2 gives " средний". A mode read from a file or typed
// by the user can lie outside that range and must be checked before it is used as an index.
inline constexpr const char* kModeNames[] = {" нет"_cp, " порожн"_cp, " средний"_cp, " гружён"_cp};
inline constexpr const char* kTrainTab = "Поезд"_cp;
inline constexpr const char* kTrainName = "Название поезда"_cp;
inline constexpr const char* kCarsTab = "Вагоны %d"_cp;
// Twelve headings in the order of the columns. A cell's text is matched to its heading by position
// alone, so a column added or moved here must be added or moved in the code that fills the row.
inline constexpr const char* kCarColumns[] = {"№"_cp,     "Ваг."_cp,   "Тип"_cp,     "Вагон"_cp,
                                              "Оси"_cp,   "Дл,м"_cp,   "Тара"_cp,    "Груз"_cp,
                                              "Тормоз"_cp, "Колодки"_cp, "Режим ВР"_cp, "Масса"_cp};
inline constexpr const char* kTrainFull = "В составе уже %d вагонов."_cp;
inline constexpr const char* kModesThatBrake =
    "Режим воздухораспределителя: 1 - порожний, 2 - средний, 3 - гружёный. С другим вагон не тормозит."_cp;
inline constexpr const char* kMostCars = "В составе не больше %d вагонов."_cp;
inline constexpr const char* kConsistTitle = "СОСТАВ %s"_cp;
// Four ints: the count found, the least, the most, and the highest car type. The last is 8 as long
// as kCarTypeNames holds nine names, for types 0 to 8.
inline constexpr const char* kCarCountOff = "Вагонов %d: в составе должно быть от %d до %d вагонов типов 0-%d"_cp;
// The mass is a %s, so it must be made into text first, while the other four are ints. The length
// is that of the whole train with the given number of sections, so the two have to come from the
// same reckoning.
inline constexpr const char* kConsistTotals = "Вагонов %d, осей %d, масса %s т, длина поезда %d м (с %d секциями)"_cp;
// Takes the number of groups, the ordinal of the lightest, and its mass in whole tonnes. The
// ending "-я" agrees with "группа" and suits every number, so 3 reads "3-я" with no choice of
// form.
inline constexpr const char* kMassGroups = "Групп масс %d, самая лёгкая - %d-я: %d т"_cp;
inline constexpr const char* kCarTypeHigh = "Вагон %d: тип выше %d."_cp;
inline constexpr const char* kCarCountWanted = "Вагонов %d, а нужно от %d до %d."_cp;
inline constexpr const char* kNewConsist = " НОВЫЙ СОСТАВ "_cp;
inline constexpr const char* kConsistNumber = "Номер состава (0-%d):"_cp;
inline constexpr const char* kCreateKeys = "Enter - создать,  Esc - выход"_cp;
inline constexpr const char* kNumberRefused = "Номер не принят"_cp;
inline constexpr const char* kConsistThere = "Такой состав уже есть"_cp;
inline constexpr const char* kFileThere = "Файл %s уже есть."_cp;
inline constexpr const char* kThereKeys = "Enter - открыть его,  Esc - другой номер"_cp;
// The name is padded to 11 columns, as in kListedTrain, so damaged and sound files line up in one
// list. "trsost.001" is 10 characters and gets one blank.
inline constexpr const char* kListedDamaged = "%-11s  испорчен: %s"_cp;
// "%.*s" takes two arguments, an int limit and then the pointer. The limit counts bytes, which in
// code page 866 are characters, so a long name is cut between letters; in UTF-8 the same cut could
// split one. It also lets the name come from a buffer with no terminating zero, if the limit stays
// within it.
inline constexpr const char* kListedTrain = "%-11s %4d ваг. %7s т  %.*s"_cp;
inline constexpr const char* kNoConsists = "Составов нет"_cp;
inline constexpr const char* kNoConsistFiles = "В папке нет ни одного файла trsost.NNN."_cp;
// Names the command that creates a consist, so it must follow line::kUsage if the commands are
// renumbered.
inline constexpr const char* kMakeConsist = "Создайте состав: base 4."_cp;
inline constexpr const char* kPickConsist = " ВЫБЕРИТЕ СОСТАВ "_cp;
inline constexpr const char* kPickKeys = "Enter - выбрать,  Esc - оставить как было"_cp;
inline constexpr const char* kConsistList = " СОСТАВЫ ПОЕЗДОВ "_cp;
// The headings are placed with plain spaces, not field widths. If a width in kListedTrain changes,
// the spacing here has to be reset by hand.
inline constexpr const char* kConsistHeading = "Файл         Вагоны   Масса   Название"_cp;
inline constexpr const char* kConsistListEmpty = "Составов trsost.NNN в папке нет: Ins создаёт новый."_cp;
inline constexpr const char* kConsistListKeys = "F1 помощь  Enter править  Ins новый состав  Esc выход"_cp;
inline constexpr const char* kConsistListHelp = "Список составов"_cp;
// Only the keys of this list: there is no row for Del, Tab or F2, which work in the table screen.
// Keep it in step with kConsistListKeys.
inline constexpr std::pair<const char*, const char*> kConsistListHelpRows[] = {
    {"Стрелки"_cp, "выбрать состав"_cp},
    {"PgUp PgDn"_cp, "на страницу вверх и вниз"_cp},
    {"Home End"_cp, "к первому и к последнему"_cp},
    {"Enter"_cp, "править выбранный состав"_cp},
    {"Ins"_cp, "новый состав"_cp},
    {"Esc"_cp, "выход"_cp},
    {"F1"_cp, "эта подсказка"_cp},
};

// ---- The profile editor --------------------------------------------------------------
inline constexpr const char* kLineTab = "Участок"_cp;
// The order is fixed: name, first kilometre, last kilometre. The labels are picked by position, so
// the values beside them must follow the same order.
inline constexpr const char* kLineLabels[] = {"Название участка"_cp, "Км начала профиля"_cp, "Км конца профиля"_cp};
inline constexpr const char* kGradesTab = "Уклоны %d"_cp;
inline constexpr const char* kGradeLength = "Длина, м"_cp;
// A heading, never a format: the percent sign is there to be shown, and a printf-style call would
// read it as the start of a conversion. Code page 866 has no per mille sign, so it is spelled with
// two characters.
inline constexpr const char* kGrade = "Уклон, %о"_cp;
inline constexpr const char* kHeight = "Высота, м"_cp;
inline constexpr const char* kCurvesTab = "Кривые %d"_cp;
inline constexpr const char* kCurveParameter = "Параметр"_cp;
inline constexpr const char* kCurveSign = "Знак"_cp;
inline constexpr const char* kCurveAbove = "сверху"_cp;
inline constexpr const char* kCurveBelow = "снизу"_cp;
inline constexpr const char* kStationsTab = "Станции %d"_cp;
inline constexpr const char* kNoStation = "(нет)"_cp;
inline constexpr const char* kSignalsTab = "Сигналы %d"_cp;
inline constexpr const char* kFromPrevious = "От предыдущего, м"_cp;
inline constexpr const char* kLimitsTab = "Ограничения %d"_cp;
inline constexpr const char* kSpeed = "Скорость, км/ч"_cp;
inline constexpr const char* kProfileTitle = "ПРОФИЛЬ УЧАСТКА %s"_cp;
// The last grade is left out here and in kGradesShort. On a line of 40 km whose grades add up to
// 42 km, the last of them 3 km, the grades reach 39 km and 1 km is missing. The length and the
// reach come as ready text.
inline constexpr const char* kLineTotals = "Км %d - %d, длина %s км; уклоны (без последнего) до км %s"_cp;
inline constexpr const char* kGradesShort = "Уклонов не хватает: до конца участка ещё %s км (последний не в счёт)"_cp;
// Five floating-point values: a height and its kilometre, twice, then the height at the end. The
// plus flag prints a sign on every height, so 12.34 shows as +12.3 and zero as +0.0; the
// kilometres have none.
inline constexpr const char* kHeights = "Высота от %+.1f м (км %.1f) до %+.1f м (км %.1f), в конце %+.1f м"_cp;
inline constexpr const char* kTableRow = "Таблица \"%s\", строка %d."_cp;
inline constexpr const char* kNewProfile = "Новый профиль"_cp;
// A missing profile is no failure: the editor opens an empty line under that name. kSavedByF2
// completes the message, since nothing is on the disk until F2 is pressed.
inline constexpr const char* kNoProfileFile = "Файла %s в папке нет: начинаем новый участок."_cp;
inline constexpr const char* kSavedByF2 = "Он будет записан клавишей F2."_cp;

// ---- The task editor ------------------------------------------------------------------
inline constexpr const char* kOutsideProfile = "вне профиля!"_cp;
inline constexpr const char* kAtStation = "ст. %s"_cp;
inline constexpr const char* kBeforeFirstStation = "до первой станции"_cp;
inline constexpr const char* kNoTrainFile = "нет файла!"_cp;
inline constexpr const char* kTrainDamaged = "испорчен!"_cp;
inline constexpr const char* kTrainCars = "%d ваг. %s т"_cp;
inline constexpr const char* kTaskTab = "Задание"_cp;
inline constexpr const char* kDescriptionElsewhere = "Описание задания - в таблице \"Текст\" (Tab)."_cp;
// %zu, unlike the %d of the other tabs, so this count is passed as size_t, the type a container's
// size() gives.
inline constexpr const char* kTextTab = "Текст %zu"_cp;
inline constexpr const char* kTextColumn = "Текст задания (так его покажет меню)"_cp;
inline constexpr const char* kMostTextLines = "В тексте не больше %d строк."_cp;
inline constexpr const char* kDataTab = "Данные"_cp;
inline constexpr const char* kField = "Поле"_cp;
inline constexpr const char* kRange = "Допустимо"_cp;
inline constexpr const char* kWhere = "Где"_cp;
inline constexpr const char* kDataLinesFixed = "В задании ровно 21 строка данных."_cp;
// The ranges the simulator checks for each data line; positions lie inside the profile.
inline constexpr const char* kInProfile = "в профиле"_cp;
// One entry for each of the 21 data lines that kDataLinesFixed speaks of, indexed from 0: entry 4,
// "0-1.5", belongs to the fifth line. These are words for the screen and check nothing, so a
// changed limit must be changed here too. The plain ASCII entries need no _cp because those bytes
// are the same in code page 866. The last two lines show no range.
inline constexpr const char* kRanges[] = {
    "2-4",      "файл trsost"_cp, kInProfile, kInProfile, "0-1.5",   kInProfile, "0-120",
    "0-200",    "0-200",          kInProfile, "5.0-5.5",  "10-130",  "20000-30000", "0-5000",
    kInProfile, kInProfile,       "0-15000",  kInProfile, kInProfile, "-",         "-",
};
inline constexpr const char* kProfileKms = "км %d-%d"_cp;
inline constexpr const char* kTaskTitle = "ЗАДАНИЕ %s"_cp;
// All five arguments are strings, so numbers are turned into text beforehand: first and last
// kilometre, sections, consist, and after the colon what there is to say of that consist.
inline constexpr const char* kTrip = "Поездка: км %s - %s, секций %s, состав %s: %s"_cp;
inline constexpr const char* kTaskTaken = "Тренажёр примет это задание."_cp;
inline constexpr const char* kTaskRefused = "Тренажёр не примет: "_cp;
inline constexpr const char* kFileLine = "Строка файла %d."_cp;
inline constexpr const char* kNewTaskName = "Задание %d"_cp;

// ---- The task's fault plan -------------------------------------------------------------
inline constexpr const char* kPlanLine = "строка "_cp;   // before the line of the plan a finding names
inline constexpr const char* kPlanDamaged = "План неисправностей испорчен"_cp;
// Warns that saving replaces the plan with what the table holds. What could not be read is not in
// the table, so it does not survive F2.
inline constexpr const char* kPlanFromRead = "Таблица \"Неисправности\" начнётся с прочитанного; F2 запишет план заново."_cp;
inline constexpr const char* kPlanNotWritten = "План неисправностей не записан"_cp;
inline constexpr const char* kPlanNotRemoved = "План неисправностей не удален"_cp;
inline constexpr const char* kCannotRemove = "Не удаётся удалить файл %s."_cp;
inline constexpr const char* kFaultsTab = "Неисправности %d"_cp;
// With the size given, an eighth heading will not compile, but dropping one would compile and
// leave a null pointer in the last place.
inline constexpr const char* kFaultColumns[7] = {"№"_cp, "Неисправность"_cp, "Где"_cp, "Велич"_cp,
                                                  "Начало"_cp, "Конец"_cp, "Пояснение"_cp};
inline constexpr const char* kAtOnce = "сразу"_cp;
inline constexpr const char* kSeconds = "%s с"_cp;
// A time counted from another moment, where kSeconds is a plain one; the plus sign is all that
// tells them apart on the screen. Both take the number as ready text.
inline constexpr const char* kAfter = "+%s с"_cp;
inline constexpr const char* kAtKm = "км %s"_cp;
inline constexpr const char* kNever = "никогда"_cp;
inline constexpr const char* kNo = "нет"_cp;
inline constexpr const char* kKmTyped = "км"_cp;   // before a kilometre typed in the plan
// In code page 866 the capitals are different bytes from "км", and ASCII case folding does not
// touch them, so each spelling has to be matched by itself.
inline constexpr const char* kKmCapital = "КМ"_cp;
inline constexpr const char* kCarNote = "вагон %d"_cp;
inline constexpr const char* kSectionNote = "секция %d"_cp;
inline constexpr const char* kSignalNote = "на км %s"_cp;
inline constexpr const char* kLeakUnit = "атм/мин"_cp;
inline constexpr const char* kStuckUnit = "атм"_cp;
// Not a unit but a factor: the value multiplies the adhesion, so 0.5 halves it and 1 leaves it
// unchanged.
inline constexpr const char* kSlipperyUnit = "x сцепление"_cp;
inline constexpr const char* kKindTyped = "Вид неисправности - число 1-8 или выбор по Enter."_cp;
// The limit of 16 is part of the sentence, unlike kMostRows, which is given its number. The same
// goes for the kinds 1-8 in kKindTyped; both must follow the plan's real limits.
inline constexpr const char* kPlanFull = "В плане не больше 16 неисправностей."_cp;
inline constexpr const char* kPickKind = " ВИД НЕИСПРАВНОСТИ "_cp;

// The pass marks' table.
inline constexpr const char* kMarksTab = "Зачет %d"_cp;
inline constexpr const char* kMarkColumns[4] = {"№"_cp, "Норма зачета"_cp, "Значение"_cp, "Пояснение"_cp};
// Eight fixed rows picked by position. The first six are counts, then come the brake test, which
// is yes or empty, and the energy norm, so code that knows a row by its index depends on this
// order.
inline constexpr const char* kMarkRows[] = {
    "Нарушений у ограничений скорости, не более"_cp, "Нарушений у светофоров, не более"_cp,
    "Осаживаний состава, не более"_cp,              "Превышений допустимой скорости, не более"_cp,
    "Растягивающих сил сверх допустимой, не более"_cp, "Сжимающих сил сверх допустимой, не более"_cp,
    "Проверка действия тормозов обязательна"_cp,    "Расход энергии на т·км, не более"_cp,
};
// Runs beside the first six entries of kMarkRows only; index 6 or 7 would read past the end, and
// those rows have kMarkBrakeNote and kMarkEnergyNote instead. The two "10" are meant: the pulling
// and the pushing forces share one item.
inline constexpr const char* kMarkItems[] = {"6", "7", "8", "9", "10", "10"};
inline constexpr const char* kMarkItem = "пункт %s справки"_cp;
inline constexpr const char* kMarkBrakeNote = "да, или пусто"_cp;
inline constexpr const char* kMarkEnergyNote = "Вт·ч/т·км"_cp;
inline constexpr const char* kMarkSecondsNote = "секунд"_cp;
inline constexpr const char* kReactionRow = "Время реакции (%s), не более"_cp;
inline constexpr const char* kReactionAnyRow = "Время реакции (прочие неисправности), не более"_cp;
inline constexpr const char* kYes = "да"_cp;
// The word to type is the one in kYes, and it stands in kMarkBrakeNote as well, so the three must
// be changed together.
inline constexpr const char* kBrakeTyped = "Проверка тормозов: \"да\" или пусто (Enter включает и выключает)."_cp;
// Del empties the value and keeps the row, unlike in the tables where it removes the line, because
// positions in kMarkRows must not shift.
inline constexpr const char* kMarkRowsFixed = "Нормы зачета - постоянный список; Del снимает норму."_cp;

// ---- The command line (UTF-8) -------------------------------------------------------------
namespace line {
// Adjacent literals join into one string. It is plain ASCII, so it reads the same in either
// encoding; the columns are aligned with spaces by hand.
inline constexpr const char* kUsage =
    "usage: base 1                      the profile editor (trprof.001)\n"
    "       base 2                      the consist editor (trsost.NNN)\n"
    "       base 4                      a new consist\n"
    "       base export FILE [TEXT]     trprof.NNN or trsost.NNN as UTF-8 text\n"
    "       base import TEXT [FILE]     the text into its binary file\n"
    "       base task [N]               the task editor (trz.NNN; without N the first free)\n"
    "       base task export N [TEXT]   trz.NNN as UTF-8 text\n"
    "       base task import TEXT [N]   the text into trz.NNN\n"
    "       base check                  what the programs would refuse in this folder\n";
inline constexpr const char* kFailed = "base: %s\n";
inline constexpr const char* kWarned = "base: предупреждение: %s\n";
// Begins with a colon because the file's name goes in front; inside kFailed it gives "base: FILE:
// ожидается файл ...". The other texts here that open with a colon are built the same way.
inline constexpr const char* kNotBinary = ": ожидается файл trprof.NNN или trsost.NNN";
inline constexpr const char* kNoFile = ": файла нет";
inline constexpr const char* kNotWritten = ": не удалось записать";
// Also the name of a text in the enclosing namespace, as are kNoTasks, kAllTasksTaken and
// kTasksRefused. Those are in code page 866 and these in UTF-8, both const char*, so the compiler
// accepts the wrong one and the output is garbled. Write line:: in full.
inline constexpr const char* kWillNotTake = ": тренажёр не примет этот файл: ";
inline constexpr const char* kProfileInto = ": профиль пишется в файл trprof.NNN";
inline constexpr const char* kConsistInto = ": состав пишется в файл trsost.NNN";
// Holds a %s for the text file's name, so it must be formatted before it is joined to a message,
// as must kNameTask; its neighbours without a %s can be joined as they are.
inline constexpr const char* kNameConsist = ": укажите файл состава: base import %s trsost.NNN";
inline constexpr const char* kTaskNumber = ": номер задания от 0 до 59";
inline constexpr const char* kNameTask = ": укажите номер задания: base task import %s N";
inline constexpr const char* kTaskNotYet = ": тренажёр пока не примет задание: ";
// Already has the "base: " in front and the newline at the end, so it is printed as it is; put
// through kFailed it would get both twice.
inline constexpr const char* kNoFreeTask = "base: свободных номеров заданий нет\n";
// Nothing separates the second and third strings, so the place of the finding must bring its own
// separator, or be empty when the finding concerns the whole file.
inline constexpr const char* kFinding = "%s: %s%s\n";
inline constexpr const char* kNoTasks = "Заданий trz.000 - trz.059 в папке нет.\n";
inline constexpr const char* kAllTasksTaken = "Заданий %d: тренажёр примет все.\n";
inline constexpr const char* kTasksRefused = "Заданий %d: тренажёр не примет %zu.\n";
// Takes the file's name, then the section's. An unknown section is passed over and the rest of the
// plan is still read, so this is a notice and not a refusal.
inline constexpr const char* kPlanSection = "%s: [%s]: раздел не знаком этой версии тренажёра и пропущен\n";
}  // namespace line

}  // namespace base::texts
