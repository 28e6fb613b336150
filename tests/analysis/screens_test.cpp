// itogan's screens in their colours: the analysis screen with its running count,
// the short report's colours, and a profile the simulator refuses shown in the
// simulator's words with exit code 255.
#include <gtest/gtest.h>

#include <string>

#include "analysis/screens.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/render.h"
#include "tests/results/trips.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

namespace {

// The character and attribute of a screen cell, 1-based as the console counts.
unsigned char ch(int col, int row) { return console::cells[row - 1][col - 1] & 0xFF; }
// Each cell is one word with the attribute in its high byte and the character in its low byte, so
// the shift leaves the colour alone.
unsigned char attr(int col, int row) { return console::cells[row - 1][col - 1] >> 8; }
// Gives a row as 80 bytes in the console's code page, one per column, so a position found in it is
// the screen column less one.
std::string row(int r) {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(ch(c, r));
    return s;
}

// The high digit is the background and the low digit the text colour: 0x12 is green (2) on blue
// (1). The frame and the white text share 0x1F.
constexpr unsigned char kFrame = 0x1F, kGreenOnBlue = 0x12, kGreyOnBlue = 0x17, kWhiteOnBlue = 0x1F;

TEST(Screens, AnalysisScreenWithItsCount) {
    testsupport::withscript("", [] {
        display::settext();
        itogan::analysisscreen();
        itogan::showcount(29999);
    });
    // Writing the last cell of the last row could scroll the screen and lose this corner. The cast
    // is needed because a plain char above 127 may be negative, while ch() returns 0 to 255.
    EXPECT_EQ(ch(1, 1), static_cast<unsigned char>("╔"_cp[0])) << "nothing scrolled";
    EXPECT_EQ(ch(80, 25), static_cast<unsigned char>("╝"_cp[0])) << "the last cell holds its corner";
    EXPECT_EQ(attr(80, 25), kFrame);
    EXPECT_EQ(ch(1, 3), static_cast<unsigned char>("╟"_cp[0]));
    EXPECT_EQ(ch(80, 23), static_cast<unsigned char>("╢"_cp[0]));
    const struct {
        int row;
        std::string text;
        unsigned char attribute;
    } lines[] = {
        {2, "ВЕРАНТ. 1990"_cp, kGreenOnBlue},
        {8, "С П Р А В К А   О   П О Е З Д К Е"_cp, kGreenOnBlue},
        {12, " А Н А Л И З "_cp, kWhiteOnBlue},
        {14, " 29999", kWhiteOnBlue},
        {16, " з а п и с и "_cp, kWhiteOnBlue},
        {24, "НОРДАВ"_cp, kGreenOnBlue},
    };
    // A missing text ends the test before its position is used. The attribute is checked at the
    // first character of the text only.
    for (const auto& l : lines) {
        const std::size_t at = row(l.row).find(l.text);
        ASSERT_NE(at, std::string::npos) << "row " << l.row;
        EXPECT_EQ(attr(static_cast<int>(at) + 1, l.row), l.attribute) << "row " << l.row;
    }
    EXPECT_EQ(row(14).find(" 29999"), 35u) << "the count from column 36";
}

TEST(Screens, ShortReportColours) {
    testsupport::TempDir dir;
    trips::Trip t;
    t.add({.x = 1000, .kmh = 30});
    trips::put(t, *trips::line());
    ASSERT_EQ(testsupport::runheadless("itogan", "1 Esc\n"), 0);
    EXPECT_EQ(console::cursortype, _NOCURSOR) << "the cursor stays hidden";
    const struct {
        int col, row;
        unsigned char attribute;
        const char* what;
    } cells[] = {
        {1, 1, kFrame, "the frame"},
        {80, 24, kFrame, "its lower-right corner"},
        {5, 3, kGreyOnBlue, "the name"},
        {7, 5, kGreyOnBlue, "the trip's times"},
        {27, 7, kGreenOnBlue, "the heading"},
        {2, 9, kWhiteOnBlue, "item 1"},
        {6, 21, kWhiteOnBlue, "the compressive force"},
        {20, 25, kWhiteOnBlue, "the key line"},
        {1, 25, kWhiteOnBlue, "the key line's row"},
    };
    // The cells are read after itogan has returned, so these are the colours it left on the
    // screen.
    for (const auto& c : cells) EXPECT_EQ(attr(c.col, c.row), c.attribute) << c.what;
    EXPECT_EQ(ch(5, 3), static_cast<unsigned char>("И"_cp[0]));
}

TEST(Screens, AProfileTheSimulatorRefusesEndsWith255InItsWords) {
    testsupport::TempDir dir;
    trips::Trip t;
    auto p = trips::line();
    testsupport::writefile("train.dat", t.bytes());
    std::vector<unsigned char> bytes = files::profilebytes(*p);
    // The count is stored low byte first: 0xF5 + 0x01 * 256 = 245 + 256 = 501, one above the
    // largest number the message allows.
    bytes[files::kProfileCountsAt + 8] = 0xF5, bytes[files::kProfileCountsAt + 9] = 0x01;  // 501 limits
    testsupport::writefile("trprof.001", bytes);
    ASSERT_EQ(testsupport::runheadless("itogan", "1 Enter\n"), 255);
    const std::string message = "Профиль неверен : число ограничений скорости должно быть от 0 до 500."_cp;
    const std::string top = row(1);
    // 80 - 69 leaves 11 blanks, six on the left and five on the right; find() counts from 0, so
    // column 7 is position 6.
    EXPECT_EQ(top.find(message), 6u) << "its 69 characters centred from column 7 of the first row";
}

}  // namespace
