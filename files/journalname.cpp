// The kept trips' file names: the safe form of a name, the name of a trip, and
// the end read back from a name.
#include "files/journalname.h"

#include <cstdio>
#include <cctype>
#include <cstring>

namespace files {

namespace {

const char* const kKeptEndWords[] = {"done", "esc", "backing", "collision", "disk",
                                     "recorderror", "clock", "incomplete", "unknown"};

// The Latin letters of the Cyrillic ones, code page 866 order: А..Я (0x80..0x9F),
// а..п (0xA0..0xAF), р..я (0xE0..0xEF).
const char* const kLatin[32] = {"A", "B",  "V",  "G",  "D",    "E", "Zh", "Z", "I",  "Y", "K",
                                "L", "M",  "N",  "O",  "P",    "R", "S",  "T", "U",  "F", "Kh",
                                "Ts", "Ch", "Sh", "Shch", "",  "Y", "",   "E", "Yu", "Ya"};

// The Latin form of one code page 866 character: "" for a hard or soft sign,
// nullptr for a character that is no letter or digit.
const char* latin(unsigned char c, char (&one)[2]) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        one[0] = static_cast<char>(c);
        one[1] = 0;
        return one;
    }
    if (c >= 0x80 && c <= 0x9F) return kLatin[c - 0x80];
    if (c >= 0xA0 && c <= 0xAF) return kLatin[c - 0xA0];
    if (c >= 0xE0 && c <= 0xEF) return kLatin[c - 0xE0 + 16];
    if (c == 0xF0 || c == 0xF1) return "Yo";  // Ё ё
    return nullptr;
}

}  // namespace

const char* keptendword(KeptEnd end) {
    const auto i = static_cast<std::size_t>(end);
    return i < std::size(kKeptEndWords) ? kKeptEndWords[i] : "unknown";
}

KeptEnd keptendofword(const std::string& word) {
    for (std::size_t i = 0; i < std::size(kKeptEndWords); ++i)
        if (word == kKeptEndWords[i]) return static_cast<KeptEnd>(i);
    return KeptEnd::unknown;
}

KeptEnd keptend(TripEnd end, bool trailer) {
    if (end == TripEnd::clock) return KeptEnd::clock;
    if (!trailer) return KeptEnd::incomplete;
    switch (end) {
        case TripEnd::done: return KeptEnd::done;
        case TripEnd::esc: return KeptEnd::esc;
        case TripEnd::backing: return KeptEnd::backing;
        case TripEnd::collision: return KeptEnd::collision;
        case TripEnd::disk: return KeptEnd::disk;
        case TripEnd::recorderror: return KeptEnd::recorderror;
        default: return KeptEnd::unknown;
    }
}

std::string safename(const char* name) {
    std::string out;
    bool gap = false;
    for (const char* p = name; *p; ++p) {
        char one[2];
        const char* l = latin(static_cast<unsigned char>(*p), one);
        if (!l) {
            gap = true;
            continue;
        }
        if (!*l) continue;  // the signs have no letter of their own
        if (gap && !out.empty()) out += '_';
        gap = false;
        // A small Cyrillic letter gives small Latin ones.
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool small = (c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) || c == 0xF1;
        for (const char* q = l; *q; ++q) out += small && *q >= 'A' && *q <= 'Z' ? static_cast<char>(*q + 32) : *q;
    }
    if (out.size() > static_cast<std::size_t>(kSafeNameChars)) out.resize(kSafeNameChars);
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "noname" : out;
}

std::string keptname(const TripHeader& h, KeptEnd end, int copy) {
    char name[kNameBytes + 1];
    std::memcpy(name, h.name, kNameBytes);
    name[kNameBytes] = 0;
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-task%03d-", h.year, h.month, h.day, h.hours,
                  h.minutes, h.seconds, h.task);
    std::string out = stamp + safename(name) + "-" + keptendword(end);
    if (copy > 1) out += "-" + std::to_string(copy);
    return out + kKeptEnding;
}

KeptEnd keptendofname(const std::string& name) {
    std::string s = name;
    const std::size_t e = std::strlen(kKeptEnding);
    if (s.size() >= e && s.compare(s.size() - e, e, kKeptEnding) == 0) s.resize(s.size() - e);
    // A copy's number comes after the end's word.
    std::size_t dash = s.rfind('-');
    if (dash != std::string::npos && dash + 1 < s.size() &&
        s.find_first_not_of("0123456789", dash + 1) == std::string::npos) {
        s.resize(dash);
        dash = s.rfind('-');
    }
    return dash == std::string::npos ? KeptEnd::unknown : keptendofword(s.substr(dash + 1));
}

std::string keptpath(const std::string& name) { return std::string(kJournalFolder) + "/" + name; }

std::string keptlogname(const std::string& record) {
    const std::size_t n = std::strlen(kKeptEnding);
    bool dat = record.size() >= n;
    for (std::size_t i = 0; dat && i < n; ++i)
        dat = std::tolower(static_cast<unsigned char>(record[record.size() - n + i])) == kKeptEnding[i];
    return (dat ? record.substr(0, record.size() - n) : record) + kKeptLogEnding;
}

}  // namespace files
