// The track display's pictures: the profile window and its re-fit, the train
// band and mark, the items below the profile, the scroll by byte columns, and
// the scans that must stay inside the strip.
#include "platform/cp866.h"
#include "tests/sim/cab/cab.h"

namespace cabtest {
namespace {

class Strip : public Cab {
protected:
    // A line of elements (m, ‰) for a train of the given length, with its posts.
    void line(int16_t train_length, std::initializer_list<std::pair<int32_t, float>> elements, int32_t endkm = 30) {
        int n = 0;
        for (const auto& e : elements) {
            length[n] = e.first;
            grade[n] = e.second;
            ++n;
        }
        trackscale(train_length);
        trackbreaks(length, grade, n);
        trackcurves(curvestart, curveend, curveside, curves);
        trackstations(stationat, stationname, stations);
        tracksignals(signalat, signals);
        tracklimits(limitstart, limitend, limitspeed, limits);
        trackposts(0, endkm);
    }
    static int count(int colour, int x1, int y1, int x2, int y2, int page = 1) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += px(x, y, page) == colour;
        return n;
    }
    static Rect boxof(int colour, int x1, int y1, int x2, int y2, int page = 1) {
        Rect b = {INT_MAX, INT_MAX, -1, -1};
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (px(x, y, page) == colour) {
                    b.x1 = std::min(b.x1, x);
                    b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x);
                    b.y2 = std::max(b.y2, y);
                }
        return b;
    }
    // The profile line's row right of the head, where no band lies on it.
    static int row0() {
        for (int y = 94; y >= 0; --y)
            if (px(200, y, 1) == GREEN) return y;
        return -1;
    }
    void go(double metres) {
        train.path_coordinate = metres;
        scrolltrack();
    }

    int32_t length[16] = {};
    float grade[16] = {};
    int32_t curvestart[4] = {}, curveend[4] = {}, curveside[4] = {};
    int curves = 0;
    int32_t stationat[4] = {};
    char stationname[4][kStationNameBytes] = {};
    int stations = 0;
    int32_t signalat[4] = {};
    int signals = 0;
    int32_t limitstart[4] = {}, limitend[4] = {}, limitspeed[4] = {};
    int limits = 0;
};

// The items, each where the strip's layout puts it: 10 m per pixel, the head
// at 1800 m on column 180.
TEST_F(Strip, ItemsStandWhereTheyBelong) {
    stationat[0] = 3050;
    std::snprintf(stationname[0], kStationNameBytes, "%s", "Ольховка"_cp);
    stations = 1;
    signalat[0] = 3550;
    signals = 1;
    limitstart[0] = 4150;
    limitend[0] = 4850;
    limitspeed[0] = 60;
    limits = 1;
    curvestart[0] = 2450;
    curveend[0] = 2950;
    curveside[0] = 1;
    curves = 1;
    line(1800, {{10000, 0}});
    train.path_coordinate = 1800;
    drawtrack();
    ASSERT_EQ(track.L, 0);
    // The station's name is centred on its place, on row 130.
    const Rect name = boxof(LIGHTCYAN, 0, 125, 639, 149);
    EXPECT_LE(std::abs((name.x1 + name.x2) / 2 - 305), 2);
    EXPECT_GE(name.y1, 130);
    // The signal's post at s − 4, rows 110..115, and its two lamps.
    for (int y = 110; y <= 115; ++y) EXPECT_EQ(px(351, y, 1), YELLOW) << y;
    EXPECT_EQ(px(360, 110, 1), YELLOW);
    // The limit's start post and flag to the right, its end's to the left.
    for (int y = 121; y <= 128; ++y) EXPECT_EQ(px(415, y, 1), LIGHTRED) << y;
    EXPECT_EQ(px(423, 123, 1), LIGHTRED);
    EXPECT_EQ(px(477, 123, 1), LIGHTRED);
    EXPECT_GT(count(LIGHTRED, 425, 118, 445, 126), 5);
    EXPECT_GT(count(LIGHTRED, 455, 118, 474, 126), 5);
    // The curve: above the baseline from 250 to 290.
    EXPECT_EQ(px(270, kCurveLeftRow, 1), DARKGRAY);
    EXPECT_EQ(px(245, kCurveBaseRow + 1, 1), BLACK);
    EXPECT_EQ(px(245, kCurveLeftRow + 2, 1), DARKGRAY);
    EXPECT_EQ(px(210, kCurveBaseRow, 1), DARKGRAY);
    EXPECT_EQ(px(330, kCurveBaseRow, 1), DARKGRAY);
    // Kilometre posts: dotted from row 140 up to row 21, the number left of it.
    EXPECT_GT(count(GREEN, 100, 95, 100, 140), 3);
    EXPECT_GT(count(GREEN, 90, 140, 99, 147), 5);
    // Page 0 has the strip with the train mark on it.
    int differ = 0;
    for (int y = 0; y <= 149; ++y)
        for (int x = 0; x < 640; ++x)
            if (px(x, y, 0) != px(x, y, 1)) {
                ++differ;
                EXPECT_TRUE(x >= 171 && x <= 180) << x << "," << y;
            }
    EXPECT_GT(differ, 6);
    EXPECT_GT(count(YELLOW, 176, 0, 180, 100, 0), 3);
    EXPECT_GT(count(LIGHTRED, 171, 0, 175, 100, 0), 3);
}

