// The simulator's start-up checks, its end conditions and the trip record they
// leave, driven through the headless runner on the sample data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/headless/headless.h"
#include "platform/programs.h"
#include "sim/data/fatal.h"
#include "sim/physics/loco.h"
#include "sim/run/run.h"
#include "tests/support/backends.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/scripted.h"
#include "tests/support/tripbytes.h"

using testsupport::TempDir;
using testsupport::copysamples;
using testsupport::readfile;
using testsupport::writefile;

namespace {

struct Trip {
    int code;
    std::string fatal;     // the fatal error's message, UTF-8
    std::string record;    // train.dat's bytes
};

Trip drive(const std::string& script, headless::Options opt = {}) {
    Trip t;
    t.code = testsupport::runheadless("vodim", script, opt);
    t.fatal = t.code == 255 ? cp866::toutf8(vodim::lastfatalmessage()) : "";
    t.record = readfile("train.dat");
    return t;
}

// The whole samples of a trip record, whether its trailer is there, and one sample.
int records(const std::string& r) { return static_cast<int>(testsupport::parsetrip(r).samples.size()); }
bool hastrailer(const std::string& r) { return testsupport::parsetrip(r).trailer.has_value(); }
files::TripSample sample(const std::string& r, int n) { return testsupport::parsetrip(r).samples.at(n); }

}  // namespace

TEST(StartUp, TaskNumberFile) {
    struct Case {
        const char* content;  // nullptr: no file
        const char* message;
    } cases[] = {
        {nullptr, " Внутренняя ошибка : неверный номер задания."},
        {"0", " Внутренняя ошибка : неверный номер задания."},
        {"", " Внутренняя ошибка : неверный номер задания."},
        {"abc", " Внутренняя ошибка : неверный номер задания."},
        {"65536", " Внутренняя ошибка : неверный номер задания."},  // low 16 bits are 0
    };
    for (const auto& c : cases) {
        TempDir dir;
        copysamples();
        if (c.content) writefile("nzad.mis", c.content);
        Trip t = drive("0 Enter\n");
        EXPECT_EQ(t.code, 255) << (c.content ? c.content : "(none)");
        EXPECT_EQ(t.fatal, c.message);
    }
}

TEST(StartUp, NumberFollowedByTextRunsThatTask) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", " 2xyz");
    Trip t = drive("0 Esc\n1 Esc\n");  // Esc closes the information screen like Enter; the next ends the trip
    EXPECT_EQ(t.code, 1);
    const auto r = testsupport::parsetrip(t.record);
    ASSERT_TRUE(r.header_whole);
    EXPECT_EQ(r.header.task, 2);
}

TEST(StartUp, FreeSpace) {
    struct Case {
        int64_t kb;
        int code;
        const char* message;
    } cases[] = {
        {50, 3, ""},
        {49, 255, "Для работы ЛАДОР КЕСТ необходимо не менее 100 Кб свободной памяти на диске."},
        {-1, 255, "Ошибка при определении свободной памяти "},
        {2147483647, 3, ""},  // more than 2 GB free must not wrap
    };
    for (const auto& c : cases) {
        TempDir dir;
        copysamples();
        writefile("nzad.mis", "1");
        headless::Options opt;
        opt.freekb = c.kb;
        Trip t = drive(c.code == 255 ? "0 Enter\n" : "", opt);
        EXPECT_EQ(t.code, c.code) << c.kb;
        EXPECT_EQ(t.fatal, c.message) << c.kb;
    }
}

TEST(Trip, EscEndsWithACompleteRecord) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    Trip t = drive(scripted::kEsc);
    EXPECT_EQ(t.code, 1);
    EXPECT_EQ(readfile("trip.end"), "esc\r\n") << "how the trip ended, for the journal";
    ASSERT_TRUE(hastrailer(t.record)) << t.record.size();
    int n = records(t.record);
    EXPECT_GT(n, 40);
    // The train started and is moving forward at the end.
    EXPECT_GT(sample(t.record, n - 1).coordinate, sample(t.record, 0).coordinate + 50);
    EXPECT_GT(sample(t.record, n - 1).speed, 1.0f);
}

