// Texts broken into lines of a window's width.
#include "kit/kit.h"

namespace kit {

// Only blanks separate words, and a run of them counts as one, since flush ignores an empty word.
// An empty text gives no lines.
std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flush = [&] {
        if (word.empty()) return;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        // Here line is empty. At width 3 "abcdefgh" gives "abc" and "def", and "gh" starts the
        // next line; width must be positive for this loop to end.
        while (static_cast<int>(word.size()) > width) {
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') flush();
        else word.push_back(c);
    }
    flush();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace kit
