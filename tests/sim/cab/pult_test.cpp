// The console picture pult.pcc against the places the console draws at: closed
// lamps and valve fields, readout fields under their bars, dial faces bare
// wherever a needle can reach.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/kit.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/pcx.h"
#include "platform/vram.h"
#include "sim/cab/console.h"
#include "tools/pult/layout.h"

using namespace vodim;

namespace {

class Picture : public ::testing::Test {
protected:
    void SetUp() override {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here)) cwd = here;
        ASSERT_EQ(chdir(BINARY_DIR "/assets"), 0);
        headless::configure({});
        backend::install(&headless::instance());
        startgraphics(kit::Program::vodim);
        ASSERT_TRUE(pcx::read("pult.pcc", pic));
        ASSERT_EQ(pcx::showfile("pult.pcc", 0, kConsoleTop, 0), 0);
    }
    void TearDown() override {
        resetconsole();
        if (!cwd.empty()) (void)chdir(cwd.c_str());
    }
    // The picture's pixel at a screen place.
    int at(int x, int y) const { return pic.pixels[static_cast<size_t>(y - kConsoleTop) * pic.width + x]; }

    // Floods from (x, y) up to the border; gives the pixels changed inside the
    // area, and fails for any changed outside it.
    int flood(int x, int y, int border, const pult::Box& area) {
        setfillstyle(SOLID_FILL, LIGHTMAGENTA);
        floodfill(x, y, border);
        int inside = 0;
        for (int yy = kConsoleTop; yy < kConsoleTop + kConsoleRows; ++yy)
            for (int xx = 0; xx < vram::kWidth; ++xx)
                if (vram::getpixel(0, xx, yy) != at(xx, yy)) {
                    if (area.contains(xx, yy))
                        ++inside;
                    else
                        ADD_FAILURE() << "the fill from " << x << "," << y << " ran out to " << xx << "," << yy;
                }
        pcx::showfile("pult.pcc", 0, kConsoleTop, 0);
        return inside;
    }

    pcx::Picture pic;
    std::string cwd;
};

TEST_F(Picture, IsTheConsolesRows) {
    EXPECT_EQ(pic.width, 640);
    EXPECT_EQ(pic.height, kConsoleRows);
    for (uint8_t c : pic.pixels) ASSERT_LT(c, 16);
}

// Every lamp is closed in its border colour around its fill point.
TEST_F(Picture, LampsAreClosed) {
    for (int l = 0; l < kLamps; ++l) {
        SCOPED_TRACE(l);
        const LampPlace& p = kLampPlaces[l];
        EXPECT_GT(flood(p.x, p.y, p.border, pult::kLampShapes[l].area()), 20);
    }
    SCOPED_TRACE("cab signal");
    EXPECT_GT(flood(kSignalX, kSignalFillY, BLACK, pult::kSignalShape.area()), 150);
}

// Every valve position has its label field, closed in colour 7 around its fill
// point, which lies on no stroke of the label.
TEST_F(Picture, ValveFieldsAreClosed) {
    struct Valve {
        const ValvePlace& place;
        const pult::Box* fields;
    } valves[] = {{kDriverValvePlace, pult::kDriverFields}, {kDirectValvePlace, pult::kDirectFields}};
    for (const Valve& v : valves)
        for (int p = 0; p < 6; ++p) {
            SCOPED_TRACE(std::to_string(v.place.hub_y) + " position " + std::to_string(p + 1));
            const pult::Box& f = v.fields[p];
            ASSERT_TRUE(f.contains(v.place.field[p][0], v.place.field[p][1]));
            // The area restored from page 1 holds the whole field.
            EXPECT_GE(f.x1, v.place.first_col * 8);
            EXPECT_LE(f.x2, v.place.last_col * 8 + 7);
            EXPECT_GE(f.y1, v.place.first_row);
            EXPECT_LE(f.y2, v.place.last_row);
            EXPECT_GT(flood(v.place.field[p][0], v.place.field[p][1], kValveFieldBorder, f), 60);
        }
}

// Each position's numeral stands wholly inside its field, clear of the frame
// by a black row and column, so that it reads whole and the fill from the
// field's fill point lights every part of the field around it.
TEST_F(Picture, ValveNumeralsStandClearInsideTheirFields) {
    struct Valve {
        const ValvePlace& place;
        const pult::Box* fields;
    } valves[] = {{kDriverValvePlace, pult::kDriverFields}, {kDirectValvePlace, pult::kDirectFields}};
    for (const Valve& v : valves)
        for (int p = 0; p < 6; ++p) {
            SCOPED_TRACE(std::to_string(v.place.hub_y) + " position " + std::to_string(p + 1));
            const pult::Box& f = v.fields[p];
            int ink = 0;
            for (int y = f.y1 + 1; y <= f.y2 - 1; ++y)
                for (int x = f.x1 + 1; x <= f.x2 - 1; ++x) {
                    const bool ring = x == f.x1 + 1 || x == f.x2 - 1 || y == f.y1 + 1 || y == f.y2 - 1;
                    if (ring)
                        EXPECT_EQ(at(x, y), BLACK) << "the numeral touches its frame at " << x << "," << y;
                    else
                        ink += at(x, y) == kValveFieldBorder;
                }
            EXPECT_GE(ink, 5 * (p % 3 + 1));
            setfillstyle(SOLID_FILL, LIGHTMAGENTA);
            floodfill(v.place.field[p][0], v.place.field[p][1], kValveFieldBorder);
            for (int y = f.y1 + 1; y <= f.y2 - 1; ++y)
                for (int x = f.x1 + 1; x <= f.x2 - 1; ++x)
                    EXPECT_NE(vram::getpixel(0, x, y), BLACK) << "left dark at " << x << "," << y;
            pcx::showfile("pult.pcc", 0, kConsoleTop, 0);
        }
}

