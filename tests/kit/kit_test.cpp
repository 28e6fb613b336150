// The screen kit: key codes, the block copies, the list widget and its editor.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/entry.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/vram.h"
#include "tests/support/backends.h"
#include "tests/support/headless.h"
#include "tests/support/pages.h"

using testsupport::withscript;

namespace {

using FakeKeys = testsupport::WatchedKeys;
namespace bios = keys::bios;

void graphicsup() {
    headless::configure({});
    backend::install(&headless::instance());
    startgraphics(kit::Program::grafen);
}

std::vector<uint8_t> page(int p) { return testsupport::pagepixels(p); }

// Something to look at on page 0: diagonal stripes of every colour.
void pattern(int p) {
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) vram::putpixel(p, x, y, (x / 3 + y) % 16);
}

}  // namespace

TEST(Readkey, CharactersAndScanCodes) {
    FakeKeys keys;
    backend::install(&keys);
    struct Case {
        uint16_t bios;
        int code;
    } cases[] = {{bios::kF1, keys::kF1},       {bios::kUp, keys::kUp},
                 {bios::kDown, keys::kDown},   {bios::kIns, keys::kIns},
                 {bios::kDel, keys::kDel},     {bios::kEnter, '\r'},
                 {bios::kEsc, '\x1b'},         {bios::kSpace, ' '},
                 {keys::word(3, 0), 256 + 3},        {keys::word(0, 0x84), 0x84}};  // a scan code alone, a character alone
    for (const auto& c : cases) {
        keys.keys.push_back(c.bios);
        EXPECT_EQ(readkey(), c.code) << std::hex << c.bios;
    }
    backend::install(nullptr);
}

TEST(BlockCopy, OneRowAndOneColumn) {
    graphicsup();
    pattern(1);
    vram::clear();
    pattern(1);
    copyblock(3, 10, 6, 10, 20, 100, 1, 0);  // one row of four bytes
    for (int y = 99; y <= 101; ++y)
        for (int x = 152; x < 200; ++x) {
            bool inside = y == 100 && x >= 160 && x < 192;
            EXPECT_EQ(vram::getpixel(0, x, y), inside ? vram::getpixel(1, x - 160 + 24, 10) : 0) << x << "," << y;
        }
    copyblock(5, 0, 5, 349, 70, 0, 1, 0);  // one byte column, 8 pixels wide
    for (int x = 552; x < 576; ++x)
        EXPECT_EQ(vram::getpixel(0, x, 200), x >= 560 && x < 568 ? vram::getpixel(1, x - 560 + 40, 200) : 0) << x;
}

TEST(BlockCopy, OverlappingMoveDown) {
    graphicsup();
    pattern(0);
    auto before = page(0);
    // Rows 100..149 moved down by 10 inside page 0: the backward copy leaves an
    // exact copy; the forward copy repeats its first rows downwards.
    copyblockback(10, 100, 20, 149, 10, 110, 0, 0);
    for (int y = 110; y <= 159; ++y)
        for (int x = 80; x < 168; ++x) ASSERT_EQ(vram::getpixel(0, x, y), before[(y - 10) * 640 + x]) << x << "," << y;
    pattern(0);
    copyblock(10, 100, 20, 149, 10, 110, 0, 0);
    EXPECT_EQ(vram::getpixel(0, 80, 120), before[100 * 640 + 80]);  // row 100 again, not row 110
    EXPECT_NE(before[100 * 640 + 80], before[110 * 640 + 80]);
}

