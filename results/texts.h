// The report's texts, code page 866: the ten items as the analysis's screen and
// the printer show them, the lines both share, the printed report's formats, the
// faults' section and the pass section. The analysis's screens (analysis/texts.h)
// and the printed report (results/report.h) read them.
#pragma once

#include "platform/cp866.h"

namespace results::texts {

// The ten items: the text on the screen and on paper.
struct Item {
    // Kept apart from the paper text because padding and wording differ in places: item 1 has one
    // dot more here, and item 5 names the picket only here.
    const char* screen;
    const char* print;
};
// Each value is an index into kItem, so both must keep one order. A value is the printed number
// less one (kItemBrakeTest is 4, item 5), but kItemTension and kItemCompression are sub-lines of
// item 10. kItems stays last as the count; an enumerator added without its row would leave null
// pointers at the table's end.
enum ItemRow {
    kItemEnergy, kItemSlip, kItemMeanHeat, kItemMaxHeat, kItemBrakeTest, kItemLimits, kItemSignals,
    kItemBacking, kItemOverspeed, kItemForces, kItemTension, kItemCompression, kItems
};
// Pass these as %s arguments, not as formats: item 2 holds a bare per cent sign. The dots and
// trailing spaces are part of the layout, since kEnergy and kNumber put the value straight after
// the text.
inline constexpr Item kItem[kItems] = {
    {" 1.Расход/(рекуперация) электрической энергии (кВтч)..............."_cp,
     " 1.Расход/(рекуперация) электрической энергии (кВтч).............."_cp},
    {" 2.Относительное время боксования (%)..............................  "_cp,
     " 2.Относительное время боксования (%)..............................  "_cp},
    {" 3.Превышение температуры обмоток двигателя (сред.,градусов).......  "_cp,
     " 3.Превышение температуры обмоток двигателя (сред.,градусов).......  "_cp},
    {" 4.Превышение температуры обмоток двигателя (макс.,градусов).......  "_cp,
     " 4.Превышение температуры обмоток двигателя (макс.,градусов).......  "_cp},
    {" 5.Проверка действия тормозов на пикете  "_cp,
     " 5.Проверка действия тормозов                                        "_cp},
    {" 6.Количество нарушений при проезде ограничений скорости...........  "_cp,
     " 6.Количество нарушений при проезде ограничений скорости...........  "_cp},
    {" 7.Количество нарушений при проезде светофоров ....................  "_cp,
     " 7.Количество нарушений при проезде светофоров ....................  "_cp},
    {" 8.Осаживаний состава назад .......................................  "_cp,
     " 8.Осаживаний состава назад .......................................  "_cp},
    {" 9.Превышений максимально допустимой скорости....... "_cp,
     " 9.Превышений максимально допустимой скорости....... "_cp},
    {" 10.Количество превышений допустимой силы :                          "_cp,
     "10.Количество превышений допустимой силы :                         "_cp},
    {"    - растягивающих .................................."_cp,
     "    - растягивающих .................................."_cp},
    {"    - сжимающих ......................................"_cp,
     "    - сжимающих ......................................"_cp},
};

// The pass section's verdicts.
inline constexpr const char* kMarkPassed = "ЗАЧЕТ"_cp;
inline constexpr const char* kMarkFailed = "НЕЗАЧЕТ"_cp;

// Lines the screen and the paper share.
inline constexpr const char* kTripLine = "\n\r   %15s %d.%d.%d проехал %d км %d м по заданию  N %-3d."_cp;
// Six ints: hour, minute and second of the start, then of the end. Nothing is zero-padded, so
// 9:05:03 reads "9 ч 5 м 3 с".
inline constexpr const char* kTimeLine = "\n\n\r      Поездка проводилась с %d ч %d м %d с  по %d ч %d м %d с."_cp;

// The printed report's formats.
namespace paper {
inline constexpr const char* kTitle = "\n\r\n\r\n\r\n\r                  С П Р А В К А   О   П О Е З Д К Е."_cp;
inline constexpr const char* kUnderline = "\n\r                  ----------------------------------"_cp;
inline constexpr const char* kMainResults = "\n\n\r             Основные результаты поездки :\n"_cp;
// Both values are read as long. The energies in TripResults are int32_t, which need not be long on
// every platform, so they want a cast.
inline constexpr const char* kEnergy = "\n\r   %s%ld/%ld"_cp;
inline constexpr const char* kNumber = "\n\r   %s%d"_cp;
inline constexpr const char* kText = "\n\r   %s"_cp;
inline constexpr const char* kNotTested = "\n\r        Не проводилась."_cp;
// Speed, pressure, then the coordinate as a long. Two decimals already fill the minimum widths, so
// nothing is padded: 60, 5.2 and 12345 give "V1=60.00   P1= 5.20   X1=12345".
inline constexpr const char* kStage1 = "\n\r           V1=%-3.2f   P1= %2.2f   X1=%ld"_cp;
inline constexpr const char* kStage2 = "\n\r           V2=%-3.2f   P2= %2.2f   X2=%ld"_cp;
inline constexpr const char* kLegend[3] = {
    "\n\r         где V1,V2 - скорость в начале и в конце проверки;"_cp,
    "\n\r             P1,P2 - давление в начале и в конце проверки;"_cp,
    "\n\r             X1,X2 - координата голвы поезда -//-."_cp,
};
inline constexpr const char* kLimitHeading = "\n\r        Координаты начала нарушенного ограничения :"_cp;
// Takes a double, while limits[] holds whole metres. Three decimals keep the single metre of a
// value in kilometres: 12345 m as 12.345 fills seven places with one leading space.
inline constexpr const char* kLimitEntry = "\n\r            - %7.3f "_cp;
inline constexpr const char* kSignalHeading = "\n\r        Координаты нарушенного светофора :"_cp;
inline constexpr const char* kSignalEntry = "\n\r        - %ld "_cp;
// The permitted speed comes before the count: 80 km/h and 2 episodes end in "(80.0 км/ч)..  2".
inline constexpr const char* kOverspeed = "\n\r   %s (%2.1f км/ч)..  %d"_cp;
// The permitted force must be given as a double, though max_tension and max_compression are
// int16_t.
inline constexpr const char* kForce = "\n\r    %s (%3.1f тс)...  %d"_cp;
inline constexpr const char* kForceEntry = "\n\r           координата локомотива - %ld    номер вагона - %d"_cp;
inline constexpr const char* kPassHeading = "\n\r\n\r   Зачет по нормам задания :  %s"_cp;
inline constexpr const char* kPassEntry = "\n\r        - %s"_cp;
// The other pieces carry their line ends in front, so the last line needs this one to be finished.
inline constexpr const char* kEnd = "\n\r"_cp;
}  // namespace paper

// The faults' section after the ten results: the same lines on the analysis's
// page of faults and on paper.
namespace faults {
inline constexpr const char* kHeading = "11.Неисправности, заданные инструктором :"_cp;
// A damaged part counts as faults in hadfaults() even when fault_count is 0.
inline constexpr const char* kDamaged = "    Запись о неисправностях испорчена."_cp;
// Adds the line end and indent that faultlines leaves out, so the same lines can serve the screen.
inline constexpr const char* kPrinted = "\n\r   %s"_cp;
// The fault: what, where and when.
inline constexpr const char* kLeak = "%2d) Утечка воздуха из ТМ у вагона %d (%s атм/мин)"_cp;
inline constexpr const char* kRupture = "%2d) Разрыв тормозной магистрали у вагона %d"_cp;
// The pressure arrives as ready text, so its decimals are settled before this format is used.
inline constexpr const char* kStuck = "%2d) Неотпуск тормоза у вагона %d (%s атм в ТЦ)"_cp;
inline constexpr const char* kCutout = "%2d) Выключен тормоз у вагона %d"_cp;
inline constexpr const char* kTraction = "%2d) Отказ тяги секции %d"_cp;
inline constexpr const char* kCatenary = "%2d) Снято напряжение в контактной сети"_cp;
inline constexpr const char* kSignal = "%2d) Светофор на %d км %d м закрыт"_cp;
// Takes one int after the fault's number where kSignal takes two, so the formats can't be swapped
// without changing the arguments.
inline constexpr const char* kSignalNumber = "%2d) Светофор %d закрыт"_cp;
inline constexpr const char* kSlippery = "%2d) Скользкие рельсы (сцепление x%s)"_cp;
// Starts with a space because it is joined to the end of the fault's own line.
inline constexpr const char* kPlanned = " - по плану"_cp;
inline constexpr const char* kSent = " - послана"_cp;
// Minutes and seconds are zero-padded here, unlike in kTimeLine. At 9:05:03 and line coordinate
// 12345 it gives "с 9:05:03 на 12 км 345 м".
inline constexpr const char* kCame = "      с %d:%02d:%02d на %d км %d м"_cp;
// Continues the kCame line, hence the leading space instead of an indent; kToTheEnd has the same
// form.
inline constexpr const char* kUntil = " по %d:%02d:%02d на %d км %d м"_cp;
inline constexpr const char* kToTheEnd = " до конца поездки"_cp;
inline constexpr const char* kNeverCame = "      не наступила"_cp;
// The driver's answer.
inline constexpr const char* kReaction = "      Реакция: %s через %.1f с на %d км %d м"_cp;
// Has no place, so it takes two arguments where kReaction takes four.
inline constexpr const char* kSlipReaction = "      Реакция: %s через %.1f с после боксования"_cp;
inline constexpr const char* kNoReaction = "      Реакция: нет реакции"_cp;
inline constexpr const char* kNotNeeded = "      Реакция: не требовалась (%s)"_cp;
// The seconds appear only in this text: FaultText::seconds stays −1 for a signal passed at danger.
inline constexpr const char* kPassed = "      Реакция: нет реакции, светофор проехан через %.1f с на %d км %d м"_cp;
// A format of its own, to be filled before it goes into a reaction line as %s.
inline constexpr const char* kValve = "кран машиниста в положение %s"_cp;
inline constexpr const char* kHandleZero = "главная рукоятка в 0"_cp;
inline constexpr const char* kHandleOff = "главная рукоятка в БВ"_cp;
inline constexpr const char* kHandleDown = "главная рукоятка в %s"_cp;
inline constexpr const char* kStop = "остановка поезда"_cp;
inline constexpr const char* kStopBefore = "остановка за %d м до светофора"_cp;
inline constexpr const char* kSanding = "подача песка"_cp;
inline constexpr const char* kAlready = "рукоятка в 0, позиция 0"_cp;
inline constexpr const char* kNoSlip = "боксования не было"_cp;
// The valve's positions and the main handle's, as the cab marks them.
inline constexpr const char* kValvePositions[7] = {"", "I", "II", "III", "IV", "V", "VI"};
// Indexed by the handle's position, 0 to 7, which is not the label: position 0 is "БВ" and
// position 1 is "0". The caller must keep the index in range.
inline constexpr const char* kHandlePositions[8] = {"БВ"_cp, "0", "АВ"_cp, "РВ"_cp, "ФВ"_cp, "ФП"_cp, "РП"_cp, "АП"_cp};
}  // namespace faults

}  // namespace results::texts
