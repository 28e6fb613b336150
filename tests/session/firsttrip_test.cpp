// README's "A first trip", driven headless key for key as it is written there:
// the brakes charged to 5.1, the train reaches 40 km/h without a main-switch trip
// and without a long slip, brakes to a stop, is held by the locomotive's brake
// while the train's release, and runs again, with no backing in the analysis.
// If README's recipe stops working, this fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/programs.h"
#include "results/results.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/tripbytes.h"

using testsupport::TempDir;
using testsupport::copysamples;
using testsupport::readfile;
using testsupport::writefile;

namespace {

struct Record {
    double t;
    float x, kmh, atm;
    int position, current, slipping;
};

std::vector<Record> records(const std::string& file) {
    std::vector<Record> out;
    for (const auto& r : testsupport::parsetrip(file).samples)
        out.push_back({r.time, r.coordinate, r.speed * 3.6f, r.pressure / 3000.0f, r.controller, r.current, r.slipping});
    return out;
}

// The keys, in README's steps. A key takes effect at the next control poll
// (0.6 s), so keys are 0.7 s apart.
class Script {
public:
    void key(const std::string& k, double after = 0.7) {
        s_ << t_ << " " << k << "\n";
        t_ += after;
    }
    void wait(double seconds) { t_ += seconds; }
    // The trip time now: the runner's clock paces 11 steps of 0.1 s a second.
    double now() const { return t_ * 1.1; }
    std::string text() const { return s_.str(); }

private:
    std::ostringstream s_;
    double t_ = 0;
};

// README's steps as keys. Beyond its words: how long the train runs at 40 km/h
// before step 7, whether step 8 holds it with the locomotive's brake before
// releasing the train's (as README says) or releases at once, and how long it
// then stands before step 9.
struct Recipe {
    double at40 = 0;        // runner seconds
    bool hold = true;
    double released = 50;   // runner seconds: УР reads 4.9 again after some 45
};
struct Moments {
    double charged, runup, at40, braking, stopped, again;   // trip seconds
};

std::string readme(const Recipe& r, Moments& m) {
    Script s;
    s.key("Enter", 1);                 // 1. the task information closes; the trip runs
    s.key("1", 60);                    // 2. release and charging for a minute, then the
    s.key("2", 180 / 1.1);             //    running position for some three minutes
    m.charged = s.now();               //    of the cab's clock (11 steps a runner second)
    s.key("Enter");                    // 3. the main switch on
    s.key("F10");                      // 4. the reverser forward
    for (int i = 0; i < 5; ++i) s.key("F7");  // 5. the main handle up to РП: position 1,
    s.key("F8");                       //    and back to ФП, which holds it
    m.runup = s.now();
    for (int i = 0; i < 26; ++i) {     // 6. one position every five seconds
        s.key("F7");
        s.key("F8", 4.3);
    }
    m.at40 = s.now();
    s.wait(r.at40);
    for (int i = 0; i < 3; ++i) s.key("F8");  // 7. to АВ: the controller runs down,
    s.wait(20);
    s.key("F8");                       //    then to "0"
    m.braking = s.now();
    s.key("5", 7);                     // 8. a service application for seven seconds,
    s.key("4", 100);                   //    lap, until the train stands,
    m.stopped = s.now();
    if (r.hold) {
        for (int i = 0; i < 4; ++i) s.key("*");  //    the locomotive's brake to VI,
        s.wait(10);                    //    some ten seconds,
    }
    s.key("2", r.released);            //    the train's brakes released, until УР reads 4.9
    m.again = s.now();
    for (int i = 0; i < 5; ++i) s.key("F7");  // 9. traction again as in step 5,
    s.key("F8");
    if (r.hold)
        for (int i = 0; i < 4; ++i) s.key("/");  //    the locomotive's brake back to II,
    for (int i = 0; i < 8; ++i) {      //    and on as in step 6
        s.key("F7");
        s.key("F8", 4.3);
    }
    s.wait(10);
    s.key("Esc");
    return s.text();
}

// How far the train ran back at most from where it stood after step 8.
double rolledback(const std::vector<Record>& rec, const Moments& m) {
    double stood = -1, least = 1e9;
    for (const auto& r : rec) {
        if (r.t < m.stopped) continue;
        if (stood < 0) stood = r.x;
        least = std::min(least, static_cast<double>(r.x));
    }
    return stood - least;
}

TEST(FirstTrip, ReadmesRecipeRunsUpBrakesAndRunsAgain) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1\r\n");
    writefile("name.mis", "README\r\n");
    Moments m;
    EXPECT_EQ(testsupport::runheadless("vodim", readme(Recipe{}, m)), 1);
    const auto rec = records(readfile("train.dat"));
    ASSERT_FALSE(rec.empty());

