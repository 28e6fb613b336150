// README's "A first trip", driven headless key for key as it is written there:
// the train reaches 40 km/h without a main-switch trip and without a long slip,
// brakes to a stop, releases and runs again. If README's recipe stops working,
// this fails.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/programs.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

using testsupport::TempDir;
using testsupport::copysamples;
using testsupport::readfile;
using testsupport::writefile;

namespace {

struct Record {
    double t;
    float kmh;
    int position, current, slipping;
};

std::vector<Record> records(const std::string& file) {
    std::vector<Record> out;
    for (size_t at = 66; at + 42 <= file.size(); at += 42) {
        const char* r = file.data() + at;
        float x, v;
        double t;
        int16_t position, current, slipping;
        std::memcpy(&x, r, 4);
        if (x == 0 && at + 24 == file.size()) break;  // the trailer
        std::memcpy(&t, r + 4, 8);
        std::memcpy(&v, r + 12, 4);
        std::memcpy(&position, r + 22, 2);
        std::memcpy(&current, r + 28, 2);
        std::memcpy(&slipping, r + 30, 2);
        out.push_back({t, v * 3.6f, position, current, slipping});
    }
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

TEST(FirstTrip, ReadmesRecipeRunsUpBrakesAndRunsAgain) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1\r\n");
    writefile("name.mis", "README\r\n");
    Script s;
    s.key("Enter", 1);                 // 1. the task information closes; the trip runs
    s.key("1", 60);                    // 2. release and charging for a minute,
    s.key("2", 60);                    //    then the running position for another
    s.key("Enter");                    // 3. the main switch on
    s.key("F10");                      // 4. the reverser forward
    for (int i = 0; i < 5; ++i) s.key("F7");  // 5. the main handle up to РП: position 1,
    s.key("F8");                       //    and back to ФП, which holds it
    const double runup = s.now();
    for (int i = 0; i < 26; ++i) {     // 6. one position every five seconds
        s.key("F7");
        s.key("F8", 4.3);
    }
    const double at40 = s.now();
    for (int i = 0; i < 3; ++i) s.key("F8");  // 7. to АВ: the controller runs down,
    s.wait(20);
    s.key("F8");                       //    then to "0"
    const double braking = s.now();
    s.key("5", 7);                     // 8. a service application for seven seconds,
    s.key("4", 100);                   //    lap, until the train stands,
    const double stopped = s.now();
    s.key("2", 30);                    //    and release
    const double again = s.now();
    for (int i = 0; i < 5; ++i) s.key("F7");  // 9. traction again as in step 5
    s.key("F8");
    for (int i = 0; i < 5; ++i) {
        s.key("F7");
        s.key("F8", 4.3);
    }
    s.wait(10);
    s.key("Esc");

    EXPECT_EQ(testsupport::runheadless("vodim", s.text()), 1);
    const auto rec = records(readfile("train.dat"));
    ASSERT_FALSE(rec.empty());

    float fastest = 0;
    int slipping = 0;
    for (const auto& r : rec) {
        if (r.t < runup || r.t > braking) continue;
        fastest = std::max(fastest, r.kmh);
        // With the main switch open the motors carry no current, whatever the
        // controller's position.
        if (r.t > runup + 3 && r.t < at40) {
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
        if (r.t > braking && r.t < stopped) slowest = std::min(slowest, std::abs(r.kmh));
        if (r.t > again + 5) restart = std::max(restart, r.kmh), current = std::max(current, r.current);
    }
    EXPECT_LT(slowest, 0.5) << "the train did not stop";
    EXPECT_GT(current, 200) << "no traction after the brakes were released";
    EXPECT_GT(restart, 5) << "the train did not run again";
}

}  // namespace
