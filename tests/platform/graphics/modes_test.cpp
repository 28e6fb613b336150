// Start-up, modes, the default drawing state, pages and the palette.
#include "platform/display.h"
#include "tests/platform/graphics/screen.h"

namespace {

using Modes = Screen;

// Shared by the tests of initgraph and setgraphmode, which call it after disturb to show that both
// reset the same state.
void expectdefaults() {
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.bottom, 349);
    EXPECT_NE(vp.clip, 0);
    EXPECT_EQ(getcolor(), WHITE);
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, SOLID_FILL);
    EXPECT_EQ(fs.color, WHITE);
    linesettingstype ls;
    getlinesettings(&ls);
    EXPECT_EQ(ls.linestyle, SOLID_LINE);
    EXPECT_EQ(ls.thickness, NORM_WIDTH);
    textsettingstype ts;
    gettextsettings(&ts);
    EXPECT_EQ(ts.font, DEFAULT_FONT);
    EXPECT_EQ(ts.direction, HORIZ_DIR);
    EXPECT_EQ(ts.horiz, LEFT_TEXT);
    EXPECT_EQ(ts.vert, TOP_TEXT);
    EXPECT_EQ(getactivepage(), 0);
    EXPECT_EQ(vram::visualpage, 0);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    // Entries 6 and 12 have EGA numbers that differ from their index. disturb overwrites entry 12,
    // so 60 here means the palette was really reloaded.
    EXPECT_EQ(vram::palette[6], 20);
    EXPECT_EQ(vram::palette[12], 60);
}

// Leaves every piece of state away from its default, with ink on both pages.
void disturb() {
    // Both bars come before the viewport and fill changes, so they land in the screen's corner in
    // the default colour.
    setactivepage(1);
    bar(0, 0, 10, 10);
    setactivepage(0);
    bar(0, 0, 10, 10);
    setvisualpage(1);
    setviewport(10, 10, 100, 100, 0);
    moveto(5, 7);
    setcolor(RED);
    setfillstyle(HATCH_FILL, BLUE);
    setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
    settextstyle(SMALL_FONT, VERT_DIR, 7);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    setpalette(12, 36);
    // The active page is left at 1, so a reset also has to bring drawing back to page 0.
    setactivepage(1);
}

TEST_F(Modes, InitgraphStartsFromTheDefaultsWithBothPagesClear) {
    // The fixture has already called initgraph, so this first check sees a fresh start; the one
    // further down sees a second start over a disturbed session.
    expectdefaults();
    EXPECT_TRUE(ingraphicsmode());
    EXPECT_EQ(getgraphmode(), EGAHI);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 349);
    EXPECT_EQ(getmaxcolor(), 15);
    int xasp, yasp;
    getaspectratio(&xasp, &yasp);
    // The ratio 7750 to 10000 means that pixels are taller than they are wide: a length takes
    // 0.775 times as many rows as columns.
    EXPECT_EQ(xasp, 7750);
    EXPECT_EQ(yasp, 10000);

    disturb();
    int driver = DETECT, mode = 0;
    // With DETECT, initgraph picks the hardware itself and writes its choice back through both
    // pointers, replacing the 0 passed as mode. There is no closegraph before it.
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, EGA);
    EXPECT_EQ(mode, EGAHI);
    expectdefaults();
    EXPECT_TRUE(inked(0).empty());
    EXPECT_TRUE(inked(1).empty());
}

TEST_F(Modes, SetgraphmodeClearsAndResetsLikeInitgraph) {
    disturb();
    // Setting the mode that is already active still counts as a full restart: state goes back to
    // the defaults and both pages are wiped.
    setgraphmode(getgraphmode());
    EXPECT_EQ(graphresult(), grOk);
    expectdefaults();
    EXPECT_TRUE(inked(0).empty());
    EXPECT_TRUE(inked(1).empty());
    EXPECT_EQ(display::mode(), display::Mode::graphics);
}

