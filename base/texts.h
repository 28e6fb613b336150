// The editor's texts, code page 866: one table of them, by screen.
#pragma once

#include <string>

#include "kit/format.h"
#include "platform/cp866.h"

namespace base::texts {

// ---- The three kinds of file -------------------------------------------------
// Each with the ending of the words that agree with it ("Профиль записан",
// "Задание записано").
struct FileKind {
    const char* name;
    const char* ending;
    std::string written() const { return kit::format("%s записан%s"_cp, name, ending); }
    std::string notwritten() const { return kit::format("%s не записан%s"_cp, name, ending); }
    // The title of the box over a damaged file of that name.
    std::string damaged(const char* file) const { return kit::format("%s %s испорчен%s"_cp, name, file, ending); }
};
inline constexpr FileKind kProfile{"Профиль"_cp, ""};
inline constexpr FileKind kConsist{"Состав"_cp, ""};
inline constexpr FileKind kTask{"Задание"_cp, "о"_cp};

// ---- The box over a damaged file -----------------------------------------------
inline constexpr const char* kWillNotTake = "Тренажёр не примет этот файл:"_cp;
inline constexpr const char* kStartFresh = "Enter - начать "_cp;
inline constexpr const char* kUntouched = " (файл не тронут, пока не нажата F2)"_cp;
inline constexpr const char* kOpenRead = "F3    - открыть прочитанное и "_cp;
inline constexpr const char* kLeave = "Esc   - выйти"_cp;
inline constexpr const char* kProfileFresh = "новый профиль"_cp;
inline constexpr const char* kConsistFresh = "новый состав"_cp;
inline constexpr const char* kTaskFresh = "новое задание"_cp;
inline constexpr const char* kMend = "исправить"_cp;
inline constexpr const char* kComplete = "дополнить"_cp;

}  // namespace base::texts