namespace {

// The simulator's window geometry for the tests, as the widget computes it.
struct Geometry {
    int x2, xa, y0, yd, yt, L, xs;
};

Geometry geometry(int x, int y, int width, int nt, int rh, int g, int vis) {
    Geometry G;
    int sw = textwidth(" "), aw = textwidth("\x1e");
    G.x2 = x + width;
    G.xa = G.x2 - 5 - sw - aw;
    G.xs = G.xa + aw / 2;
    int T = nt > 0 ? 2 * g + nt * rh : 0;
    int y2 = y + 10 + 2 * g + vis * rh + T;
    G.y0 = y + 5 + T + g;
    G.yd = y2 - 5 - textheight("\x1f");
    G.yt = G.y0 + textheight("\x1e");
    G.L = G.yd - G.yt;
    return G;
}

// Whether any red pixel lies in the box.
bool red(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (vram::getpixel(0, x, y) == RED) return true;
    return false;
}

const char* kRows[] = {"один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять",
                       "десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать"};

// A small window of the simulator's copy at (100, 50), 200 wide, three rows shown.
kit::ListWindow smallwindow(int16_t rows) {
    return {.rows = kRows, .row_count = rows, .left = 100, .top = 50, .width = 200, .row_height = 11, .margin = 4,
            .box_above = 3, .box_below = 10, .box_widening = 5, .visible = 3, .max_length = 52};
}

// The help window's place and spacing (fifteen rows, nine shown).
kit::ListWindow helpwindow(const char* const* titles, int16_t nt) {
    return {.titles = titles, .title_count = nt, .rows = kRows, .row_count = 15, .left = 290, .top = 5, .width = 349,
            .row_height = 11, .margin = 4, .box_above = 3, .box_below = 10, .box_widening = 5, .save = true,
            .visible = 9, .max_length = 52};
}

}  // namespace

TEST(ListMenu, NoArrowsWhenAllRowsFit) {
    graphicsup();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    const char* titles[] = {"T"};
    int16_t first = 0, sel = 0;
    bool anyred = true;
    withscript("0 shot x\n", [&] {
        kit::ListWindow w = smallwindow(3);
        w.titles = titles;
        w.title_count = 1;
        // Look at the window while it waits for its key: hook the read by a
        // script that ends at once, then inspect.
        try {
            listmenu(w, first, sel);
        } catch (const headless::Stop&) {
            Geometry G = geometry(100, 50, 200, 1, 11, 4, 3);
            anyred = red(G.xa - 2, G.y0 - 2, G.x2 - 4, G.yd + 8);
            throw;
        }
    });
    EXPECT_FALSE(anyred);
}

TEST(ListMenu, ArrowsFollowTheScroll) {
    graphicsup();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    int16_t first = 0, sel = 0;
    Geometry G = geometry(100, 50, 200, 0, 11, 4, 3);
    // The arrows' pixels, leaving out the scroll track's column and the thumb,
    // which sits on the down arrow's top row when the list is at its end.
    auto arrowpixels = [&](int top) {
        for (int y = top + 1; y <= top + 5; ++y)
            for (int x = G.xa; x <= G.xa + textwidth("\x1e"); ++x)
                if (x != G.xs && vram::getpixel(0, x, y) == RED) return true;
        return false;
    };
    auto uparrow = [&] { return arrowpixels(G.y0); };
    auto downarrow = [&] { return arrowpixels(G.yd); };
    std::vector<std::pair<bool, bool>> seen;
    // Four rows, three visible: Down, then Up; the test looks before each key.
    FakeKeys watch;
    watch.keys = {bios::kDown, bios::kUp, bios::kEnter};
    watch.look = [&] { seen.push_back({uparrow(), downarrow()}); };
    backend::install(&watch);
    int16_t r = listmenu(smallwindow(4), first, sel);
    backend::install(nullptr);
    EXPECT_EQ(r, 0);  // view mode: Enter gives the selected-row argument back
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(false, true));
    EXPECT_EQ(seen[1], std::make_pair(true, false));
    EXPECT_EQ(seen[2], std::make_pair(false, true));
    EXPECT_EQ(first, 0);
}

