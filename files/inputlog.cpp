// The input log's lines: reading a whole log with its checks, writing one line
// by line.
#include "files/inputlog.h"

#include <unistd.h>

#include <charconv>
#include <cstring>

#include "files/digest.h"
#include "files/wholefile.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/keys.h"

namespace files {

namespace {

// Turns the text of an input log into an InputLog and writes such a text line by line, both sides
// keeping the same running CRC-32. Reading runs from readinputlog through parseinputlog to
// parselines, which gives lines to headerline until the first input comes and to eventline after
// that; the first fault ends it. Writing needs a successful open first; then each event method
// builds one line and hands it to line, which flushes it and advances the CRC. The check in a
// sample or end line covers the bytes before that line, so both sides use the CRC before adding
// the line itself.
constexpr const char* kHex = "0123456789abcdef";

// Splits at blanks, a run of them counting as one. The words are views into the caller's bytes,
// not copies: they are good only while those bytes live, and eventline relies on them lying in one
// line to join a fault's words again.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole text must be the number: from_chars stops at the first foreign character, so "12x"
// fails on the end test. The range is tested after v is set, so v may hold a refused value: "24"
// as an hour leaves 24 in it and returns false.
template <typename T>
bool number(std::string_view s, T& v, T lo, T hi) {
    if (s.empty() || s[0] == '+') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= lo && v <= hi;
}

bool hexword(std::string_view s, uint32_t& v) {
    if (s.size() != 8) return false;
    // from_chars would take capitals too; this loop keeps to the lower case that hex8 writes. The
    // test for 0 is needed because strchr finds the string's closing zero byte.
    for (char c : s)
        if (!std::strchr(kHex, c) || c == 0) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string hex8(uint32_t v) {
    char b[9];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}

bool issha(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!std::strchr(kHex, c) || c == 0) return false;
    return true;
}

// "HH:MM:SS.hh" into its four fields.
bool timeofday(std::string_view s, uint8_t& h, uint8_t& m, uint8_t& sec, uint8_t& hund) {
    // The fixed places make each field exactly two characters, as timetext writes them:
    // "8:00:00.00" has 10 characters and is refused.
    if (s.size() != 11 || s[2] != ':' || s[5] != ':' || s[8] != '.') return false;
    return number<uint8_t>(s.substr(0, 2), h, 0, 23) && number<uint8_t>(s.substr(3, 2), m, 0, 59) &&
           number<uint8_t>(s.substr(6, 2), sec, 0, 59) && number<uint8_t>(s.substr(9, 2), hund, 0, 99);
}

std::string timetext(uint8_t h, uint8_t m, uint8_t s, uint8_t hund) {
    char b[32];
    std::snprintf(b, sizeof b, "%02u:%02u:%02u.%02u", h, m, s, hund);
    return b;
}

LogCheck fault(LogFault f, int line, std::string why) { return {f, line, std::move(why)}; }

// One header line after the first; what it sets is marked in seen (a line
// that holds no good value sets nothing).
LogCheck headerline(const std::vector<std::string_view>& w, int n, InputLogHeader& h, unsigned& seen) {
    // Must stand last in its condition: it marks the bit as it is asked, so it may run only when
    // the word and the word count fit. For a repeated line it gives false, and the line falls
    // through to the fault at the end.
    auto once = [&](unsigned bit) {
        const bool first = !(seen & bit);
        seen |= bit;
        return first;
    };
    // Takes the mark back, so that parseinputlog does not count a half-read start, task or name as
    // read.
    auto bad = [&](unsigned bit, const char* why) {
        seen &= ~bit;
        return fault(LogFault::damaged, n, why);
    };
    if (w[0] == "simulator" && w.size() == 2 && once(1)) {
        h.simulator = std::string(w[1]);
        return {};
    }
    if (w[0] == "started" && w.size() == 3 && once(2)) {
        const std::string_view d = w[1];
        if (d.size() == 10 && d[4] == '-' && d[7] == '-' && number<int16_t>(d.substr(0, 4), h.year, 0, 9999) &&
            number<uint8_t>(d.substr(5, 2), h.month, 1, 12) && number<uint8_t>(d.substr(8, 2), h.day, 1, 31) &&
            timeofday(w[2], h.hours, h.minutes, h.seconds, h.hundredths))
            return {};
        return bad(2, "a bad start date or time");
    }
    if (w[0] == "task" && w.size() == 2 && once(4)) {
        if (number<int16_t>(w[1], h.task, -32768, 32767)) return {};
        return bad(4, "a bad task number");
    }
    if (w[0] == "name" && w.size() == 2 && once(8)) {
        // Two digits a byte: 29 bytes need exactly 58 digits.
        if (w[1].size() != 2 * kNameLogged) return bad(8, "a name of other than 29 bytes");
        for (int i = 0; i < kNameLogged; ++i) {
            uint8_t b = 0;
            auto s = w[1].substr(2 * i, 2);
            if (!std::strchr(kHex, s[0]) || !std::strchr(kHex, s[1]) || std::from_chars(s.data(), s.data() + 2, b, 16).ptr != s.data() + 2)
                return bad(8, "a name that is not hexadecimal");
            h.name[i] = static_cast<char>(b);
        }
        h.name[kNameLogged] = 0;
        return {};
    }
    // No once here, as a log lists several files; their order in the log is kept. One such line is
    // enough to set the mark.
    if (w[0] == "file" && w.size() == 3) {
        seen |= 16;
        if (!issha(w[2])) return fault(LogFault::damaged, n, "a file's digest that is no SHA-256");
        // The log is UTF-8, but the header keeps names in code page 866; InputLogWriter::open
        // converts the other way.
        h.files.push_back({cp866::fromutf8(std::string(w[1])), std::string(w[2])});
        return {};
    }
    return fault(LogFault::damaged, n, "an unknown or repeated header line");
}

// One input line; crc is that of the log before the line.
LogCheck eventline(const std::vector<std::string_view>& w, int n, uint32_t crc, InputLog& log) {
    InputEvent e;
    if (w.size() < 3 || !number<int32_t>(w[0], e.step, 0, 2147483647) ||
        !number<int64_t>(w[1], e.ms, 0, INT64_MAX))
        return fault(LogFault::damaged, n, "a line that is no input");
    // Equal steps are allowed, since several inputs can be taken within one step.
    if (!log.events.empty() && e.step < log.events.back().step)
        return fault(LogFault::damaged, n, "the steps go back");
    if (log.ended) return fault(LogFault::damaged, n, "a line after the end");
    const std::string_view what = w[2];
    uint32_t check = 0;
    if (what == "key" && w.size() == 4) {
        e.kind = InputKind::key;
        if (!keyofword(w[3], e.key)) return fault(LogFault::damaged, n, "an unknown key");
    } else if (what == "click" && w.size() == 6) {
        e.kind = InputKind::click;
        // A word other than right or left gives 0, which the next test refuses.
        e.press = w[3] == "right" ? 1 : w[3] == "left" ? -1 : 0;
        if (e.press == 0 || !number<int>(w[4], e.x, 0, 639) || !number<int>(w[5], e.y, 0, 349))
            return fault(LogFault::damaged, n, "a bad click");
    } else if (what == "free-kb" && w.size() == 4) {
        e.kind = InputKind::freekb;
        // Only the word "fail" gives −1; a written "-1" is outside the range and refused.
        if (w[3] == "fail") e.kb = -1;
        else if (!number<int32_t>(w[3], e.kb, 0, 2147483647)) return fault(LogFault::damaged, n, "a bad free-kb answer");
    } else if (what == "pause" && w.size() == 3) {
        e.kind = InputKind::pause;
    } else if (what == "resume" && w.size() == 3) {
        e.kind = InputKind::resume;
    } else if (what == "message" && w.size() == 4) {
        e.kind = InputKind::message;
        const std::string_view h = w[3];
        // An odd count would leave half a byte. The limit is 256 bytes, that is 512 digits.
        if (h.size() % 2 != 0 || h.size() > 2 * kMessageLogged) return fault(LogFault::damaged, n, "a bad message");
        for (std::size_t i = 0; i < h.size(); i += 2) {
            uint8_t b = 0;
            if (!std::strchr(kHex, h[i]) || !std::strchr(kHex, h[i + 1]) ||
                std::from_chars(h.data() + i, h.data() + i + 2, b, 16).ptr != h.data() + i + 2)
                return fault(LogFault::damaged, n, "a message that is not hexadecimal");
            e.text += static_cast<char>(b);
        }
    } else if (what == "fault" && w.size() >= 5 && (w[3] == "plan" || w[3] == "live")) {
        e.kind = InputKind::fault;
        e.from = w[3] == "live" ? 1 : 0;
        // The words are views into one line, so the stretch from the start of the fifth word to
        // the end of the last is the fault's text with its blanks as written.
        const std::string_view text(w[4].data(), static_cast<std::size_t>(w.back().data() + w.back().size() - w[4].data()));
        if (parsefault(text, e.fault)) return fault(LogFault::damaged, n, "a bad fault");
    } else if (what == "sample" && w.size() == 6) {
        e.kind = InputKind::sample;
        if (!number<int32_t>(w[3], e.sample, 0, 2147483647) || !hexword(w[4], e.sample_crc) || !hexword(w[5], check))
            return fault(LogFault::damaged, n, "a bad sample line");
        // Samples must come without gaps, each at its own step: sample 0 at step 30, sample 1 at
        // step 60. The 64-bit sum keeps the largest sample number from overflowing.
        if (e.sample != log.samples || e.step != kStepsPerSample * (static_cast<int64_t>(e.sample) + 1))
            return fault(LogFault::damaged, n, "a sample out of its order or step");
        ++log.samples;
    } else if (what == "unwritten" && w.size() == 4) {
        e.kind = InputKind::unwritten;
        // The header comes before all samples, so its line is good only at step 0 with no sample
        // counted. It is kept as sample −1.
        if (w[3] == "header") {
            e.sample = -1;
            // An unwritten sample must be the next one due, but it does not advance log.samples:
            // after "unwritten 5" a line for sample 6 is out of order.
            if (e.step != 0 || log.samples != 0) return fault(LogFault::damaged, n, "a header unwritten after the start");
        } else if (!number<int32_t>(w[3], e.sample, 0, 2147483647) || e.sample != log.samples ||
                   e.step != kStepsPerSample * (static_cast<int64_t>(e.sample) + 1)) {
            return fault(LogFault::damaged, n, "a bad unwritten sample line");
        }
    } else if (what == "end" && w.size() == 5) {
        e.kind = InputKind::end;
        if (w[3] == "clock") e.close = TripClose::clock;
        else if (w[3] == "fatal") e.close = TripClose::fatal;
        else if (!timeofday(w[3], e.hours, e.minutes, e.seconds, e.hundredths))
            return fault(LogFault::damaged, n, "a bad end time");
        if (!hexword(w[4], check)) return fault(LogFault::damaged, n, "a bad end line");
        log.ended = true;
    } else {
        return fault(LogFault::damaged, n, "an unknown input");
    }
    // Only sample and end lines carry a check. A changed key line that still parses is therefore
    // found at the next of these, not at the key line itself.
    if ((e.kind == InputKind::sample || e.kind == InputKind::end) && check != crc)
        return fault(LogFault::damaged, n, "bytes changed before this line (its check does not match)");
    // Inputs after the last sample line are kept in events but do not move laststep, because no
    // check has covered them yet.
    if (e.kind == InputKind::sample || e.kind == InputKind::end) log.laststep = e.step;
    log.events.push_back(e);
    return {};
}

}  // namespace

const char* logfaultword(LogFault f) {
    switch (f) {
        case LogFault::none: return "ok";
        case LogFault::missing: return "missing";
        case LogFault::foreign: return "foreign";
        case LogFault::newer: return "newer";
        case LogFault::damaged: return "damaged";
        case LogFault::cut: return "cut";
    }
    return "?";
}

// The table's names go first, then a printable character stands for itself: 65 gives "A". A blank
// would split the line's words and '#' is kept out as well, so without a name in the table they
// become "code=32" and "code=35".
std::string keyword(int code) {
    for (const auto& k : keys::kKeyNames)
        if (keys::readkeycode(k.word) == code) return k.name;
    if (code > ' ' && code < 127 && code != '#') return std::string(1, static_cast<char>(code));
    return "code=" + std::to_string(code);
}

// Tries the forms in the order keyword writes them. The number form also takes a code that has a
// shorter word, so "code=65" and "A" give the same key.
bool keyofword(std::string_view word, int& code) {
    for (const auto& k : keys::kKeyNames)
        if (word == k.name) {
            code = keys::readkeycode(k.word);
            return true;
        }
    if (word.size() == 1 && word[0] > ' ' && word[0] < 127 && word[0] != '#') {
        code = word[0];
        return true;
    }
    return word.substr(0, 5) == "code=" && number<int>(word.substr(5), code, 1, 511);
}

namespace {

// The log's lines; seen marks the header lines read (1 simulator, 2 started, 4
// task, 8 name, 16 a file).
LogCheck parselines(std::string_view bytes, InputLog& log, unsigned& seen) {
    // The blank belongs to the comparison, so a longer first word that merely begins like the
    // magic does not pass.
    const std::string magic = std::string(kInputLogMagic) + " ";
    const std::string_view head = bytes.substr(0, bytes.find('\n'));
    if (head.substr(0, magic.size()) != magic) {
        // A log that stops inside its first line is cut, not foreign.
        if (bytes.find('\n') == std::string_view::npos && magic.compare(0, bytes.size(), bytes) == 0)
            return fault(LogFault::cut, 1, "the log stops inside its first line");
        return fault(LogFault::foreign, 1, "not an input log of this simulator");
    }
    int version = 0;
    // All that follows the blank must be the number, so a first line ending in CR LF is refused
    // here.
    if (!number<int>(head.substr(magic.size()), version, 1, 1000000)) {
        // With no line end yet, the digits may simply not have been written, which makes it a cut
        // log.
        if (bytes.find('\n') == std::string_view::npos) return fault(LogFault::cut, 1, "the log stops inside its first line");
        return fault(LogFault::damaged, 1, "a bad version");
    }
    // Tested before the other lines are read, since a newer layout could make good lines look
    // damaged.
    if (version > kInputLogVersion)
        return fault(LogFault::newer, 1, "a log of version " + std::to_string(version) + ", newer than this program");

    bool events = false;
    uint32_t crc = 0;
    // Starts again at the first byte: the first line is not parsed twice, but the CRC must cover
    // it.
    std::size_t at = 0;
    int n = 0;
    while (at < bytes.size()) {
        ++n;
        const std::size_t nl = bytes.find('\n', at);
        // A last line without its LF counts as cut even if its words look complete, since more of
        // it may be lacking.
        if (nl == std::string_view::npos) return fault(LogFault::cut, n, "the log stops inside a line");
        const std::string_view line = bytes.substr(at, nl - at);
        // Lines with "#" are not parsed, yet they enter the CRC below, so changing the trainee's
        // line breaks the next check.
        if (n > 1 && !line.empty() && line[0] != '#') {
            const auto w = words(line);
            if (w.empty() || line.find_first_of("\r\t") != std::string_view::npos)
                return fault(LogFault::damaged, n, "a blank or foreign line");
            LogCheck c;
            // Input lines begin with their step and header lines with a word, so the first
            // character tells them apart. words never returns an empty word, so that character
            // exists.
            if (w[0][0] >= '0' && w[0][0] <= '9') {
                // 31 is 1 + 2 + 4 + 8 + 16, all five header marks.
                if (seen != 31) return fault(LogFault::damaged, n, "inputs before the whole header");
                events = true;
                c = eventline(w, n, crc, log);
            } else if (events) {
                c = fault(LogFault::damaged, n, "a header line among the inputs");
            } else {
                c = headerline(w, n, log.header, seen);
            }
            if (c) return c;
        } else if (n > 1 && line.empty()) {
            return fault(LogFault::damaged, n, "an empty line");
        }
        // Must follow the parsing, because eventline needs the CRC as it stood before this line.
        // The LF is included, as the writer counts it too.
        crc = crc32(bytes.substr(at, nl + 1 - at), crc);
        at = nl + 1;
    }
    // Every line was whole but the header is not: the fault is put on the line that should have
    // come next.
    if (seen != 31) return fault(LogFault::cut, n + 1, "the log stops inside its header");
    return {};
}

}  // namespace

LogCheck parseinputlog(std::string_view bytes, InputLog& log) {
    log = InputLog{};
    unsigned seen = 0;
    const LogCheck c = parselines(bytes, log, seen);
    // 14 is 2 + 4 + 8: start, task and name, the fields logoftrip compares. It is set even after a
    // fault, so a damaged or cut log can still be matched to its trip.
    log.named = (seen & 14) == 14;
    return c;
}

// The names are compared as raw bytes over the whole field, so padding and bytes after a zero
// count as well.
bool logoftrip(const InputLogHeader& l, const TripHeader& h) {
    return l.year == h.year && l.month == h.month && l.day == h.day && l.hours == h.hours &&
           l.minutes == h.minutes && l.seconds == h.seconds && l.hundredths == h.hundredths && l.task == h.task &&
           std::memcmp(l.name, h.name, kNameLogged) == 0;
}

LogCheck readinputlog(const char* name, InputLog& log) {
    // Cleared here too, so that a file that cannot be read does not leave an earlier log's
    // contents.
    log = InputLog{};
    const auto bytes = readwhole(name);
    if (!bytes) return fault(LogFault::missing, 0, std::string("cannot read ") + name);
    return parseinputlog(*bytes, log);
}

// ---- Writing ---------------------------------------------------------------------

bool InputLogWriter::open(const char* name, const InputLogHeader& h) {
    close();
    // Binary mode keeps LF as one byte, so the bytes in the file are those that crc_ and whole_
    // count.
    file_ = dos::fopen(name, "wb");
    crc_ = 0;
    whole_ = 0;
    failed_ = false;
    if (!file_) return false;
    // The header is gathered into one text and written by one call of line, so a failed write is
    // cut back to an empty file and not to half a header.
    std::string text = std::string(kInputLogMagic) + " " + std::to_string(kInputLogVersion) + "\n";
    text += "simulator " + h.simulator + "\n";
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", h.year, h.month, h.day);
    text += std::string("started ") + date + " " + timetext(h.hours, h.minutes, h.seconds, h.hundredths) + "\n";
    text += "task " + std::to_string(h.task) + "\n";
    text += "name ";
    for (int i = 0; i < kNameLogged; ++i) {
        // A char can be signed; without the cast a byte above 127, such as a Cyrillic letter,
        // would give a negative index.
        const auto b = static_cast<unsigned char>(h.name[i]);
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    text += "\n";
    // For a person reading the log: the name as text.
    std::string shown(h.name, strnlen(h.name, kNameLogged));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    // Line ends are dropped from the name, because what followed one would become a line of its
    // own without the "#".
    std::string readable;
    for (char c : cp866::toutf8(shown))
        if (c != '\n' && c != '\r') readable += c;
    text += "# trainee: " + readable + "\n";
    for (const auto& f : h.files) text += "file " + cp866::toutf8(f.name) + " " + f.sha256 + "\n";
    line(text);
    return !failed_;
}

// Without an open file, or after one failure, text is silently dropped. A later line after a lost
// one would leave a gap in the log, so only a new open clears failed_.
void InputLogWriter::line(const std::string& text) {
    if (!file_ || failed_) return;
    const bool whole = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    // fflush is asked first so that it runs even after a short fwrite; a full disk may show only
    // when the buffer is flushed.
    if (std::fflush(file_) != 0 || !whole) {
        // A full disk took part of the line: the log ends at its last whole line,
        // a log of a trip cut short there.
        failed_ = true;
        std::clearerr(file_);
        // whole_ still counts only the earlier lines, so the file is cut back to the end of the
        // last good one.
        if (::ftruncate(::fileno(file_), whole_) != 0) {
            // Nothing more can be done: the reader finds the cut line.
        }
        return;
    }
    // Both advance only after success, so they describe exactly what the file holds and the next
    // check will match on reading.
    whole_ += static_cast<long>(text.size());
    crc_ = crc32(text, crc_);
}

namespace {
// The common start of an input line; its leading digit is what parselines knows an input by.
std::string at(int32_t step, int64_t ms) { return std::to_string(step) + " " + std::to_string(ms) + " "; }
}  // namespace

void InputLogWriter::key(int32_t step, int64_t ms, int code) { line(at(step, ms) + "key " + keyword(code) + "\n"); }

void InputLogWriter::click(int32_t step, int64_t ms, int press, int x, int y) {
    line(at(step, ms) + "click " + (press > 0 ? "right " : "left ") + std::to_string(x) + " " + std::to_string(y) +
         "\n");
}

void InputLogWriter::freekb(int32_t step, int64_t ms, int32_t kb) {
    line(at(step, ms) + "free-kb " + (kb < 0 ? std::string("fail") : std::to_string(kb)) + "\n");
}

void InputLogWriter::fault(int32_t step, int64_t ms, const FaultSpec& f, uint8_t from) {
    line(at(step, ms) + "fault " + (from ? "live " : "plan ") + faulttext(f) + "\n");
}

void InputLogWriter::sample(int32_t step, int64_t ms, int32_t n, uint32_t sample_crc) {
    // crc_ is put into the text before line adds that text to it, so the check covers everything
    // up to the line before.
    line(at(step, ms) + "sample " + std::to_string(n) + " " + hex8(sample_crc) + " " + hex8(crc_) + "\n");
}

void InputLogWriter::unwritten(int32_t step, int64_t ms, int32_t n) {
    line(at(step, ms) + "unwritten " + (n < 0 ? std::string("header") : std::to_string(n)) + "\n");
}

void InputLogWriter::pause(int32_t step, int64_t ms) { line(at(step, ms) + "pause\n"); }

void InputLogWriter::resume(int32_t step, int64_t ms) { line(at(step, ms) + "resume\n"); }

// Rows beyond 256 bytes are left out, which keeps the line within the limit eventline accepts. An
// empty message is read back as one blank, not as empty.
void InputLogWriter::message(int32_t step, int64_t ms, std::string_view rows) {
    std::string h;
    for (std::size_t i = 0; i < rows.size() && i < kMessageLogged; ++i) {
        const auto b = static_cast<unsigned char>(rows[i]);
        h += kHex[b >> 4];
        h += kHex[b & 15];
    }
    // An empty message is one blank: a line needs its word.
    line(at(step, ms) + "message " + (h.empty() ? std::string("20") : h) + "\n");
}

// Of how, only close and, for a trailer, the time fields are used; step and ms come from the
// arguments.
void InputLogWriter::end(int32_t step, int64_t ms, const InputEvent& how) {
    const std::string when = how.close == TripClose::clock   ? "clock"
                             : how.close == TripClose::fatal ? "fatal"
                                                             : timetext(how.hours, how.minutes, how.seconds, how.hundredths);
    line(at(step, ms) + "end " + when + " " + hex8(crc_) + "\n");
}

// May be called again, as open and the destructor do. failed_ keeps its value, so failed() can
// still be asked after the close.
void InputLogWriter::close() {
    if (file_) dos::fclose(file_);
    file_ = nullptr;
}

}  // namespace files