// Under each readout's bar the picture is the bar's own colour, so that erasing
// a readout never paints over anything else.
TEST_F(Picture, ReadoutFieldsLieUnderTheirBars) {
    struct Field {
        const char* what;
        int x1, y1, x2, y2, fill;
    };
    std::vector<Field> fields;
    for (int r = 0; r < kReadouts; ++r) {
        const ReadoutPlace& p = kReadoutPlaces[r];
        fields.push_back({"readout", p.x1, p.y1, p.x2, p.y2, p.fill});
        // The text's capitals too, where they stand above the bar.
        fields.push_back({"readout text", p.x, p.y, p.x + 12, p.y + 6, p.fill});
    }
    for (const TextPlace* t : {&kForcePlace, &kKmPlace, &kMetrePlace, &kClockPlace})
        fields.push_back({"text field", t->x1, t->y1, t->x2, t->y2, t->fill});
    for (const Field& f : fields)
        for (int y = f.y1; y <= f.y2; ++y)
            for (int x = f.x1; x <= f.x2; ++x) ASSERT_EQ(at(x, y), f.fill) << f.what << " at " << x << "," << y;
}

// A needle moved over its whole scale and back leaves the face as it was: the
// old needle is erased in the face colour, so only bare face may lie under it.
TEST_F(Picture, NeedlesSweepBareFaces) {
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(1, 1, 1, 1);
    for (int16_t i = 0; i < kDials; ++i) {
        SCOPED_TRACE(i);
        const DialPlace& p = kDialPlaces[i];
        setdial(i, p.cx, p.cy, kNeedleLength, p.face, kNeedleColour, p.minimum, p.maximum, p.start_degrees,
                p.end_degrees);
        drawneedle(i, p.minimum);
        std::vector<int> before;
        for (int y = p.cy - 30; y <= p.cy + 30; ++y)
            for (int x = p.cx - 40; x <= p.cx + 40; ++x) before.push_back(vram::getpixel(0, x, y));
        for (int k = 0; k <= 600; ++k) drawneedle(i, p.minimum + (p.maximum - p.minimum) * static_cast<float>(k) / 600);
        drawneedle(i, p.minimum);
        size_t n = 0;
        for (int y = p.cy - 30; y <= p.cy + 30; ++y)
            for (int x = p.cx - 40; x <= p.cx + 40; ++x)
                ASSERT_EQ(vram::getpixel(0, x, y), before[n++]) << x << "," << y;
    }
}

}  // namespace

// The generator's record of its dials (pult.layout): no number's or unit's box
// holds a tick of its dial or touches one, and no two boxes of a dial overlap.
TEST(PictureLayout, DialNumbersStandClearOfTheTicks) {
    std::ifstream in(BINARY_DIR "/assets/pult.layout");
    ASSERT_TRUE(in) << "no pult.layout beside pult.pcc";
    struct Label {
        int dial, x1, y1, x2, y2;
        std::string text;
    };
    std::vector<std::pair<int, std::pair<int, int>>> ticks;
    std::vector<Label> labels;
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        std::string kind;
        w >> kind;
        if (kind == "tick") {
            int d, x, y;
            w >> d >> x >> y;
            ticks.push_back({d, {x, y}});
        } else if (kind == "label") {
            Label l;
            w >> l.dial >> l.x1 >> l.y1 >> l.x2 >> l.y2;
            std::getline(w, l.text);
            labels.push_back(l);
        }
    }
    ASSERT_GT(ticks.size(), 100u);
    ASSERT_GE(labels.size(), 50u);  // every dial's numbers and units
    for (const auto& l : labels) {
        for (const auto& [d, p] : ticks) {
            if (d == l.dial) {
                EXPECT_FALSE(p.first >= l.x1 - 1 && p.first <= l.x2 + 1 && p.second >= l.y1 - 1 && p.second <= l.y2 + 1)
                    << "dial " << l.dial << ":" << l.text << " against the tick at " << p.first << "," << p.second;
            }
        }
        for (const auto& o : labels) {
            if (&o != &l && o.dial == l.dial) {
                EXPECT_FALSE(o.x1 <= l.x2 && l.x1 <= o.x2 && o.y1 <= l.y2 && l.y1 <= o.y2)
                    << "dial " << l.dial << ":" << l.text << " over" << o.text;
            }
        }
    }
}
