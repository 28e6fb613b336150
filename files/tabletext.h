// What the readable text forms of the binary files share: UTF-8 lines with "#"
// comments, words and quoted texts, whole numbers and single-precision reals
// that read back to the same bits, and the fault that names the text's line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace files::text {

// What is wrong with a text: its line (1-based; 0 for the text as a whole) and
// the reason, in UTF-8.
struct TextFault {
    int line = 0;
    std::string message;
    explicit operator bool() const { return !message.empty(); }
};

// A text's lines, without their line ends (LF or CR LF).
std::vector<std::string> splitlines(std::string_view utf8);

// One line taken apart word by word; a "#" outside a quoted text begins the comment.
class Words {
public:
    explicit Words(std::string_view line) : s_(line) {}
    // True when only blanks or a comment are left.
    bool atend();
    // The next word (blank-separated), "" at the end.
    std::string word();
    // The rest of the line without the comment, trimmed; a quoted text when it begins with '"'.
    // Gives false when a quoted text is not closed or something follows it.
    bool rest(std::string& utf8);
    bool integer(int64_t& v);          // a whole number, decimal
    bool real(float& v);               // a single-precision number, read to its nearest float
private:
    void skipblanks();
    std::string_view s_;
    std::size_t i_ = 0;
};

// A text in code page 866 from UTF-8: false when a character has no code.
bool tocp866(const std::string& utf8, std::string& cp);
// Code page 866 bytes as a value of a text line: as it stands, or quoted (with
// \" and \\) when it is empty, begins or ends with a blank, or holds '#', '"' or '\'.
std::string quoted(std::string_view cp);
// The shortest form that reads back to the same float.
std::string realtext(float v);
// Bytes as hex digits, and back (false on an odd length or a non-hex digit).
std::string hex(const unsigned char* b, std::size_t n);
bool fromhex(const std::string& digits, std::vector<unsigned char>& b);

// A fixed header of n bytes as a text line: "name TEXT" when it holds a text
// followed by zeros only, else "header HEX" (trailing zeros left out).
std::string headerline(const char* header, std::size_t n);
// Reads the value of a "name" or "header" line into the n header bytes.
TextFault readheader(const std::string& key, Words& w, char* header, std::size_t n, int line);

}  // namespace files::text
