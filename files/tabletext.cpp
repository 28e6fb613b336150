// The readable text forms' shared pieces: lines, words, quoted texts, numbers.
#include "files/tabletext.h"

#include <charconv>
#include <cstring>

#include "platform/cp866.h"

namespace files::text {

// Blank lines stay as empty strings, so index + 1 is the line number shown in faults. A line end
// at the very end of the text adds no further line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> splitlines(std::string_view s) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < s.size()) {
        std::size_t e = s.find('\n', at);
        if (e == std::string_view::npos) e = s.size();
        std::string l(s.substr(at, e - at));
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
        // Without a closing line end e is the text's size, so this steps past it and the loop
        // ends.
        at = e + 1;
    }
    return lines;
}

void Words::skipblanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
}

// Moves the position over the blanks as well as testing; word() and rest() rely on this to start
// at the first character that counts.
bool Words::atend() {
    skipblanks();
    return i_ >= s_.size() || s_[i_] == '#';
}

// A "#" ends the word even without a blank before it: "12#x" gives "12".
std::string Words::word() {
    if (atend()) return "";
    const std::size_t b = i_;
    while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != '#') ++i_;
    return std::string(s_.substr(b, i_ - b));
}

bool Words::rest(std::string& out) {
    out.clear();
    if (atend()) return true;
    if (s_[i_] != '"') {
        std::size_t e = s_.find('#', i_);
        if (e == std::string_view::npos) e = s_.size();
        while (e > i_ && (s_[e - 1] == ' ' || s_[e - 1] == '\t')) --e;
        out = std::string(s_.substr(i_, e - i_));
        i_ = s_.size();
        return true;
    }
    ++i_;
    for (;;) {
        if (i_ >= s_.size()) return false;
        const char c = s_[i_++];
        if (c == '"') break;
        // The character after a backslash is taken as it is, so \" does not close the text. Going
        // byte by byte is fine for UTF-8, whose multi-byte characters never contain the bytes of a
        // quote or a backslash.
        if (c == '\\') {
            if (i_ >= s_.size()) return false;
            out.push_back(s_[i_++]);
        } else {
            out.push_back(c);
        }
    }
    return atend();
}

namespace {

// A whole word as a number, an optional "+" before it.
template <typename T>
bool number(const std::string& w, T& v) {
    if (w.empty()) return false;
    const char* b = w.data();
    // std::from_chars accepts a minus sign but no plus, so the plus is stepped over.
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, w.data() + w.size(), v);
    // Both tests are needed: ec catches a value out of the type's range, and ptr catches a word
    // read only in part, such as "12m", or "3.5" as a whole number.
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

}  // namespace

bool Words::integer(int64_t& v) { return number(word(), v); }
bool Words::real(float& v) { return number(word(), v); }

// Every character is tested before cp is touched, so a refused text leaves cp as it was. Code 0 is
// refused too, because a zero byte would end the text early for the strnlen calls that read such
// fields.
bool tocp866(const std::string& utf8, std::string& cp) {
    std::size_t i = 0;
    while (i < utf8.size())
        if (cp866::fromunicode(cp866::nextutf8(utf8, i)) <= 0) return false;
    cp = cp866::fromutf8(utf8);
    return true;
}

std::string quoted(std::string_view cp) {
    // The test for an empty text comes first, as front() and back() need at least one character.
    bool plain = !cp.empty() && cp.front() != ' ' && cp.back() != ' ';
    for (char c : cp)
        if (c == '#' || c == '"' || c == '\\') plain = false;
    if (plain) return cp866::toutf8(cp);
    std::string q = "\"";
    for (char c : cp) {
        if (c == '"' || c == '\\') q.push_back('\\');
        q += cp866::toutf8(c);
    }
    return q + "\"";
}

std::string realtext(float v) {
    char b[64];
    // Without a format or precision to_chars gives the shortest text that reads back exactly,
    // whatever the locale. It writes no closing zero, so the end is taken from r.ptr.
    const auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

std::string hex(const unsigned char* b, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(digits[b[i] >> 4]);
        s.push_back(digits[b[i] & 15]);
    }
    return s;
}

bool fromhex(const std::string& d, std::vector<unsigned char>& b) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Cleared first, so the result holds no older bytes; on a bad digit it keeps the pairs decoded
    // before it.
    b.clear();
    if (d.size() % 2) return false;
    for (std::size_t i = 0; i < d.size(); i += 2) {
        const int hi = value(d[i]), lo = value(d[i + 1]);
        if (hi < 0 || lo < 0) return false;
        b.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

// The bytes after the first zero decide the form: "AB" followed by zeros is a name, but "AB", a
// zero and "C" goes out as hex, since a name would lose the "C".
std::string headerline(const char* header, std::size_t n) {
    const std::size_t len = strnlen(header, n);
    bool zeros = true;
    for (std::size_t i = len; i < n; ++i)
        if (header[i] != 0) zeros = false;
    if (zeros) return "name " + quoted(std::string_view(header, len));
    std::size_t used = n;
    while (used > 0 && header[used - 1] == 0) --used;
    return "header " + hex(reinterpret_cast<const unsigned char*>(header), used);
}

TextFault readheader(const std::string& key, Words& w, char* header, std::size_t n, int line) {
    // Both forms leave out the trailing zeros, so the field has to be cleared before the shorter
    // value is copied in.
    std::memset(header, 0, n);
    if (key == "name") {
        std::string utf8, cp;
        if (!w.rest(utf8)) return {line, "кавычки названия не закрыты"};
        if (!tocp866(utf8, cp)) return {line, "в названии есть знак вне кодовой страницы 866"};
        // A text of exactly n bytes is accepted and then has no closing zero; headerline allows
        // for that by bounding its strnlen.
        if (cp.size() > n) return {line, "название длиннее " + std::to_string(n) + " знаков"};
        std::memcpy(header, cp.data(), cp.size());
        return {};
    }
    std::vector<unsigned char> b;
    if (!fromhex(w.word(), b) || !w.atend()) return {line, "после header ожидаются шестнадцатеричные цифры"};
    if (b.size() > n) return {line, "заголовок длиннее " + std::to_string(n) + " байт"};
    if (!b.empty()) std::memcpy(header, b.data(), b.size());  // an empty "header" line leaves it all zeros
    return {};
}

}  // namespace files::text