// The slip tone as the runner records it (--tone): the controller left at АП
// until every axle slips, then run down. The tone's record, from the runner's
// own binary, holds exactly the changes of "all four axle groups slip" seen step
// by step in the locomotive's state: 9000 Hz from the first step of all four to
// the first step of fewer, and nothing while only some slip.
class SlipWatch final : public testsupport::Forwarding {
public:
    SlipWatch() : Forwarding(headless::instance()) {}
    // Each console update asks the speaker once: one entry a simulation step.
    struct Step {
        uint64_t ms;
        int16_t slipping;
    };
    std::vector<Step> steps;
    void tone(unsigned hz) override {
        steps.push_back({clockms(), vodim::loco.slipping_axles});
        Forwarding::tone(hz);
    }
};

TEST(Trip, TheSlipToneSoundsExactlyWhileEveryAxleSlips) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    const std::string script = scripted::kStart + "110 F8\n110.7 F8\n111.4 F8\n112.1 F8\n112.8 F8\n170 Esc\n";
    writefile("keys.txt", script);
    ASSERT_EQ(testsupport::runnerprocess({"vodim", "--keys", "keys.txt", "--tone", "tone.txt"}), 1);
    const std::string recorded = readfile("tone.txt");

    SlipWatch watch;
    EXPECT_EQ(testsupport::runbehind(watch, vodim::vodim_main, "vodim", script), 1);
    std::string expected;
    bool all = false;
    int some = 0, every = 0;
    for (const auto& s : watch.steps) {
        some += s.slipping > 0 && s.slipping < 4;
        every += s.slipping == 4;
        if ((s.slipping == 4) == all) continue;
        all = !all;
        char line[40];
        std::snprintf(line, sizeof line, "%llu.%03llu %d\n", static_cast<unsigned long long>(s.ms / 1000),
                      static_cast<unsigned long long>(s.ms % 1000), all ? 9000 : 0);
        expected += line;
    }
    ASSERT_GT(every, 20) << "the script makes every axle slip for a while";
    EXPECT_GT(some, 0) << "and some of them before or after";
    EXPECT_FALSE(all) << "the slip stops before the trip ends";
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 2) << recorded;
}

TEST(Trip, SameScriptSameBytes) {
    std::string first, second;
    for (std::string* out : {&first, &second}) {
        TempDir dir;
        copysamples();
        writefile("nzad.mis", "1");
        *out = drive(scripted::kServiceBrake).record;
    }
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
}

TEST(Trip, NoDiskSpaceEndsAtTheNextMinute) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    // 25 KB is enough, 24 ends the trip at the next full simulated minute, after
    // the message box.
    Trip t = drive(scripted::kDiskFull);
    EXPECT_EQ(t.code, 1);
    EXPECT_EQ(readfile("trip.end"), "disk\r\n") << "how the trip ended, for the journal";
    ASSERT_TRUE(hastrailer(t.record));
    EXPECT_EQ(records(t.record), 40);  // two simulated minutes of 20 records
}

TEST(Trip, FreeSpaceQueryFailingDuringTheTrip) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    Trip t = drive(scripted::kFreeSpaceFails);
    EXPECT_EQ(t.code, 255);
    EXPECT_EQ(t.fatal, "Ошибка при определении свободной памяти ");
    EXPECT_FALSE(hastrailer(t.record));
}

TEST(Trip, ClockRunsOutAfter25Hours) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    Trip t = drive(scripted::kClockRunsOut);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(readfile("trip.end"), "clock\r\n") << "how the trip ended, for the journal";
    EXPECT_FALSE(hastrailer(t.record));
    EXPECT_EQ(records(t.record), 25 * 60 * 20);
}

TEST(StartUp, ReadersRefuseBadFilesWithTheirMessages) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* message;
    } cases[] = {
        {"no consist", [] { std::filesystem::remove("trsost.002"); }, "Нет состава с номером указанным в задании."},
        {"short consist", [] { std::filesystem::resize_file("trsost.002", 1265); },
         " Состав с номером указанном в задании испорчен."},
        {"no profile", [] { std::filesystem::remove("trprof.001"); }, " На жестком диске нет файла с профилем ! "},
        {"short profile", [] { std::filesystem::resize_file("trprof.001", 100); },
         "Профиль неверен : файл кончается раньше своих таблиц."},
        {"no substations file", [] { std::filesystem::remove("energ.dat"); }, "Нет файла подстанций energ.dat."},
        {"empty substations file", [] { writefile("energ.dat", ""); }, "В файле energ.dat нет ни одной подстанции."},
        {"no task", [] { std::filesystem::remove("trz.001"); }, "Задание недоступно !"},
        {"no data mark", [] { scripted::replaceinfile("trz.001", "\r\n$", "\r\nX"); },
         "Ошибка в задании : нет знака $ перед данными"},
        {"five sections", [] { scripted::replaceinfile("trz.001", "$\r\n2 ", "$\r\n5 "); }, " Неверное число секций (2,3,4)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        copysamples();
        writefile("nzad.mis", "1");
        c.spoil();
        Trip t = drive("0 Enter\n");
        EXPECT_EQ(t.code, 255) << c.what;
        EXPECT_EQ(t.fatal, c.message) << c.what;
    }
}

