// The list window widget in its two copies (simulator, menu) and the one-line
// field editor of its edit mode.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "kit/kit.h"
#include "platform/graphics.h"
#include "platform/keys.h"

namespace {

// Draws a framed window over the graphics screen, runs a key loop in it until Enter or Esc, and
// scrolls by moving screen memory and drawing just the row that comes into view. listmenu works
// out the geometry once into a Window, which the helpers then share along with the thumb position,
// the arrows' state and the key waiting to be handled. In edit mode marking a row runs editline,
// and the key that ends the field goes back into the loop as the next key. The helpers rely on the
// selected row lying among the rows shown, since its place on the screen is selected − first.
struct Colours {
    int fill, frame, title, row, box, marked;
};
constexpr Colours kSimulator{DARKGRAY, BLUE, LIGHTMAGENTA, BLACK, MAGENTA, BLACK};
constexpr Colours kMenu{BLUE, YELLOW, LIGHTGREEN, LIGHTGRAY, WHITE, YELLOW};
constexpr int kArrowColour = RED;

// One call's geometry and state; positions in screen pixels.
struct Window {
    kit::ListCopy copy;
    Colours c;
    const char* const* rows;
    char* edited;              // edit mode: the buffer the selected row shows
    // The rows: how many (ni), their spacing (rh), the selection box's reach
    // above a row (a), below it (b) and beyond its text column (w), the rows
    // shown (vis), the edited text's length (maxlen).
    int16_t ni, rh, a, b, w, vis, maxlen;
    kit::ListMode mode;
    int x, y;                  // the window's upper-left corner
    int x2, y2;                // its lower-right corner
    int xt;                    // left of the titles and rows
    int xa;                    // left of the scroll arrows and the thumb
    int xr;                    // right end of the rows' text column
    int xs;                    // the scroll line, down the middle of the arrows
    int y0;                    // the first row's text
    int yb;                    // the bottom of the rows' area
    int yd;                    // the down arrow
    int yt;                    // the top of the thumb's track, under the up arrow
    int L;                     // the thumb's track, yd − yt
    int aw;                    // an arrow's width
    int last = 0;              // the thumb's row
    // −1 means no key is waiting, and the loop then reads a new one.
    int pending = -1;          // the key to act on next
    int16_t editcursor = 0;
    // What the screen shows now, so that arrow() draws only on a change.
    bool upshown = false, downshown = false;
};

void text(int x, int y, int colour, const char* s) {
    setcolor(colour);
    outtextxy(x, y, s);
}

void fillrect(int x1, int y1, int x2, int y2, int colour) {
    setfillstyle(SOLID_FILL, colour);
    bar(x1, y1, x2, y2);
}

// The selection box is an outline around the row; the row's text changes colour.
void box(Window& W, int yrow, int colour) {
    setcolor(colour);
    rectangle(W.xt - W.w, yrow - W.a, W.xr + W.w, yrow + W.b);
}

// In view mode this does nothing. In edit mode it does not return until the field is left; the key
// that ended it is stored in pending, so that Up or Down typed in the field also moves the
// selection.
void markrow(Window& W, int yrow, const char* row) {
    if (W.mode == kit::ListMode::select) {
        box(W, yrow, W.c.box);
        text(W.xt, yrow, W.c.marked, row);
    } else if (W.mode == kit::ListMode::edit && W.copy == kit::ListCopy::menu && W.edited) {
        // The edited row is the caller's writable buffer, which the row shows.
        W.pending = editline(W.xt, yrow, W.edited, "", W.maxlen, W.editcursor, BLUE, RED, LIGHTGRAY);
    }
}

void unmarkrow(Window& W, int yrow, const char* row) {
    box(W, yrow, W.c.fill);
    text(W.xt, yrow, W.c.row, row);
}

// The thumb is a line at yt + p·L/n: with yt 20, L 100, p 5 and n 20 it lies at 45. Erasing paints
// over the line at last and puts back the one pixel of the scroll line it crossed, so last must
// hold a drawn position before erase is passed as true.
void drawthumb(Window& W, int p, int n, bool erase) {
    if (erase) {
        setcolor(W.c.fill);
        line(W.xa, W.last, W.xa + W.aw, W.last);
        putpixel(W.xs, W.last, kArrowColour);
    }
    if (n <= 0) n = 1;
    W.last = static_cast<int>(std::trunc(static_cast<double>(p) * W.L / n + W.yt));
    setcolor(kArrowColour);
    line(W.xa, W.last, W.xa + W.aw, W.last);
}

// In view mode the thumb follows the last row shown, so it reaches the track's end when first +
// vis equals ni. Otherwise it follows the selection, and ni − 1 is the divisor so that the last
// row lands exactly on yd.
void thumb(Window& W, int16_t first, int16_t selected, bool erase) {
    if (W.mode == kit::ListMode::view)
        drawthumb(W, first + W.vis, W.ni, erase);
    else
        drawthumb(W, selected, W.ni - 1, erase);
}

// i counts from the first row shown, not from the start of the list.
int rowy(const Window& W, int i) { return W.y0 + i * W.rh; }

// Expects first already raised. The rows move up by one spacing, and the forward copy reads each
// line before it is overwritten; the freed bottom slot is then cleared and filled. The copy works
// in whole bytes of 8 pixels, so its sides may reach a few pixels past the text column.
void rowsup(Window& W, int16_t first) {
    copyblock(W.xt / 8, W.y0 + W.rh, W.xr / 8, W.yb, W.xt / 8, W.y0, 0, 0);
    fillrect(W.xt, W.yb - W.rh, W.xr, W.yb, W.c.fill);
    text(W.xt, rowy(W, W.vis - 1), W.c.row, W.rows[first + W.vis - 1]);
}

// Expects first already lowered. The target lies below the source and overlaps it, so the copy
// must run backward, from the last line up.
void rowsdown(Window& W, int16_t first) {
    copyblockback(W.xt / 8, W.y0, W.xr / 8, W.yb - W.rh, W.xt / 8, W.y0 + W.rh, 0, 0);
    fillrect(W.xt, W.y0, W.xr, W.y0 + W.rh, W.c.fill);
    text(W.xt, W.y0, W.c.row, W.rows[first]);
}

void arrow(Window& W, bool want, bool& shown, int yarrow, const char* glyph) {
    if (want && !shown) {
        text(W.xa, yarrow, kArrowColour, glyph);
        shown = true;
    } else if (!want && shown) {
        text(W.xa, yarrow, W.c.fill, glyph);
        shown = false;
    }
}

}  // namespace