// The band lies on the profile line from column 0 to the head, 10 rows high;
// the mark sits on its top.
TEST_F(Strip, TrainBandAndMark) {
    line(1800, {{10000, 0}});
    train.path_coordinate = 1800;
    drawtrack();
    const int profile = row0();
    ASSERT_GE(profile, 0);
    for (int x : {2, 90, 179}) {
        EXPECT_EQ(px(x, profile, 1), GREEN) << x;
        EXPECT_EQ(px(x, profile - 5, 1), GREEN) << x;
        EXPECT_EQ(px(x, profile - 12, 1), BLACK) << x;
    }
    EXPECT_EQ(px(200, profile - 5, 1), BLACK);
    // The yellow diamond's bottom point is one row above the band at column 178.
    int top = 0;
    while (px(178, top, 0) != GREEN) ++top;
    EXPECT_EQ(px(178, top - 1, 0), YELLOW);
    EXPECT_EQ(px(180, top - 3, 0), YELLOW);
}

// Gradients under 3 ‰ are drawn level but labelled with their values: the label
// gives the gradients before and after the break point, centred on it at the
// top of the window; 3 ‰ and more are drawn sloping.
TEST_F(Strip, GradientLabelsAndLevelDrawing) {
    struct Case {
        float before, after;
        const char* label;
        bool level;
    } cases[] = {
        {0, 2.5f, "+0.0+2.5", true},
        {-2.9f, 2.9f, "-2.9+2.9", true},
        {0, 3.0f, "+0.0+3.0", false},
        {1.5f, -6.3f, "+1.5-6.3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        resetall();
        // 10 m a pixel, the head at column 180 with L = 0: the break point at column 300.
        line(1800, {{3000, c.before}, {3000, c.after}, {30000, 0}});
        train.path_coordinate = 1800;
        drawtrack();
        // The label: the same pixels as the text drawn alone at its place.
        std::vector<int> label;
        for (int y = 0; y <= 12; ++y)
            for (int x = 200; x <= 400; ++x) label.push_back(px(x, y, 1) == YELLOW);
        setactivepage(1);
        setviewport(0, 0, 639, 94, 1);
        setfillstyle(SOLID_FILL, BLACK);
        bar(0, 0, 639, 20);
        settextstyle(SMALL_FONT, HORIZ_DIR, 4);
        setcolor(YELLOW);
        outtextxy(300 - textwidth(c.label) / 2, -1, c.label);
        setviewport(0, 0, 639, 349, 0);
        setactivepage(0);
        size_t n = 0;
        int inked = 0;
        for (int y = 0; y <= 12; ++y)
            for (int x = 200; x <= 400; ++x) {
                const int want = px(x, y, 1) == YELLOW;
                inked += want;
                ASSERT_EQ(label[n++], want) << x << "," << y;
            }
        EXPECT_GT(inked, 20);
        // The profile line right of the break point: on the same row as before it
        // when drawn level, rising (a smaller row) when not.
        auto lineat = [](int x) {
            for (int y = 21; y <= 94; ++y)
                if (px(x, y, 1) == GREEN) return y;
            return -1;
        };
        if (c.level)
            EXPECT_EQ(lineat(290), lineat(380));
        else
            EXPECT_NE(lineat(290), lineat(380));
    }
}

// A station that lies within 100 pixels of the right edge waits until the strip
// has moved far enough; its name is then drawn centred on its place.
TEST_F(Strip, StationEntersCentredOnceWithinItsMargin) {
    stationat[0] = 5900;  // x 590: R − 49 when drawn, L = 0
    std::snprintf(stationname[0], kStationNameBytes, "%s", "Каменногорск"_cp);
    stations = 1;
    line(1800, {{100000, 0}});
    train.path_coordinate = 1800;
    drawtrack();
    EXPECT_EQ(count(LIGHTCYAN, 0, 125, 639, 149), 0);
    double at = 1800;
    while (track.R - 100 < 590) {
        go(at += 80);
        if (track.R - 100 < 590) {
            EXPECT_EQ(count(LIGHTCYAN, 0, 125, 639, 149), 0) << "R " << track.R;
        }
    }
    const Rect name = boxof(LIGHTCYAN, 0, 125, 639, 149);
    const int place = 590 - track.L;
    EXPECT_LE(std::abs((name.x1 + name.x2 + 1) / 2 - place), 2) << name.x1 << ".." << name.x2 << " around " << place;
    EXPECT_GE(name.y1, 130);
    // And it moves with the strip from then on.
    go(at += 80);
    const Rect moved = boxof(LIGHTCYAN, 0, 125, 639, 149);
    EXPECT_EQ(moved.x1, name.x1 - track.shift);
    EXPECT_EQ(moved.x2, name.x2 - track.shift);
}

// Beyond the last break point the tables end: the line goes on level to the edge.
TEST_F(Strip, BeyondTheLastBreakPointTheLineRunsLevel) {
    line(1800, {{1500, 0}, {1500, 10}});
    train.path_coordinate = 1800;
    drawtrack();
    const TrackTables& t = tracktables;
    const int last = t.Y[t.breaks - 1] - track.V;
    for (int x : {400, 600, 638, 639}) EXPECT_EQ(px(x, last), GREEN) << x;
    go(1880);
    for (int x : {400, 600, 638}) EXPECT_EQ(px(x, last), GREEN) << x;
}

// The scroll moves the strip by whole byte columns on page 1.
TEST_F(Strip, ScrollMovesTheStripByByteColumns) {
    curvestart[0] = 2500;
    curveend[0] = 2900;
    curveside[0] = -1;
    curves = 1;
    line(1800, {{3000, 0}, {3000, 4}, {6000, -4}});
    train.path_coordinate = 1800;
    drawtrack();
    const Screen before = Screen::now();
    go(1800 + 10 * 16 + 5);
    ASSERT_EQ(track.shift, 16);
    for (int y = 0; y <= 149; ++y)
        for (int x = 0; x < 400; ++x)
            if (x < 156 || x > 186 || y > 94) {  // the band's new head aside
                ASSERT_EQ(px(x, y, 1), before.px(1, x + 16, y)) << x << "," << y;
            }
}

// A re-fit redraws only the profile window: the post lines keep their parts
// below it and lose those inside it.
TEST_F(Strip, RefitLosesThePostLinesInsideTheWindow) {
    line(1800, {{4000, 0}, {10000, 12}, {10000, 0}});
    train.path_coordinate = 1800;
    drawtrack();
    bool refitted = false;
    double at = 1800;
    int column = 0, dots = 0;
    for (int i = 0; i < 200 && !refitted; ++i) {
        // A post right of the head, already drawn, and its dots in the window.
        int post = -1;
        for (int k = track.next_post - 1; k >= 0; --k) {
            const int s = tracktables.post_x[k] - track.L;
            if (s > 260 && s < 560) post = k;
        }
        const int before = post >= 0 ? tracktables.post_x[post] - track.L : 0;
        dots = post >= 0 ? count(GREEN, before, 21, before, 93) : 0;
        at += 80;
        go(at);
        refitted = track.refit_countdown == kRefitScrolls && post >= 0;
        column = before - track.shift;
    }
    ASSERT_TRUE(refitted);
    EXPECT_GE(dots, 4);
    // Inside the window only the profile line crosses the post's column.
    EXPECT_LE(count(GREEN, column, 21, column, 94), 3);
    EXPECT_GE(count(GREEN, column, 95, column, 140), 5);
}

// The scans for the profile under the head and for the band's top stay inside
// the strip, even where there is nothing to find.
TEST_F(Strip, ScansStopAtTheStripsBounds) {
    // A climb so steep that the profile under the head lies far outside the
    // window the fit chose for the line behind it.
    line(1800, {{1795, 0}, {10, -8000}, {10000, 0}});
    train.path_coordinate = 1800;
    drawtrack();
    EXPECT_EQ(count(GREEN, 0, 95, 639, 149), count(GREEN, 0, 95, 639, 149, 0));
    // Green below the window is the posts' and their numbers' only.
    for (int y = 95; y <= 149; ++y)
        for (int x = 0; x < 640; ++x)
            if (x % 100 != 0 && (y < 140 || x % 100 < 88)) {
                ASSERT_NE(px(x, y, 1), GREEN) << x << "," << y;
            }
    // Looked for from far above the window, the line under the head is the
    // first row of the window that is not black, at once.
    int top = 0;
    while (top <= 94 && getpixel(180, top) == BLACK) ++top;
    ASSERT_LE(top, 94);
    EXPECT_EQ(trackfindprofile(track.V - 2000000000), track.V + top);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.bottom, 349);
}

// A train shorter than 180 m: below a metre a pixel, the far-away places
// saturate and never come into view.
TEST_F(Strip, ShortTrainDrawsNothingFromFarAway) {
    stationat[0] = 0;
    std::snprintf(stationname[0], kStationNameBytes, "%s", "Начало"_cp);
    stationat[1] = 0;
    std::snprintf(stationname[1], kStationNameBytes, "%s", "Нигде"_cp);
    stations = 2;
    line(100, {{20000, 3}, {20000, -3}});
    train.path_coordinate = 50;
    drawtrack();
    const int first = count(LIGHTCYAN, 0, 125, 639, 149);
    for (double m = 50; m < 400; m += 60) go(m);
    EXPECT_LE(count(LIGHTCYAN, 0, 125, 639, 149), first);
    EXPECT_EQ(tracktables.station_x[1], INT32_MAX);
}

}  // namespace
}  // namespace cabtest
