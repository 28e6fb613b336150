// The graphs viewer's texts, code page 866: one table of them.
#pragma once

#include "platform/cp866.h"

namespace grafen::texts {

// The readout of the marked sample, by channel (the speed's first letter is the
// Latin C, as it always was).
inline constexpr const char* kControllerSeries = "ПОЗИЦИЯ КОНТРОЛЛЕРА - %2d (ПП)"_cp;
inline constexpr const char* kControllerParallel = "ПОЗИЦИЯ КОНТРОЛЛЕРА - %2d (ОП%1d)"_cp;
inline constexpr const char* kPressure = " ДАВЛЕНИЕ УРАВ. РЕЗЕРВУАР - %5.2f "_cp;
inline constexpr const char* kSpeedSlipping = " CКОРОСТЬ (локомотив боксует) - %6.2f "_cp;
inline constexpr const char* kSpeed = " CКОРОСТЬ - %6.2f "_cp;
inline constexpr const char* kCurrentBraking = "ТОК ЯКОРЯ ТД(электр.торм) - %5d "_cp;
inline constexpr const char* kCurrentPulling = "ТОК ЯКОРЯ ТЯГ. ДВИГАТЕЛЕЙ - %5d "_cp;
inline constexpr const char* kVoltage = " НАПРЯЖЕНИЕ КОНТАКТНОЙ СЕТИ - %5.2f"_cp;
inline constexpr const char* kTime = "ВРЕМЯ : %02d.%02d.%02d"_cp;
inline constexpr const char* kTrain = "ПОЕЗД"_cp;   // under the marker's arrow

// The bands' names, by channel.
inline constexpr const char* kControllerBand = "ктр"_cp;
inline constexpr const char* kPressureBand = "Pур"_cp;
inline constexpr const char* kSpeedBand = "Vлк"_cp;
inline constexpr const char* kCurrentBand = "Ток"_cp;
inline constexpr const char* kVoltageBand = "к.с."_cp;
inline constexpr const char* kCabSignal = "АЛС"_cp;

inline constexpr const char* kKeyLine = "[HOME] - начало; [PgDn] - дальше; [F6] - повтор; [ESC] - выход"_cp;
// In the key line's place when F6 finds no input log beside the record.
inline constexpr const char* kNoLogLine = "Нет журнала ввода этой поездки: повтор невозможен"_cp;
inline constexpr const char* kNoTrip = "Нет записи поездки: графики показать нельзя"_cp;

}  // namespace grafen::texts