TEST(StartUp, EverySampleTaskReachesTheInformationScreen) {
    for (int task = 1; task <= 6; ++task) {
        TempDir dir;
        copysamples();
        writefile("nzad.mis", std::to_string(task));
        Trip t = drive("");  // the information screen waits for a key that never comes
        EXPECT_EQ(t.code, 3) << task << ": " << t.fatal;
        EXPECT_EQ(t.record.size(), std::size_t{files::kHeaderBytes}) << task;
    }
}

TEST(Trip, BackingMoreThan50MetresEndsTheTrip) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    // Reverser back (F9 from neutral), power: the train backs away from the start.
    Trip t = drive(scripted::kBacking);
    EXPECT_EQ(t.code, 1);
    EXPECT_EQ(readfile("trip.end"), "backing\r\n") << "how the trip ended, for the journal";
    ASSERT_TRUE(hastrailer(t.record));
    int n = records(t.record);
    float start = sample(t.record, 0).coordinate, last = sample(t.record, n - 1).coordinate;
    EXPECT_LT(last, start - 50);        // the interval that saw it is recorded
    EXPECT_GT(sample(t.record, n - 2).coordinate, start - 50 - 30);  // and it ended at once
}

TEST(Trip, RunningIntoTheLeaderEndsTheTrip) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    // The leader stands 1 km ahead: its rear is 400 m in front of the train.
    scripted::leaderahead();
    Trip t = drive(scripted::kCollision);
    EXPECT_EQ(t.code, 1);
    EXPECT_EQ(readfile("trip.end"), "collision\r\n") << "how the trip ended, for the journal";
    ASSERT_TRUE(hastrailer(t.record));
    float last = sample(t.record, records(t.record) - 1).coordinate;
    EXPECT_GT(last, 1000 + 400 - 30);
    EXPECT_LT(last, 1000 + 400 + 30);
}

TEST(Trip, TaskDoneBeyondTheEndPoint) {
    TempDir dir;
    copysamples();
    writefile("nzad.mis", "1");
    Trip t = drive(scripted::kTaskDone);
    EXPECT_EQ(t.code, 1);
    EXPECT_EQ(readfile("trip.end"), "done\r\n") << "how the trip ended, for the journal";
    ASSERT_TRUE(hastrailer(t.record));
    float last = sample(t.record, records(t.record) - 1).coordinate;
    EXPECT_GT(last, (429.3f - 412.0f) * 1000);
    // The brake pipe was charged: the equalizing reservoir near 5 atm at the end.
    EXPECT_NEAR(sample(t.record, records(t.record) - 1).pressure / 3000.0, 5.0, 0.2);
}

TEST(StartUp, TheMenusHandOffFiles) {
    TempDir dir;
    copysamples();
    std::filesystem::copy_file("trz.001", "trz.007");
    writefile("nzad.mis", "7");  // the single byte 0x37, no line end
    // A six-letter name: the letters, 21 blanks and three zero bytes.
    const std::string name = cp866::fromutf8("Иванов") + std::string(21, ' ') + std::string(3, '\0');
    ASSERT_EQ(name.size(), 30u);
    writefile("name.mis", name);
    Trip t = drive("0 Enter\n1 Esc\n");
    EXPECT_EQ(t.code, 1);
    const auto r = testsupport::parsetrip(t.record);
    ASSERT_TRUE(r.header_whole);
    EXPECT_EQ(std::string(r.header.name, sizeof r.header.name), name);
    EXPECT_EQ(r.header.task, 7);
    EXPECT_EQ(readfile("nzad.mis"), "7");  // the simulator leaves both files as they were
    EXPECT_EQ(readfile("name.mis"), name);
}
