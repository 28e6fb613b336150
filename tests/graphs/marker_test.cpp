// The marker and its readout: the texts byte for byte, the time since the
// start, what the marker covers put back as it moves, and the cursor keys at
// the edges of a page.
#include <string>

#include "platform/cp866.h"
#include "platform/keys.h"
#include "tests/graphs/trips.h"
#include "tests/support/pages.h"

using graphstest::at;
using graphstest::run;
using graphstest::Viewer;

namespace {

std::string readout(const grafen::Sample& s, int channel) {
    char text[128];
    grafen::readouttext(s, channel, text, sizeof text);
    return text;
}

grafen::Sample sample() {
    grafen::Sample s;
    s.controller = 7;
    s.pressure = 5.126f;
    s.speed = 63.456f;
    s.current = 845;
    s.voltage = 24.5f;
    return s;
}

TEST(Readout, TheChannelsTextsAsShown) {
    grafen::Sample s = sample();
    EXPECT_EQ(readout(s, 1), "ПОЗИЦИЯ КОНТРОЛЛЕРА -  7 (ПП)"_cp);
    EXPECT_EQ(readout(s, 2), " ДАВЛЕНИЕ УРАВ. РЕЗЕРВУАР -  5.13 "_cp);
    EXPECT_EQ(readout(s, 3), " CКОРОСТЬ -  63.46 "_cp);
    EXPECT_EQ(readout(s, 4), "ТОК ЯКОРЯ ТЯГ. ДВИГАТЕЛЕЙ -   845 "_cp);
    EXPECT_EQ(readout(s, 5), " НАПРЯЖЕНИЕ КОНТАКТНОЙ СЕТИ - 24.50"_cp);
    EXPECT_EQ(readout(s, 3)[1], 'C') << "the Latin C";
    s.field = 2;
    s.slipping = 1;
    s.electric = 1;
    EXPECT_EQ(readout(s, 1), "ПОЗИЦИЯ КОНТРОЛЛЕРА -  7 (ОП2)"_cp);
    EXPECT_EQ(readout(s, 3), " CКОРОСТЬ (локомотив боксует) -  63.46 "_cp);
    EXPECT_EQ(readout(s, 4), "ТОК ЯКОРЯ ТД(электр.торм) -   845 "_cp);
}

TEST(Readout, TheTimeSinceTheStartInHoursMinutesAndSeconds) {
    const struct {
        float t;
        const char* text;
    } cases[] = {{3725, "ВРЕМЯ : 01.02.05"_cp}, {3, "ВРЕМЯ : 00.00.03"_cp}, {59.99f, "ВРЕМЯ : 00.00.59"_cp},
                 {36000, "ВРЕМЯ : 10.00.00"_cp}};
    for (const auto& c : cases) {
        char text[64];
        grafen::timetext(c.t, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text) << c.t;
    }
    char text[64];
    grafen::timetext(1e30f, text, sizeof text);  // a spoilt record: some text, no overflow
    EXPECT_EQ(std::string(text).rfind("ВРЕМЯ : "_cp, 0), 0u);
}

TEST_F(Viewer, TheMarkerPointsAtTheSampleAndTheReadoutShowsItsValueAndTime) {
    files::TripSample r = at(2001, 3725);
    r.speed = 20;  // 72 km/h
    open({.samples = {at(1), r, at(4001, 3728)}});
    grafen::drawscreen(0);
    grafen::showcursor(grafen::Marker::draw, 1, grafen::kSpeed);
    // x 31 + 2000 × 607 / 5000 = 273.8; y 241 − 72 × 121 / 130 = 173.98.
    EXPECT_EQ(px(273, 173), LIGHTGREEN);
    EXPECT_EQ(px(273 - 8, 173 + 3), LIGHTGREEN);
    const auto page = testsupport::pagepixels(0);
    EXPECT_GT(std::count(page.begin() + 640 * 178, page.begin() + 640 * 186, GREEN), 10) << "ПОЕЗД below the arrow";
    graphstest::expecttext(1, 340, CYAN, " CКОРОСТЬ -  72.00 "_cp);
    graphstest::expecttext(260, 340, YELLOW, "ВРЕМЯ : 01.02.05"_cp);
}

// Wherever the marker was, moving it leaves the screen as if it had been drawn
// at its new place on a clean page: the marker and the readout leave nothing.
TEST_F(Viewer, TheMarkerAndTheReadoutLeaveNothingBehindAsTheyMove) {
    std::vector<files::TripSample> v = run(1, 100, 51);
    v[0].controller = 0;      // at the bottom of the screen, over the frame
    v[1].controller = 1;
    v[50].speed = 1e9f;       // at the right edge, at the top of its band
    v[25].controller = -200;  // below the screen
    v[30].electric = 1;       // the longest readouts
    v[30].slipping = 1;
    v[30].field = 3;
    open({.samples = v});
    const struct {
        int32_t n;
        int channel;
    } places[] = {{0, 1}, {0, 4}, {1, 1}, {25, 1}, {25, 5}, {30, 3}, {30, 4}, {30, 1}, {50, 3}, {50, 2}, {2, 5}};
    for (const auto& from : places)
        for (const auto& to : places) {
            SCOPED_TRACE(testing::Message() << from.n << "/" << from.channel << " to " << to.n << "/" << to.channel);
            grafen::drawscreen(0);
            grafen::showcursor(grafen::Marker::draw, to.n, to.channel);
            const auto fresh = testsupport::pagepixels(0);
            grafen::drawscreen(0);
            const auto clean = testsupport::pagepixels(0);
            grafen::showcursor(grafen::Marker::draw, from.n, from.channel);
            grafen::showcursor(grafen::Marker::erase, from.n, from.channel);
            auto back = testsupport::pagepixels(0);
            // Above the readout line the erase alone puts everything back.
            ASSERT_TRUE(std::equal(back.begin(), back.begin() + 640 * 338, clean.begin()));
            grafen::showcursor(grafen::Marker::draw, to.n, to.channel);
            ASSERT_EQ(testsupport::pagepixels(0), fresh);
        }
}

TEST_F(Viewer, CursorKeysStayOnThePage) {
    // Page 0 holds samples 0..50.
    const struct {
        int key;
        int32_t from, to;
    } cases[] = {
        {keys::kRight, 49, 50},     {keys::kRight, 50, 50},     {keys::kLeft, 1, 0},
        {keys::kLeft, 0, 0},        {keys::kCtrlRight, 34, 44}, {keys::kCtrlRight, 35, 35},
        {keys::kCtrlRight, 45, 45}, {keys::kCtrlLeft, 11, 1},   {keys::kCtrlLeft, 10, 10},
        {keys::kEnter, 20, 20},     {keys::kEnd, 20, 20},       {keys::kPgUp, 20, 20},
    };
    open({.samples = run(1, 100, 121)});
    grafen::drawscreen(0);
    for (const auto& c : cases) {
        grafen::viewer.cursor = c.from;
        EXPECT_TRUE(grafen::onkey(c.key));
        EXPECT_EQ(grafen::viewer.cursor, c.to) << "key " << c.key << " from " << c.from;
        EXPECT_EQ(grafen::viewer.first, 0);
    }
}

TEST_F(Viewer, UpAndDownGoRoundTheFiveChannels) {
    open({.samples = run(1, 100, 3)});
    grafen::drawscreen(0);
    for (int want : {2, 3, 4, 5, 1}) {
        grafen::onkey(keys::kUp);
        EXPECT_EQ(grafen::viewer.channel, want);
    }
    for (int want : {5, 4, 3, 2, 1}) {
        grafen::onkey(keys::kDown);
        EXPECT_EQ(grafen::viewer.channel, want);
    }
}

}  // namespace
