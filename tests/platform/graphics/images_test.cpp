// Image save and restore: the block format, the put operations and clipping.
#include <vector>

#include "tests/platform/graphics/screen.h"

namespace {

using Images = Screen;

// A picture with every colour on odd positions, so misplaced bits show.
void paintsource() {
    // The x * y term makes the step between neighbours vary from row to row, so a shifted block is
    // unlikely to match by luck. Block pixel (5, 5) gets 35 + 15 + 25 = 75, and 75 & 15 = 11.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) putpixel(3 + x, 7 + y, (x * 7 + y * 3 + x * y) & 15);
}

std::vector<uint8_t> save(int l, int t, int r, int b) {
    // The buffer gets its length first, because getimage is given a bare pointer and no size. Both
    // corners belong to the block.
    std::vector<uint8_t> block(imagesize(l, t, r, b));
    getimage(l, t, r, b, block.data());
    return block;
}

TEST_F(Images, BlockHoldsHeaderAndFourPlanesPerRow) {
    EXPECT_EQ(imagesize(0, 0, 639, 149), 6u + 150 * 4 * 80);
    // Sixteen pixels need 2 bytes a plane, although x = 10 to 25 touches three bytes of the
    // screen. A seventeenth pixel rounds up to 3.
    EXPECT_EQ(imagesize(10, 10, 25, 25), 6u + 16 * 4 * 2);
    EXPECT_EQ(imagesize(10, 10, 26, 10), 6u + 1 * 4 * 3);
    EXPECT_EQ(imagesize(26, 10, 10, 10), imagesize(10, 10, 26, 10));

    putpixel(8, 0, BLUE);       // plane 0
    putpixel(9, 1, LIGHTRED);   // planes 2 and 3
    const std::vector<uint8_t> b = save(8, 0, 20, 1);
    EXPECT_EQ(b[0] | b[1] << 8, 12);  // width - 1
    EXPECT_EQ(b[2] | b[3] << 8, 1);   // height - 1
    // Columns 8 to 20 are 13 pixels, hence 2 bytes per plane. Pixel data starts at byte 4, after
    // the two sizes, so row 1 begins at 4 + 4 * 2 = 12.
    const int rb = 2;
    const uint8_t* row0 = &b[4];
    const uint8_t* row1 = &b[4 + 4 * rb];
    // The leftmost pixel of the block sits in bit 7; the second one, on row 1, gives 0x40.
    EXPECT_EQ(row0[0 * rb], 0x80);
    EXPECT_EQ(row0[1 * rb] | row0[2 * rb] | row0[3 * rb], 0);
    EXPECT_EQ(row1[0 * rb] | row1[1 * rb], 0);
    EXPECT_EQ(row1[2 * rb], 0x40);
    EXPECT_EQ(row1[3 * rb], 0x40);
}

TEST_F(Images, RoundTripToAnyAlignmentAndPage) {
    paintsource();
    const std::vector<uint8_t> block = save(3, 7, 42, 46);
    struct {
        int x, y, page;
    } places[] = {{101, 200, 0}, {96, 10, 0}, {3, 7, 1}, {250, 300, 1}, {599, 0, 0}};
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " page " << p.page);
        setactivepage(p.page);
        setfillstyle(SOLID_FILL, WHITE);
        // White sets all four planes, so the copy has to clear bits as well as set them. At x =
        // 599 the block ends at 638, and column 639 is still there as its right neighbour.
        bar(p.x - 2, p.y, p.x + 41, p.y + 39);
        putimage(p.x, p.y, block.data(), COPY_PUT);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(px(p.x + x, p.y + y, p.page), px(3 + x, 7 + y, 0)) << x << "," << y;
        // Neighbours of the block keep their colour.
        EXPECT_EQ(px(p.x - 1, p.y, p.page), WHITE);
        EXPECT_EQ(px(p.x + 40, p.y + 39, p.page), WHITE);
        setactivepage(0);
    }
}

TEST_F(Images, XorTwiceRestoresAndTheLogicalOpsCombinePlanes) {
    paintsource();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(200, 100, 260, 160);
    const std::vector<uint8_t> block = save(3, 7, 42, 46);
    const std::vector<uint8_t> before = save(205, 110, 250, 155);
    putimage(205, 111, block.data(), XOR_PUT);
    // A put that did nothing would also pass the restore check below, so the first XOR has to
    // change the picture.
    EXPECT_NE(save(205, 110, 250, 155), before);
    putimage(205, 111, block.data(), XOR_PUT);
    EXPECT_EQ(save(205, 110, 250, 155), before);

    struct {
        int op;
        int (*expect)(int d, int s);
    } ops[] = {
        {COPY_PUT, [](int, int s) { return s; }},
        {XOR_PUT, [](int d, int s) { return d ^ s; }},
        {OR_PUT, [](int d, int s) { return d | s; }},
        {AND_PUT, [](int d, int s) { return d & s; }},
        {NOT_PUT, [](int, int s) { return ~s & 15; }},
    };
    for (const auto& o : ops) {
        SCOPED_TRACE(o.op);
        // Each operation starts from fresh LIGHTGRAY, which is 7: planes 0 to 2 set and plane 3
        // clear, so both kinds of destination bit are met.
        bar(200, 100, 260, 160);
        putimage(205, 111, block.data(), o.op);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(px(205 + x, 111 + y), o.expect(LIGHTGRAY, px(3 + x, 7 + y)));
        EXPECT_EQ(px(204, 111), LIGHTGRAY);
        EXPECT_EQ(px(245, 111), LIGHTGRAY);
    }
}