int16_t listmenu(const kit::ListWindow& window, int16_t& first, int16_t& selected) {
    const kit::ListCopy copy = window.copy;
    const char* const* titles = window.titles;
    const char* const* rows = window.rows;
    const int16_t nt = window.title_count, ni = window.row_count, vis = window.visible;
    const int16_t x = window.left, y = window.top, rh = window.row_height, g = window.margin;
    const kit::ListMode mode = window.mode;
    Window W;
    W.copy = copy;
    W.c = copy == kit::ListCopy::menu ? kMenu : kSimulator;
    W.rows = rows;
    W.edited = window.edited;
    W.ni = ni, W.rh = rh, W.a = window.box_above, W.b = window.box_below, W.w = window.box_widening;
    W.vis = vis, W.maxlen = window.max_length, W.mode = mode;
    W.x = x, W.y = y;
    // With row 0 selected, Up moves nothing and only marks the row, which opens the field without
    // waiting for a key.
    if (mode == kit::ListMode::edit) W.pending = keys::kUp;  // editing starts at once

    // The font must be set before the measuring below, as all widths and heights depend on it.
    if (copy == kit::ListCopy::menu) settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    int maxw = 0;
    for (int i = 0; i < nt; ++i) maxw = std::max(maxw, textwidth(titles[i]));
    // Every row is measured, not just those shown, so that the window's width suits any row
    // scrolled into view.
    for (int i = 0; i < ni; ++i) maxw = std::max(maxw, textwidth(rows[i]));
    int sw = textwidth(" ");
    W.aw = textwidth("\x1e");
    if (copy == kit::ListCopy::menu) maxw += 5, sw += 1;
    // The 10 is 5 pixels of frame on each side; the three blanks stand before the text, between
    // text and arrows, and after the arrows. With x 0, maxw 160, and sw and aw 8, x2 is 202, xt
    // 13, xa 181 and xr 173, which leaves exactly 160 for the text.
    W.x2 = window.width > 0 ? x + window.width : x + 10 + maxw + 3 * sw + W.aw;
    W.xt = x + 5 + sw;
    W.xa = W.x2 - 5 - sw - W.aw;
    W.xr = W.xa - sw;
    W.xs = W.xa + W.aw / 2;
    int T = nt > 0 ? 2 * g + nt * rh : 0;
    // This height makes yb equal y0 + vis·rh, which the scrolling relies on when it takes yb − rh
    // as the top of the last slot.
    W.y2 = y + 10 + 2 * g + vis * rh + T;
    int ysep = y + 5 + T;
    W.y0 = ysep + g;
    W.yb = W.y2 - 5 - g;
    W.yd = W.y2 - 5 - textheight("\x1f");
    W.yt = W.y0 + textheight("\x1e");
    W.L = W.yd - W.yt;

    // The screen under the window; freed however the call ends (a run stopped
    // while the window waits unwinds through here).
    std::unique_ptr<void, decltype(&std::free)> saved(nullptr, &std::free);
    if (window.save) {
        saved.reset(std::malloc(imagesize(x, y, W.x2, W.y2)));
        if (!saved) return 0;
        // Must come before the first drawing, or the window itself would be saved.
        getimage(x, y, W.x2, W.y2, saved.get());
    }

    fillrect(x, y, W.x2, W.y2, W.c.fill);
    setcolor(W.c.frame);
    rectangle(x + 1, y + 1, W.x2 - 1, W.y2 - 1);
    rectangle(x + 3, y + 3, W.x2 - 3, W.y2 - 3);
    if (nt > 0) line(x + 1, ysep, W.x2 - 1, ysep);
    for (int i = 0; i < nt; ++i) text(W.xt, y + 5 + g + i * rh, W.c.title, titles[i]);
    if (copy == kit::ListCopy::menu || vis < ni) {
        setcolor(kArrowColour);
        line(W.xs, W.yt, W.xs, W.yd);
    }
    if (vis < ni) thumb(W, first, selected, false);
    for (int i = 0; i < vis && first + i < ni; ++i) text(W.xt, rowy(W, i), W.c.row, rows[first + i]);
    if (mode == kit::ListMode::select) markrow(W, rowy(W, selected - first), rows[selected]);

    int16_t result = 0;
    while (true) {
        arrow(W, first > 0, W.upshown, W.y0, "\x1e");
        arrow(W, first + vis < ni, W.downshown, W.yd, "\x1f");
        if (vis < ni) thumb(W, first, selected, true);
        int key;
        if (W.pending >= 0) {
            key = W.pending;
            W.pending = -1;
        } else {
            key = window.takekey ? window.takekey() : readkey();
        }
        if (key == keys::kDown) {
            if (mode == kit::ListMode::view) {
                if (first + vis < ni) {
                    ++first;
                    rowsup(W, first);
                }
            } else if (selected == ni - 1) {
                markrow(W, rowy(W, selected - first), rows[selected]);
            } else {
                // Unmarked before the scroll, so that the box is not copied along with the row.
                // With vis 10, first 0 and selected 9, Down makes selected 10 and first 1; row 10
                // is drawn and marked in slot 9.
                unmarkrow(W, rowy(W, selected - first), rows[selected]);
                ++selected;
                if (selected == first + vis) {
                    ++first;
                    rowsup(W, first);
                }
                markrow(W, rowy(W, selected - first), rows[selected]);
            }
        } else if (key == keys::kUp) {
            if (mode == kit::ListMode::view) {
                if (first > 0) {
                    --first;
                    rowsdown(W, first);
                }
            } else if (selected == 0) {
                markrow(W, rowy(W, selected - first), rows[selected]);
            } else {
                unmarkrow(W, rowy(W, selected - first), rows[selected]);
                // At the top slot both counters drop together, so the selection stays in slot 0
                // while the rows move down.
                if (selected == first) {
                    --first;
                    --selected;
                    rowsdown(W, first);
                } else {
                    --selected;
                }
                markrow(W, rowy(W, selected - first), rows[selected]);
            }
        } else if (key == keys::kEnter) {
            result = selected;
            break;
        } else if (key == keys::kEsc) {
            result = -1;
            break;
        }
    }

    if (saved) putimage(x, y, saved.get(), COPY_PUT);
    return result;
}