TEST_F(Modes, ClosegraphLeavesGraphicsOnceAndRestorecrtmodeCanComeBack) {
    // restorecrtmode just switches the display to text. The driver stays installed, which is why
    // setgraphmode can return to graphics without another initgraph.
    restorecrtmode();
    EXPECT_FALSE(ingraphicsmode());
    EXPECT_EQ(display::mode(), display::Mode::text);
    EXPECT_EQ(getgraphmode(), EGAHI);  // still installed
    setgraphmode(EGAHI);
    EXPECT_TRUE(ingraphicsmode());
    EXPECT_EQ(display::mode(), display::Mode::graphics);

    closegraph();
    EXPECT_FALSE(ingraphicsmode());
    EXPECT_EQ(display::mode(), display::Mode::text);
    // Not installed any more: the mode calls report it and closegraph does nothing.
    EXPECT_EQ(getgraphmode(), grNoInitGraph);
    EXPECT_EQ(graphresult(), grNoInitGraph);
    setgraphmode(EGAHI);
    EXPECT_EQ(graphresult(), grNoInitGraph);
    EXPECT_EQ(display::mode(), display::Mode::text);
    // The check of setgraphmode has read and cleared the last error, so grOk here shows that a
    // second closegraph records none of its own.
    closegraph();
    EXPECT_EQ(graphresult(), grOk);
}

TEST(ModesWithoutFixture, BadDriverOrModeIsReportedThroughDriverAndResult) {
    // No fixture has entered graphics here, and a reset puts the library in the state from which a
    // failed initgraph must not move it.
    resetgraphics();
    EXPECT_FALSE(ingraphicsmode());
    struct Case {
        int driver, mode, expected;
    } cases[] = {{9, 2, grInvalidDriver}, {EGA, EGALO, grInvalidMode}, {EGA, 7, grInvalidMode}};
    for (const Case& c : cases) {
        // Copies are needed because initgraph writes its error code into the driver variable, and
        // the expected value is read from the case afterwards.
        int d = c.driver, m = c.mode;
        initgraph(&d, &m, "");
        EXPECT_EQ(d, c.expected);
        EXPECT_EQ(graphresult(), c.expected);
        EXPECT_EQ(graphresult(), grOk);  // reading the result clears it
        EXPECT_FALSE(ingraphicsmode());
    }
    // Registering a driver or a font works outside graphics mode too; a negative result would be
    // an error code.
    EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
    EXPECT_GE(registerbgifont(small_font), 0);
}

TEST(ModesWithoutFixture, ErrorTextsNameTheFault) {
    EXPECT_STREQ(grapherrormsg(grOk), "No error");
    EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
    EXPECT_STREQ(grapherrormsg(grInvalidMode), "Invalid graphics mode for selected driver");
    EXPECT_STREQ(grapherrormsg(grFileNotFound), "Device driver file not found");
    // Unknown codes on either side of zero still yield a string, so a caller can print the result
    // without checking for null.
    EXPECT_NE(grapherrormsg(-77), nullptr);
    EXPECT_NE(grapherrormsg(12345), nullptr);
}

TEST_F(Modes, InvalidSettingsAreRefusedAndKeepTheOldOnes) {
    // A small valid viewport comes first: if a refused call fell back to the full screen, the old
    // values would be gone and the check below would notice.
    setviewport(10, 10, 20, 20, 1);
    // Each case breaks one rule: a negative left, a right of 640, a bottom of 350, left beyond
    // right, top beyond bottom.
    struct {
        int l, t, r, b;
    } bad[] = {{-1, 0, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 350}, {20, 0, 10, 10}, {0, 20, 10, 10}};
    for (const auto& v : bad) {
        setviewport(v.l, v.t, v.r, v.b, 1);
        // Reading the result clears it, so an error seen here belongs to this call and not to the
        // case before.
        EXPECT_EQ(graphresult(), grError);
    }
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 10);
    EXPECT_EQ(vp.bottom, 20);

    setlinestyle(7, 0, NORM_WIDTH);
    EXPECT_EQ(graphresult(), grError);
    // The style is valid and the width is not. The whole call must be refused, so the style read
    // back below is SOLID_LINE and not DOTTED_LINE.
    setlinestyle(DOTTED_LINE, 0, 2);
    EXPECT_EQ(graphresult(), grError);
    setfillstyle(13, RED);
    EXPECT_EQ(graphresult(), grError);
    // Palette entries run from 0 to 15 and EGA colour numbers from 0 to 63; this call and the next
    // go one past either range.
    setpalette(16, 1);
    EXPECT_EQ(graphresult(), grError);
    setpalette(3, 64);
    EXPECT_EQ(graphresult(), grError);
    setactivepage(2);
    EXPECT_EQ(graphresult(), grError);
    EXPECT_EQ(getactivepage(), 0);
    settextjustify(3, 0);
    EXPECT_EQ(graphresult(), grError);

    linesettingstype ls;
    getlinesettings(&ls);
    EXPECT_EQ(ls.linestyle, SOLID_LINE);
    EXPECT_EQ(ls.thickness, NORM_WIDTH);
    fillsettingstype fs;
    getfillsettings(&fs);
    EXPECT_EQ(fs.pattern, SOLID_FILL);
    EXPECT_EQ(vram::palette[3], 3);
}

