// The one-line editor of the text screen: a field of cells in which a code page
// 866 text is typed (Cyrillic included), with the keys of the kit's line editor.
#pragma once

#include <string>

namespace base {

// Edits text in a field of width cells at the 0-based cell (col, row). Keys:
// letters insert at the caret (up to maxlen characters; none outside allowed
// when allowed is not empty), Backspace and Del remove, Left, Right, Home, End
// move. Enter, Tab, Up and Down end with the text kept, Esc with the text as it
// was. firstkey, when not 0, is taken as the first key typed. Gives the ending key.
int editfield(int col, int row, int width, std::string& text, int maxlen, const std::string& allowed,
              int firstkey = 0);

}  // namespace base