    // Step 2: УР reads 5.1 when the run-up begins.
    float charged = 0;
    for (const auto& r : rec)
        if (r.t <= m.charged) charged = r.atm;
    EXPECT_GE(charged, 5.05f) << "УР reads 5.1";
    EXPECT_LT(charged, 5.15f) << "УР reads 5.1";

    float fastest = 0;
    int slipping = 0;
    for (const auto& r : rec) {
        if (r.t < m.runup || r.t > m.braking) continue;
        fastest = std::max(fastest, r.kmh);
        // With the main switch open the motors carry no current, whatever the
        // controller's position.
        if (r.t > m.runup + 3 && r.t < m.at40) {
            EXPECT_GT(r.current, 0) << "the main switch opened at " << r.t << " s";
        }
        EXPECT_LT(r.slipping, 4) << "all axles slip at " << r.t << " s";
        slipping += r.slipping > 0;
    }
    EXPECT_GE(fastest, 40) << "the run-up did not reach 40 km/h";
    // A slip of a few seconds now and then is driving; half a minute of it all
    // told is not what README promises.
    EXPECT_LE(slipping, 10) << "records with slipping axles";

    float slowest = 1000, restart = 0;
    int current = 0;
    for (const auto& r : rec) {
        if (r.t > m.braking && r.t < m.stopped) slowest = std::min(slowest, std::abs(r.kmh));
        if (r.t > m.again + 5) restart = std::max(restart, r.kmh), current = std::max(current, r.current);
    }
    EXPECT_LT(slowest, 0.5) << "the train did not stop";
    EXPECT_GT(current, 200) << "no traction after the brakes were released";
    EXPECT_GT(restart, 5) << "the train did not run again";

    // No backing, as the analysis counts it: the head's whole metres never fall.
    auto line = std::make_unique<files::Profile>();
    ASSERT_FALSE(results::readline(*line));
    results::TripResults judged;
    ASSERT_EQ(results::analyserecord("train.dat", *line, judged), results::RecordState::complete);
    EXPECT_EQ(judged.backing, 0);
    EXPECT_EQ(judged.limit_count, 0);
    EXPECT_EQ(judged.signal_count, 0);
}

// Why step 8 holds the train with the locomotive's brake: stopped a minute
// later, with the whole train on the 3.2 ‰ climb, and left standing a minute and
// a half with the cars' brakes released, the train held by the locomotive's
// brake creeps back less than a metre; without it, it rolls back metres.
TEST(FirstTrip, OnTheClimbTheLocomotivesBrakeHoldsTheTrainWhileTheCarsRelease) {
    double back[2];
    for (bool hold : {false, true}) {
        TempDir dir;
        copysamples();
        writefile("nzad.mis", "1\r\n");
        writefile("name.mis", "README\r\n");
        Moments m;
        EXPECT_EQ(testsupport::runheadless("vodim", readme(Recipe{.at40 = 60, .hold = hold, .released = 90}, m)), 1);
        const auto rec = records(readfile("train.dat"));
        ASSERT_FALSE(rec.empty());
        float restart = 0;
        for (const auto& r : rec) {
            if (r.t > m.stopped && r.t < m.stopped + 3) {
                EXPECT_GT(r.x, 3700) << "the whole train stands on the climb";
            }
            if (r.t > m.again) restart = std::max(restart, r.kmh);
        }
        EXPECT_GT(restart, 5) << "hold " << hold;
        back[hold] = rolledback(rec, m);
    }
    EXPECT_GT(back[0], 5) << "released without the locomotive's brake";
    EXPECT_LT(back[1], 1) << "held by it";
}

}  // namespace
