// The text screen's one-line editor.
#include "base/lineedit.h"

#include "base/screen.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/keys.h"

namespace base {

namespace {

// Redraws the whole field after each key; shift, the index of the text's first visible character,
// lives in editfield() so that the scroll lasts between calls. Cells past the text are drawn as
// spaces, which wipes deleted characters.
void draw(int col, int row, int width, const std::string& text, int caret, int& shift) {
    // The field scrolls so that the caret stays in it.
    if (caret < shift) shift = caret;
    // The caret may stand one past the last character, and that place needs a cell too: with width
    // 8 and shift 0, caret 8 gives shift 1 and the caret in the last cell.
    if (caret >= shift + width) shift = caret - width + 1;
    for (int i = 0; i < width; ++i) {
        const int at = shift + i;
        const char ch = at < static_cast<int>(text.size()) ? text[at] : ' ';
        kit::put(col + i, row, std::string(1, ch), at == caret ? kit::kCaret : kit::kField);
    }
    // gotoxy counts from 1 within the current window, so the window is first set to the full
    // screen.
    window(1, 1, kit::kCols, kit::kRows);
    gotoxy(col + caret - shift + 1, row + 1);
}

}  // namespace

int editfield(int col, int row, int width, std::string& text, int maxlen, const std::string& allowed, int firstkey) {
    // Typing changes the caller's string directly; this copy is what Esc puts back.
    const std::string was = text;
    int caret = static_cast<int>(text.size());
    int shift = 0;
    _setcursortype(_NORMALCURSOR);
    int key = firstkey;
    for (;;) {
        if (caret > static_cast<int>(text.size())) caret = static_cast<int>(text.size());
        draw(col, row, width, text, caret, shift);
        if (!key) key = readkey();
        const int k = key;
        // Cleared at once, so that firstkey is used for one pass and the next pass waits for the
        // keyboard.
        key = 0;
        if (k == keys::kEnter || k == keys::kTab || k == keys::kUp || k == keys::kDown) {
            _setcursortype(_NOCURSOR);
            return k;
        }
        if (k == keys::kEsc) {
            text = was;
            _setcursortype(_NOCURSOR);
            return k;
        }
        if (k == keys::kBackspace) {
            // The caret steps back first, then the character under it goes: "abc" with caret 3
            // loses index 2.
            if (caret > 0) text.erase(static_cast<std::size_t>(--caret), 1);
        } else if (k == keys::kDel) {
            if (caret < static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(caret), 1);
        } else if (k == keys::kHome) {
            caret = 0;
        } else if (k == keys::kEnd) {
            caret = static_cast<int>(text.size());
        } else if (k == keys::kLeft) {
            if (caret > 0) --caret;
        } else if (k == keys::kRight) {
            if (caret < static_cast<int>(text.size())) ++caret;
        } else if (k >= 32 && k < 256 && k != 127) {
            const char ch = static_cast<char>(k);
            if (!allowed.empty() && allowed.find(ch) == std::string::npos) continue;
            if (static_cast<int>(text.size()) >= maxlen) continue;
            text.insert(static_cast<std::size_t>(caret++), 1, ch);
        }
    }
}

}  // namespace base