TEST_F(Images, MaskAndArrowMakeAPointer) {
    // The cab's mouse pointer: an AND mask that clears the arrow's pixels, then the
    // arrow ORed in; the background shows through elsewhere.
    setactivepage(1);
    setfillstyle(SOLID_FILL, WHITE);
    // Mask and arrow are built on page 1, which keeps page 0 free of ink that the final count of
    // yellow would pick up.
    bar(0, 0, 15, 15);
    setfillstyle(SOLID_FILL, BLACK);
    bar(2, 2, 5, 12);  // mask: black where the arrow is
    setfillstyle(SOLID_FILL, BLACK);
    bar(16, 0, 31, 15);
    setfillstyle(SOLID_FILL, MAGENTA);
    bar(18, 2, 21, 12);  // arrow: magenta on black
    const std::vector<uint8_t> mask = save(0, 0, 15, 15);
    const std::vector<uint8_t> arrow = save(16, 0, 31, 15);
    setactivepage(0);
    setfillstyle(SOLID_FILL, YELLOW);
    bar(300, 200, 340, 240);
    const std::vector<uint8_t> under = save(305, 203, 320, 218);
    putimage(305, 203, mask.data(), AND_PUT);
    putimage(305, 203, arrow.data(), OR_PUT);
    // Offset (3, 3) lies in the arrow: AND with black gives 0, then OR gives magenta. Offsets (1,
    // 1) and (15, 15) meet white, then black, and stay yellow.
    EXPECT_EQ(px(308, 206), MAGENTA);
    EXPECT_EQ(px(306, 204), YELLOW);
    EXPECT_EQ(px(320, 218), YELLOW);
    putimage(305, 203, under.data(), COPY_PUT);
    EXPECT_EQ(count(YELLOW), 41 * 41);
}

TEST_F(Images, PutimageClipsPixelByPixel) {
    paintsource();
    const std::vector<uint8_t> block = save(3, 7, 42, 46);
    cleardevice();
    putimage(620, 330, block.data(), COPY_PUT);  // off the right and the bottom
    EXPECT_GE(inked().x1, 620);                  // nothing wraps onto the next row
    EXPECT_GE(inked().y1, 330);
    // Block pixel (19, 19) lands here: 133 + 57 + 361 = 551, and 551 & 15 = 7.
    EXPECT_EQ(px(639, 349), ((19 * 7 + 19 * 3 + 19 * 19) & 15));
    cleardevice();
    putimage(-17, -9, block.data(), COPY_PUT);
    // Block pixel (17, 9) lands on (0, 0), which leaves 40 - 17 = 23 columns and 40 - 9 = 31 rows.
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(px(x, y), ((x + 17) * 7 + (y + 9) * 3 + (x + 17) * (y + 9)) & 15);

    // In a clipping viewport only the viewport changes, at viewport coordinates.
    cleardevice();
    setviewport(100, 100, 119, 109, 1);
    putimage(-5, -5, block.data(), COPY_PUT);
    const Box bb = inked();
    EXPECT_GE(bb.x1, 100);
    EXPECT_GE(bb.y1, 100);
    EXPECT_LE(bb.x2, 119);
    EXPECT_LE(bb.y2, 109);
    EXPECT_EQ(px(100, 100), ((5 * 7 + 5 * 3 + 25) & 15));
}

TEST_F(Images, GetimageReadsInViewportCoordinatesAndZeroOffTheScreen) {
    putpixel(110, 120, CYAN);
    setviewport(100, 100, 200, 200, 1);
    const std::vector<uint8_t> b = save(10, 20, 10, 20);
    setviewport(0, 0, 639, 349, 1);
    putimage(0, 0, b.data(), COPY_PUT);
    EXPECT_EQ(px(0, 0), CYAN);

    bar(0, 0, 639, 349);
    // The block is 16 by 7 pixels, and screen pixel (0, 0) is its pixel (8, 3). Put at (8, 3),
    // that one arrives at (16, 6).
    const std::vector<uint8_t> off = save(-8, -3, 7, 3);
    cleardevice();
    putimage(8, 3, off.data(), COPY_PUT);
    EXPECT_EQ(px(8, 3), 0);     // was off the screen
    EXPECT_EQ(px(15, 5), 0);
    EXPECT_EQ(px(16, 6), WHITE);  // was (0, 0)
    EXPECT_EQ(px(23, 9), WHITE);
}

}  // namespace