TEST(ListMenu, SelectionKeepsItsEndsAndEscKeepsTheCursor) {
    graphicsup();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    struct Case {
        std::vector<uint16_t> keys;
        int16_t first, sel;  // before
        int16_t result, wantfirst, wantsel;
    } cases[] = {
        {{bios::kDown, bios::kDown, bios::kDown, bios::kEnter}, 0, 0, 3, 1, 3},  // down to the last row and no further
        {{bios::kUp, bios::kEnter}, 0, 0, 0, 0, 0},                  // up at the first row: nothing moves
        {{bios::kDown, bios::kEsc}, 1, 2, -1, 1, 3},                 // Esc: -1, the cursor as moved
        {{bios::kUp, bios::kUp, bios::kEnter}, 1, 2, 0, 0, 0},          // up past the first visible row scrolls
    };
    for (const auto& c : cases) {
        FakeKeys keys;
        keys.keys.assign(c.keys.begin(), c.keys.end());
        backend::install(&keys);
        int16_t first = c.first, sel = c.sel;
        int16_t r = listmenu({.copy = kit::ListCopy::menu, .rows = kRows, .row_count = 4, .left = 10, .top = 10,
                              .width = 200, .row_height = 13, .margin = 5, .box_above = 1, .box_below = 11,
                              .box_widening = 4, .save = true, .visible = 3, .max_length = 80,
                              .mode = kit::ListMode::select},
                             first, sel);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(first, c.wantfirst);
        EXPECT_EQ(sel, c.wantsel);
    }
    backend::install(nullptr);
}

TEST(ListMenu, ScreenUnderTheWindowComesBackExactly) {
    for (uint16_t last : {uint16_t(bios::kEnter), uint16_t(bios::kEsc)}) {
        graphicsup();
        pattern(0);
        auto before = page(0);
        FakeKeys keys;
        keys.keys = {bios::kDown, bios::kDown, last};
        backend::install(&keys);
        int16_t first = 0, sel = 0;
        const char* titles[] = {"Заголовок", ""};
        settextstyle(SMALL_FONT, HORIZ_DIR, 4);
        listmenu(helpwindow(titles, 1), first, sel);
        backend::install(nullptr);
        EXPECT_TRUE(page(0) == before);
    }
}

TEST(ListMenu, HelpWindowScrollsSixRowsAndItsThumbStartsAtNineFifteenths) {
    graphicsup();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    const char* titles[] = {"a", "b"};
    Geometry G = geometry(290, 5, 349, 2, 11, 4, 9);
    int thumbrow = -1;
    FakeKeys watch;
    watch.look = [&] {
        if (thumbrow >= 0) return;
        for (int y = G.yt; y <= G.yd; ++y)
            if (vram::getpixel(0, G.xa, y) == RED && vram::getpixel(0, G.xa + 3, y) == RED) thumbrow = y;
    };
    watch.keys.assign(7, bios::kDown);
    watch.keys.push_back(bios::kEnter);
    backend::install(&watch);
    int16_t first = 0, sel = 0;
    listmenu(helpwindow(titles, 2), first, sel);
    backend::install(nullptr);
    EXPECT_EQ(first, 6);  // seven presses, six scrolls
    EXPECT_EQ(thumbrow, static_cast<int>(9.0 * G.L / 15 + G.yt));
}

