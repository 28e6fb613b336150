// The centre's journal on the instructor's page, in headless Chromium: the
// classroom service serving over HTTPS a real PostgreSQL journal that two
// stations filled; the list and its filters, a trainee's history plotted from the database, and a
// trip's graphs drawn in the page from its record, point for point where the
// graphs viewer draws the same samples. Screenshots to look at go to
// $JOURNAL_SHOTS when it is set.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "centre/read.h"
#include "classroom/certs.h"
#include "centre/setup.h"
#include "centre/station.h"
#include "keeping/keep.h"
#include "tests/keeping/trips.h"
#include "files/tripfaults.h"
#include "tests/support/folder.h"
#include "tests/support/keeper.h"
#include "tests/support/records.h"
#include "tests/support/postgres.h"
#include "tools/browser/browser.h"

namespace {

using testsupport::readfile;
using testsupport::writefile;

// A record whose channels all move: 150 samples 40 m apart (6 km, two pages).
std::string varied(int seed, const char* name) {
    // The seed moves the date, the minutes, the speed and the energy, so that no two trips have
    // the same bytes. The journal knows a trip by the digest of its record and would store equal
    // ones once.
    files::TripHeader h;
    files::namerecord(cp866::fromutf8(name).c_str(), h.name);
    h.task = 1;
    h.limit_length = 150;
    h.start_km = 412;
    h.end_km = 440;
    // Seeds 0 to 6 give 4 to 10 January, so the order by date is the order in which SetUp makes
    // the trips.
    h.year = 2027, h.day = static_cast<uint8_t>(4 + seed), h.month = 1;
    h.hours = 8, h.minutes = static_cast<uint8_t>(seed), h.seconds = 0;
    h.brake_test = 2500;
    h.max_speed = 80;
    h.max_tension = 100;
    h.max_compression = 100;
    std::vector<files::TripSample> samples;
    for (int i = 0; i < 150; ++i) {
        files::TripSample s;
        s.coordinate = 1000.0f + 40.0f * static_cast<float>(i);
        s.time = 3.0 * (i + 1);
        // The squared sine runs from 0 to 1, which gives 20 to 80 km/h plus the seed; dividing by
        // 3.6 turns that into metres a second.
        s.speed = static_cast<float>((20 + 60 * std::sin(i / 20.0) * std::sin(i / 20.0) + seed) / 3.6);
        // A cycle of 40 samples: 30 with aspect 2, five with 14 and five with 99, so the trace has
        // steps in it and not just one level.
        s.aspect = static_cast<int16_t>(i % 40 < 30 ? 2 : i % 40 < 35 ? 14 : 99);
        s.overheat = static_cast<int16_t>(10 + i / 10);
        s.pressure = static_cast<int16_t>(15000 - (i % 50) * 60);
        s.controller = static_cast<int16_t>((i * 3) % 34);
        s.field = static_cast<int16_t>(i > 100 ? 1 : 0);
        s.current = static_cast<int16_t>((i * 37) % 1400);
        s.slipping = static_cast<int16_t>(i % 25 == 0 ? 1 : 0);
        s.car = 1;
        s.force = (i % 30) * 2500000;
        s.voltage = static_cast<float>(23 + (i % 20) * 0.2);
        samples.push_back(s);
    }
    files::TripTrailer e;
    e.hours = 9, e.minutes = 15, e.seconds = 30;
    e.energy = 300 + 40 * seed;
    return testsupport::tripbytes(h, samples, e);
}

// Runs a program to its end with the given text as its standard input. Returns its exit code, 127
// if it could not be started, and -1 if the pipe failed or a signal ended the program.
int runwait(const std::vector<std::string>& args, const std::string& in = "") {
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[0], 0);
        // The child must drop its own copy of the writing end; while that stayed open, reading
        // standard input would never come to an end.
        close(pipefd[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit leaves at once, without running the exit handlers or flushing the buffers that the
        // child copied from the test process.
        _exit(127);
    }
    close(pipefd[0]);
    if (!in.empty() && write(pipefd[1], in.data(), in.size()) < 0) {
    }
    // This gives the child its end of input. It has to come before waitpid, or a program that
    // reads to the end and this process would wait for each other.
    close(pipefd[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A PNG's pixels as 0xRRGGBB.
std::vector<uint32_t> pngpixels(const std::string& path, int& w, int& h) {
    std::vector<uint32_t> out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // On failure the result is empty and w and h keep the caller's values, so a caller that set
    // them to 0 sees the failure in its check of the size.
    if (!png_image_begin_read_from_file(&img, path.c_str())) return out;
    // The format is set between the two calls: it makes libpng convert any palette to three bytes
    // a pixel, and PNG_IMAGE_SIZE below is computed from it.
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return out;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    // The rows follow one another without padding, so pixel x, y ends up at y * w + x. The bytes
    // 00 AA 00 become 0x00AA00.
    for (std::size_t i = 0; i + 2 < buf.size(); i += 3)
        out.push_back((uint32_t{buf[i]} << 16) | (uint32_t{buf[i + 1]} << 8) | buf[i + 2]);
    return out;
}

// Builds a whole classroom for each test with the real programs: a room with its password, the
// journal in PostgreSQL, seven trips sent by two stations, and the service as a child process. The
// tests then log in through the browser and compare the page with the database.
class Page : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        // Recorded before the test can be skipped, because TearDown runs after a skip as well and
        // goes back to this folder.
        home_ = std::filesystem::current_path();
        if (!server_.why().empty()) GTEST_SKIP() << server_.why();
        room_ = (home_ / "room").string();
        port_ = pgtest::freeport();
        const std::string bin = std::string(BINARY_DIR) + "/bin/";
        ASSERT_EQ(runwait({bin + "classroom", "room", "2", "--room", room_, "--listen", "127.0.0.1:1",
                           "--reach", "127.0.0.1", "--http", "127.0.0.1:" + std::to_string(port_)}),
                  0);
        // The password comes through standard input, ended by a newline, and must be the one that
        // login() posts.
        ASSERT_EQ(runwait({bin + "classroom", "password", "--room", room_, "--stdin"}, "instructor-pw\n"), 0);
        centre::SetupPlan plan;
        plan.admin = server_.adminconninfo();
        plan.stations = 2;
        plan.folder = room_;
        plan.reach = "127.0.0.1:" + std::to_string(server_.port());
        centre::SetupReport report;
        ASSERT_EQ(centre::setup(plan, report), "");
        // Two stations keep and send five trips of Иванов and two of Петров.
        for (int i = 0; i < 7; ++i) {
            // Odd trips go to st02: 1, 3 and 5, the three rows expected when the page filters by
            // that station. The other four go to st01.
            const std::string st = i % 2 ? "st02" : "st01";
            std::filesystem::create_directories(home_ / st);
            // Keeping and sending take no folder argument; they work on the current one, so the
            // test steps into the station's folder first.
            std::filesystem::current_path(home_ / st);
            // True on the first visit to a station only. On later ones the files are there
            // already, and copy_file throws when its target exists.
            if (!std::filesystem::exists("trz.001")) {
                testsupport::copysamples();
                for (const char* f : {"centre.cfg", "centre.pgpass"})
                    std::filesystem::copy_file(std::filesystem::path(room_) / "stations" / st / f, f);
            }
            // The plan is rewritten for every trip because its energy mark changes: 900 for trips
            // 0 to 2, then 1. The history test expects "pass" for trip 0 and "fail" for trip 4.
            writefile("trz.001.plan", std::string("lador-kest-plan 1\n[marks]\nenergy ") + (i < 3 ? "900" : "1") + "\nend\n");
            // Иванов met a leak in each trip after his first, answered later each
            // time; in his third a fault that never came, in his fourth a loss of
            // the catenary he never answered.
            std::vector<files::FaultOutcome> faults;
            if (i >= 1 && i < 5) {
                files::FaultOutcome leak;
                EXPECT_FALSE(files::parsefault("leak car 3 rate 5 at 10", leak.given));
                // Times here are tenths of a second: "at 10" starts at 100. In trip 4 the answer
                // comes at 160, the 6.0 s that the history test looks for.
                leak.started = 100;
                leak.reaction = files::Reaction::valve;
                leak.detail = 4;
                leak.reacted = 100 + 15 * i;   // 1.5 s a trip more
                faults.push_back(leak);
            }
            if (i == 2) {
                // Planned beyond the trip's end: it never came, and asked for nothing.
                files::FaultOutcome never;
                EXPECT_FALSE(files::parsefault("rupture car 2 at km 490", never.given));
                faults.push_back(never);
            }
            if (i == 3) {
                // No reaction is filled in, so this fault started at 60 s and stays unanswered,
                // which is what the page must show for trip 3.
                files::FaultOutcome catenary;
                EXPECT_FALSE(files::parsefault("catenary at 60", catenary.given));
                catenary.started = 600;
                faults.push_back(catenary);
            }
            // The outcomes of the faults follow the trip's trailer in the same file, so they are
            // part of the record that is kept and sent.
            writefile("train.dat", varied(i, i < 5 ? "Иванов" : "Петров") + files::faultsbytes(faults));
            writefile("trip.end", "done\n");
            ASSERT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
            // Exactly one sent each time also shows that nothing was left waiting from the
            // station's trip before.
            ASSERT_EQ(centre::pushwaiting(0).sent, 1);
        }
        // Back to the common folder before the fork, since the child inherits the current one.
        std::filesystem::current_path(home_);
        service_ = fork();
        if (service_ == 0) {
            execl((bin + "classroom").c_str(), "classroom", "serve", "--room", room_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        testsupport::Keeper::get().watch(service_);
        url_ = "https://127.0.0.1:" + std::to_string(port_) + "/";
    }
    void TearDown() override {
        // service_ is still -1 when SetUp was skipped or failed early, and kill(-1) would signal
        // every process this user may signal.
        if (service_ > 0) {
            kill(service_, SIGTERM);
            waitpid(service_, nullptr, 0);
            // Once waitpid has collected the child, the system may give its number to another
            // process, so the number is withdrawn here.
            testsupport::Keeper::get().forget(service_);
        }
        // A test may have moved into another folder, as the graphs test does, so the way back
        // comes before the base class finishes.
        std::filesystem::current_path(home_);
        Folder::TearDown();
    }
    bool login(browser::Browser& b) {
        // The service was only just forked and may not be listening yet: up to 50 tries with 100
        // ms between them, about 5 s besides the time of the tries.
        for (int i = 0; i < 50 && !b.open(url_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!b.waitfor("document.readyState === 'complete'", 10)) return false;
        // The request is made from inside the page, so whatever session the service grants belongs
        // to this browser. Its status is not looked at here; the elements shown after the page is
        // opened again decide the result.
        b.eval("fetch('/api/login',{method:'POST',headers:{'Content-Type':'application/json'},"
               "body:JSON.stringify({password:'instructor-pw'})}).then(r=>r.status)");
        return b.open(url_) && b.waitfor("!document.getElementById('app').hidden && "
                                         "!document.getElementById('journal-open').hidden", 15);
    }
    // The page's certificate: the browser trusts it by its key (the room's own authority).
    std::string pem() const { return room_ + "/" + classroom::kServerPem; }
    void shot(browser::Browser& b, const char* name) {
        if (const char* d = std::getenv("JOURNAL_SHOTS")) {
            std::filesystem::create_directories(d);
            b.screenshot(std::string(d) + "/" + name);
        }
    }

    pgtest::Server server_;
    std::filesystem::path home_;
    std::string room_, url_;
    int port_ = 0;
    // -1 means no service was started, and TearDown relies on it.
    pid_t service_ = -1;
};

TEST_F(Page, TheJournalsListsHistoryAndATripsGraphsAsTheGraphsViewerDrawsThem) {
    browser::Browser b(1600, 1000, pem());
    ASSERT_TRUE(b.ok()) << b.error();
    ASSERT_TRUE(login(b));
    b.eval("document.getElementById('journal-open').click()");
    ASSERT_TRUE(b.waitfor("document.querySelectorAll('#j-rows tr').length === 7", 10));
    EXPECT_EQ(b.eval("document.getElementById('j-count').textContent"), "Поездок: 7; показаны 1–7");
    shot(b, "journal-list.png");
    // Filtered by a part of the name and by station.
    b.eval("document.getElementById('jf-name').value = 'петр';"
           "document.getElementById('j-filter').requestSubmit()");
    ASSERT_TRUE(b.waitfor("document.querySelectorAll('#j-rows tr').length === 2", 10));
    // The name is cleared first, as the filters work together: with "петр" left in, st02 would
    // show trip 5 alone.
    b.eval("document.getElementById('jf-name').value = '';"
           "document.getElementById('jf-station').value = 'st02';"
           "document.getElementById('j-filter').requestSubmit()");
    ASSERT_TRUE(b.waitfor("document.querySelectorAll('#j-rows tr').length === 3", 10));
    // Every list as CSV: the same trips.
    const nlohmann::json csv = b.eval("fetch(document.getElementById('jf-csv').href).then(r => r.text())"
                                      ".then(t => t.trim().split('\\r\\n').length)");
    // Three trips of st02 and the heading line; trim has taken off the last line end, which would
    // otherwise count as a fifth.
    EXPECT_EQ(csv, 4);

    // The history of Иванов, plotted from what the database holds.
    b.eval("window.ladorJournal.history_('Иванов')");
    ASSERT_TRUE(b.waitfor("window.ladorJournal.history && window.ladorJournal.history.trips.length === 5", 10));
    const nlohmann::json h = b.eval("window.ladorJournal.history");
    // The same history is read straight from the database, past the service, as the measure for
    // what the page holds.
    centre::Connection c;
    ASSERT_EQ(c.open(server_.adminconninfo(), 5), "");
    std::vector<centre::Trip> trips;
    ASSERT_EQ(centre::history(c, "Иванов", trips), "");
    ASSERT_EQ(trips.size(), 5u);
    for (std::size_t i = 0; i < trips.size(); ++i) {
        EXPECT_EQ(h["trips"][i], trips[i].id);
        EXPECT_EQ(h["violations"]["limits"][i], trips[i].limits);
        EXPECT_EQ(h["violations"]["tensile"][i], trips[i].tensile);
        // Leaves room for a value rounded to two decimals, which is off by 0.005 at most.
        EXPECT_NEAR(h["energy"][i].get<double>(), trips[i].energy_tkm, 0.006);
        EXPECT_EQ(h["marks"][i], trips[i].mark);
        // The slowest answer of each trip, and a fault unanswered, as the station sent them.
        double slowest = -1;
        bool unanswered = false;
        for (const auto& f : trips[i].reactions) {
            if (f.seconds < 0) unanswered = unanswered || f.asked;
            else slowest = std::max(slowest, f.seconds);
        }
        if (slowest < 0) EXPECT_TRUE(h["reactions"][i].is_null()) << i;
        else EXPECT_NEAR(h["reactions"][i].get<double>(), slowest, 1e-9) << i;
        EXPECT_EQ(h["unanswered"][i], unanswered) << i;
    }
    // The history runs from the oldest trip, so index i here is trip i of SetUp.
    EXPECT_TRUE(h["reactions"][0].is_null());
    EXPECT_NEAR(h["reactions"][4].get<double>(), 6.0, 1e-9);
    EXPECT_EQ(h["unanswered"][3], true);
    EXPECT_EQ(h["unanswered"][2], false) << "a fault that never came asked for no answer";
    ASSERT_EQ(trips[2].reactions.size(), 2u);
    EXPECT_FALSE(trips[2].reactions[1].asked);
    EXPECT_TRUE(trips[2].reactions[0].asked);
    EXPECT_EQ(h["marks"][0], "pass");
    EXPECT_EQ(h["marks"][4], "fail");
    EXPECT_EQ(b.eval("document.querySelectorAll('#jh-marks rect').length"), 5);
    EXPECT_EQ(b.eval("document.querySelectorAll('#jh-energy circle').length"), 5);
    shot(b, "journal-history.png");

    // A trip: its report and its graphs from the record's bytes.
    const int64_t id = trips[2].id;
    b.eval("window.ladorJournal.trip(" + std::to_string(id) + ")");
    ASSERT_TRUE(b.waitfor("window.ladorJournal.graph && window.ladorJournal.graph.channels[1].length > 10", 10));
    EXPECT_NE(b.eval("document.getElementById('jt-report').textContent").get<std::string>().find("С П Р А В К А"),
              std::string::npos);
    const nlohmann::json g = b.eval("window.ladorJournal.graph");
    shot(b, "journal-trip.png");

    // The graphs viewer on the same record: every point the page drew stands
    // on a pixel of that channel's trace in the viewer's picture.
    std::filesystem::current_path(home_ / "room");
    std::vector<std::string> said;
    ASSERT_TRUE(centre::pulltrip(std::to_string(id), "pulled", said));
    std::filesystem::current_path("pulled");
    writefile("keys.txt", "0 shot page\n0.5 Esc\n");
    // The exit code is not checked; if no picture was made, w stays 0 and the next assertion stops
    // the test.
    runwait({std::string(BINARY_DIR) + "/bin/headless", "grafen", "--keys", "keys.txt", "--shots", "shots"});
    int w = 0, hgt = 0;
    const auto px = pngpixels("shots/page.png", w, hgt);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(hgt, 350);
    if (const char* d = std::getenv("JOURNAL_SHOTS"))
        std::filesystem::copy_file("shots/page.png", std::string(d) + "/grafen-same-trip.png",
                                   std::filesystem::copy_options::overwrite_existing);
    // The trace colours of each channel in the standard EGA colours.
    const std::vector<std::vector<uint32_t>> colours = {
        {}, {0x00AA00, 0xFFFF55}, {0xAA0000}, {0xFF55FF, 0xFFFF55}, {0x55FFFF, 0x5555FF}, {0x00AAAA}};
    int checked = 0;
    EXPECT_EQ(g["first"], 0);
    EXPECT_GT(g["last"].get<int>(), 100);
    for (int ch = 1; ch <= 5; ++ch) {
        const auto& points = g["channels"][std::to_string(ch)];
        for (std::size_t i = 1; i < points.size(); ++i) {   // the first lies under the viewer's marker
            const int x = points[i][0], y = points[i][1];
            // Row by row at 640 a row: x 100, y 50 is element 32100. The sizes asserted above make
            // this index right.
            const uint32_t p = px[static_cast<std::size_t>(y * 640 + x)];
            bool on = false;
            for (uint32_t want : colours[static_cast<std::size_t>(ch)]) on = on || p == want;
            EXPECT_TRUE(on) << "channel " << ch << " sample " << i << " at " << x << "," << y << ": " << std::hex << p;
            ++checked;
        }
    }
    // Guards against channels that came back empty. The last sample is at least 101, so with one
    // point a sample and the first skipped, five channels give 505 or more.
    EXPECT_GT(checked, 500);
    // The page's next page starts where the viewer's does, at this one's last sample.
    b.eval("document.getElementById('jt-more').click()");
    ASSERT_TRUE(b.waitfor("window.ladorJournal.graph.first > 0", 5));
    EXPECT_EQ(b.eval("window.ladorJournal.graph.first"), g["last"]);
}

TEST_F(Page, ADamagedRecordOrAServerGoneIsSaidOnThePage) {
    browser::Browser b(1400, 900, pem());
    ASSERT_TRUE(b.ok()) << b.error();
    ASSERT_TRUE(login(b));
    centre::Connection c;
    ASSERT_EQ(c.open(server_.adminconninfo(), 5), "");
    centre::Result r = c.exec("SELECT id, sha256 FROM lador.trips ORDER BY id LIMIT 1");
    ASSERT_EQ(r.rows(), 1);
    // Only the bytes change and the digest they are stored under stays, so the content no longer
    // matches its own key.
    ASSERT_TRUE(server_.admin("UPDATE lador.files SET bytes = 'x' WHERE sha256 = '" + r.text(0, 1) + "'", "lador"));
    b.eval("window.ladorJournal.open(); window.ladorJournal.trip(" + r.text(0, 0) + ")");
    ASSERT_TRUE(b.waitfor("document.getElementById('jt-notes').textContent.includes('повреждена')", 10));
    EXPECT_NE(b.eval("document.getElementById('jt-notes').textContent").get<std::string>().find("train.dat"),
              std::string::npos);
    shot(b, "journal-damaged.png");
    // The service goes on running while its database is down, so the page still loads its answers
    // and has to say what is wrong.
    server_.stop();
    b.eval("document.getElementById('j-to-list').click(); document.getElementById('j-filter').requestSubmit()");
    ASSERT_TRUE(b.waitfor("document.getElementById('j-status').textContent.includes('недоступен')", 15));
    ASSERT_TRUE(server_.start());
    // The same page, without a reload or a new login, must recover once the database is back: the
    // message goes and all seven trips return.
    b.eval("document.getElementById('j-filter').requestSubmit()");
    ASSERT_TRUE(b.waitfor("document.getElementById('j-status').textContent === '' && "
                          "document.querySelectorAll('#j-rows tr').length === 7", 15));
}

}  // namespace