void drawfield(int x, int y, int textcolour, int cursorcolour, int background, const char* text, int cursor,
               int maxlen) {
    int oldcolour = getcolor();
    fillsettingstype oldfill;
    getfillsettings(&oldfill);
    int sw = textwidth(" "), sh = textheight(" ");
    setfillstyle(SOLID_FILL, background);
    bar(x - 1, y - 1, x + maxlen * sw + 2, y + sh + 3);
    setcolor(textcolour);
    outtextxy(x, y, text);
    char head[256];
    // The cursor's place is the measured width of the text before it, which also holds for a font
    // of uneven widths. cursor must not exceed the text's length, since that many bytes are
    // copied.
    int n = std::min<int>(cursor, static_cast<int>(sizeof head) - 1);
    std::memcpy(head, text, n);
    head[n] = 0;
    int cx = x + textwidth(head);
    setcolor(cursorcolour);
    line(cx, y + sh + 2, cx + textwidth("A"), y + sh + 2);
    setcolor(oldcolour);
    setfillstyle(oldfill.pattern, oldfill.color);
}

// Typing replaces the character under the cursor and appends only at the end. The buffer needs
// maxlen + 1 bytes for the closing zero.
int editline(int x, int y, char* text, const char* allowed, int maxlen, int16_t& cursor, int textcolour,
             int cursorcolour, int background) {
    int len = static_cast<int>(std::strlen(text));
    int pos = std::min<int>(std::max<int>(cursor, 0), len);
    int key;
    while (true) {
        drawfield(x, y, textcolour, cursorcolour, background, text, pos, maxlen);
        key = readkey();
        if (key == keys::kEnter || key == keys::kUp || key == keys::kDown) break;
        if (key == keys::kEsc) {
            // Esc empties the caller's buffer; the old text is not kept.
            text[0] = 0;
            len = pos = 0;
            break;
        }
        switch (key) {
        case keys::kBackspace:
            if (pos > 0) {
                // The count includes the closing zero: in "abc" with pos 2, two bytes move and
                // leave "ac".
                std::memmove(text + pos - 1, text + pos, len - pos + 1);
                --pos, --len;
            }
            continue;
        case keys::kDel:
            if (pos < len) {
                std::memmove(text + pos, text + pos + 1, len - pos);
                --len;
            }
            continue;
        case keys::kHome: pos = 0; continue;
        // End stops on the last character, ready to replace it; Right goes one further, where
        // typing appends.
        case keys::kEnd: pos = len > 0 ? len - 1 : 0; continue;
        case keys::kLeft:
            if (pos > 0) --pos;
            continue;
        case keys::kRight:
            if (pos < len) ++pos;
            continue;
        default: break;
        }
        if (key >= 256) continue;  // no character: ignored
        if (allowed && *allowed && !std::strchr(allowed, key)) continue;
        if (pos < len) {
            text[pos] = static_cast<char>(key);
            // On the last character of a full field the cursor stays put, so further typing keeps
            // replacing that character.
            if (!(pos == len - 1 && len == maxlen)) ++pos;
        } else if (len < maxlen) {
            text[len++] = static_cast<char>(key);
            text[len] = 0;
            pos = len;
        }
    }
    // Leaves the field in swapped colours, with the cursor line in the colour of its ground and so
    // unseen.
    drawfield(x, y, background, textcolour, textcolour, text, pos, maxlen);
    cursor = static_cast<int16_t>(pos);
    return key;
}