TEST_F(Modes, DrawingGoesToTheActivePageOnly) {
    setactivepage(1);
    bar(0, 0, 639, 349);
    line(0, 0, 639, 349);
    circle(320, 175, 100);
    outtextxy(10, 10, "HI");
    EXPECT_TRUE(inked(0).empty());
    // The line, circle and text are white on a page already painted white, so the count stays at
    // 640 * 350 = 224000.
    EXPECT_EQ(count(WHITE, 1), 640 * 350);
    EXPECT_EQ(getpixel(5, 5), unsigned{WHITE});

    setactivepage(0);
    EXPECT_EQ(getpixel(5, 5), 0u);  // getpixel reads the active page
    putpixel(3, 4, RED);
    EXPECT_EQ(px(3, 4, 0), RED);
    EXPECT_EQ(px(3, 4, 1), WHITE);

    setactivepage(1);
    cleardevice();  // clears only the active page
    EXPECT_TRUE(inked(1).empty());
    EXPECT_EQ(px(3, 4, 0), RED);

    // Showing a page and drawing on it are separate settings: this call leaves the active page as
    // it was.
    setvisualpage(1);
    EXPECT_EQ(vram::visualpage, 1);
    EXPECT_EQ(getactivepage(), 1);
}

TEST(Palette, EgaColourNumbersGiveTheirScreenColours) {
    // Bits 0 to 2 add blue, green and red at 0xAA, and bits 3 to 5 add the same three at 0x55. So
    // 57 = 56 + 1 is grey 0x555555 plus blue 0x0000AA, giving 0x5555FF.
    struct {
        int ega;
        uint32_t rgb;
    } cases[] = {
        {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},  {7, 0xAAAAAA},
        {20, 0xAA5500},  // brown: red 2/3 with green 1/3
        {36, 0xFF0000},  // pure bright red
        {56, 0x555555},  {57, 0x5555FF}, {62, 0xFFFF55}, {63, 0xFFFFFF}, {8, 0x000055},
        {16, 0x005500},  {32, 0x550000},
    };
    for (const auto& c : cases) EXPECT_EQ(vram::egargb(c.ega), c.rgb) << "EGA colour " << c.ega;
}

TEST_F(Modes, PaletteAndBackgroundChangeOnlyTheirEntries) {
    setpalette(12, 36);
    EXPECT_EQ(vram::palette[12], 36);
    setbkcolor(BLUE);
    EXPECT_EQ(vram::palette[0], 1);
    setbkcolor(BLACK);
    EXPECT_EQ(vram::palette[0], 0);
    // The background call takes a colour index and stores that colour's default EGA number in
    // entry 0: YELLOW is 14, and 14 maps to 62.
    setbkcolor(YELLOW);
    EXPECT_EQ(vram::palette[0], 62);
    // Entry 12 still holds 36 from the first call, so the comparison shows that the reset covers
    // more than the background.
    vram::resetpalette();
    const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    EXPECT_EQ(0, std::memcmp(vram::palette, expected, 16));
}

}  // namespace