TEST(EditLine, Keys) {
    graphicsup();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    struct Case {
        const char* start;
        int16_t cursor;
        std::vector<uint16_t> keys;
        int maxlen;
        const char* want;
        int16_t wantcursor;
        int end;
    } cases[] = {
        {"abc", 3, {bios::kBackspace, bios::kEnter}, 28, "ab", 2, keys::kEnter},  // Backspace
        {"abc", 0, {bios::kBackspace, bios::kEnter}, 28, "abc", 0, keys::kEnter},  // Backspace at the start
        {"abc", 1, {bios::kDel, bios::kEnter}, 28, "ac", 1, keys::kEnter},  // Del
        {"abc", 3, {bios::kDel, bios::kUp}, 28, "abc", 3, keys::kUp},  // Del after the end, Up ends
        {"abc", 3, {bios::kHome, 'x', bios::kDown}, 28, "xbc", 1, keys::kDown},  // Home, replace
        {"abc", 0, {bios::kEnd, 'x', bios::kEnter}, 28, "abx", 3, keys::kEnter},  // End is on the last character
        {"abc", 0, {bios::kLeft, bios::kRight, bios::kRight, bios::kEnter}, 28, "abc", 2, keys::kEnter},  // Left stops, Right moves
        {"abc", 3, {'d', 'e', bios::kEnter}, 5, "abcde", 5, keys::kEnter},  // append up to the length
        {"abcde", 5, {'f', bios::kEnter}, 5, "abcde", 5, keys::kEnter},  // full: no append
        {"abcde", 4, {'X', 'Y', bios::kEnter}, 5, "abcdY", 4, keys::kEnter},  // last of a full text: stays
        {"abc", 1, {bios::kEsc}, 28, "", 0, keys::kEsc},  // Esc empties
        {"ab", 2, {bios::kF1, bios::kPgUp, bios::kEnter}, 28, "ab", 2, keys::kEnter},  // F1, PgUp: no characters
        {"", 0, {bios::kEnd, 0x84, bios::kEnter}, 28, "\x84", 1, keys::kEnter},  // End in an empty field
        {"abc", 9, {bios::kEnter}, 28, "abc", 3, keys::kEnter},  // cursor clamped to the text
    };
    for (const auto& c : cases) {
        FakeKeys keys;
        keys.keys.assign(c.keys.begin(), c.keys.end());
        backend::install(&keys);
        char text[32] = {};
        std::strcpy(text, c.start);
        int16_t cursor = c.cursor;
        int end = editline(20, 20, text, "", c.maxlen, cursor, BLUE, RED, LIGHTGRAY);
        EXPECT_STREQ(text, c.want) << c.start;
        EXPECT_EQ(cursor, c.wantcursor) << c.start;
        EXPECT_EQ(end, c.end) << c.start;
    }
    backend::install(nullptr);
}

TEST(StartGraphics, WorkBufferSizes) {
    EXPECT_EQ(kit::workbuffersize(kit::Program::vodim, 400000), 20000u);
    EXPECT_EQ(kit::workbuffersize(kit::Program::lador, 400000), 30000u);
    EXPECT_EQ(kit::workbuffersize(kit::Program::lador, 60000), 30000u);
    EXPECT_EQ(kit::workbuffersize(kit::Program::lador, 20000), 19000u);
    EXPECT_EQ(kit::workbuffersize(kit::Program::lador, 500), 30000u);
}

// A screen that cannot be opened (no display, or a window without a renderer):
// every program's graphics start-up gives the adapter's error line and ends
// with exit code 1, and a second try fails the same way.
TEST(StartGraphics, NoScreenGivesTheAdapterErrorAndExitCode1) {
    struct NoScreen : FakeKeys {
        int tries = 0;
        bool openscreen() override {
            ++tries;
            return false;
        }
    } noscreen;
    backend::install(&noscreen);
    static kit::Program program;
    for (kit::Program p : {kit::Program::vodim, kit::Program::lador, kit::Program::grafen, kit::Program::itogan}) {
        program = p;
        for (int attempt = 0; attempt < 2; ++attempt) {
            resetgraphics();
            testing::internal::CaptureStderr();
            int code = platform::callprogram(
                [](int, char**) {
                    startgraphics(program);
                    ADD_FAILURE() << "the start-up went on without a screen";
                    return 0;
                },
                0, nullptr);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(code, 1);
            EXPECT_EQ(err, " Ошибка при работе с графическим адаптером\t: Graphics hardware not detected\n");
            EXPECT_FALSE(ingraphicsmode());
        }
    }
    EXPECT_GE(noscreen.tries, 8);
    backend::install(nullptr);
}
