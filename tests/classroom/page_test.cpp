// The instructor's page in headless Chromium on a real room: the login, the
// tiles following the stations, a station close up and the commands sent from
// it, the service restarted under an open page, bad input from a page.
#include <gtest/gtest.h>

#include <string>

#include "files/faultplan.h"
#include "tests/classroom/room.h"
#include "tools/browser/browser.h"

namespace {

using namespace roomtest;

// Every helper here reads the page through scripts run in it, so a test sees only what the
// instructor would see. The page changes on its own time, which is why checks go through waitfor
// or eventually rather than a single read.
class Page : public Room {
protected:
    void SetUp() override {
        Room::SetUp();
        // A fatal assertion inside Room::SetUp only returns from that function. Without this check
        // the browser would be started on a room whose broker or service is not up.
        if (HasFatalFailure()) return;
        // This has to follow Room::SetUp, which fills in dir and httpport.
        page = std::make_unique<browser::Browser>(1600, 1000, dir + "/" + classroom::kServerPem);
        ASSERT_TRUE(page->ok()) << page->error();
        url = "https://127.0.0.1:" + std::to_string(httpport) + "/";
    }
    void TearDown() override {
        // The picture goes into the room's folder, which Room::TearDown keeps only when the test
        // has failed. page is still null if SetUp stopped before creating it.
        if (page && HasFailure()) page->screenshot(dir + "/failed.png");
        page.reset();
        Room::TearDown();
    }
    // The page opened and the instructor logged in through its form.
    void enter() {
        ASSERT_TRUE(page->open(url));
        ASSERT_TRUE(page->waitfor("!document.getElementById('login').hidden", 10)) << "no login form";
        // The password is pasted into a single-quoted script string, so it must hold no quote or
        // backslash.
        page->eval(std::string("document.getElementById('password').value = '") + kPassword +
                   "'; document.querySelector('#login-form button').click(); true");
        ASSERT_TRUE(page->waitfor("!document.getElementById('app').hidden && window.ladorStats.hello > 0", 10))
            << page->eval("document.getElementById('login-error').textContent").dump();
    }
    // Gives the text of the first element matching part inside the station's tile. If nothing
    // matches part, the whole tile's text comes back; an empty string means there is no tile or it
    // has no text.
    std::string tile(const std::string& station, const std::string& part) {
        const json v = page->eval("(() => { const t = document.querySelector('.tile[data-station=\"" + station +
                                  "\"]'); return t ? (t.querySelector('" + part + "') || t).textContent : null; })()");
        return v.is_string() ? v.get<std::string>() : "";
    }
    // A missing tile counts as false, so a true answer also proves that the tile exists.
    bool tileis(const std::string& station, const std::string& cls) {
        const json v = page->eval("(() => { const t = document.querySelector('.tile[data-station=\"" + station +
                                  "\"]'); return !!t && t.classList.contains('" + cls + "'); })()");
        return v.is_boolean() && v.get<bool>();
    }
    // Takes the first result in document order, so the tests rely on the newest command standing
    // at the top of the list. It is empty while no command has a result.
    std::string lastcommand() {
        const json v = page->eval("(() => { const r = document.querySelector('#c-commands li .c-res'); "
                                  "return r ? r.textContent : ''; })()");
        return v.is_string() ? v.get<std::string>() : "";
    }
    std::unique_ptr<browser::Browser> page;
    std::string url;
};

TEST_F(Page, TheWallFollowsTheStations) {
    // A wrong password first: the form says so and stays.
    ASSERT_TRUE(page->open(url));
    ASSERT_TRUE(page->waitfor("!document.getElementById('login').hidden", 10));
    page->eval("document.getElementById('password').value = 'wrong'; "
               "document.querySelector('#login-form button').click(); true");
    EXPECT_TRUE(page->waitfor("document.getElementById('login-error').textContent === 'Неверный пароль.'", 10));
    enter();
    // Three is what Room::stations() gives by default. No station has been started yet, so the
    // tiles come from the room's setup and not from arriving data.
    EXPECT_TRUE(page->waitfor("document.querySelectorAll('.tile').length === 3", 15));

    prepare(1, 1, "Иванов И.И.");
    prepare(2, 2, "Петров П.С.");
    // The script ends with Esc at 60 s of trip time, about 7.5 s of wall clock at pace 8. Station
    // 2's script runs to 4000 s, about 500 s of wall clock, so it is still driving when it is
    // killed.
    drive(1, tripscript(60), 8);
    // The reference stays good when more stations are started, because stations_ holds pointers
    // and the Process itself does not move.
    Process& second = drive(2, tripscript(4000), 8);
    ASSERT_TRUE(page->waitfor("document.querySelectorAll('.tile.driving').length === 2", 15));
    EXPECT_EQ(tile("st01", ".t-name"), "Иванов И.И.");
    EXPECT_EQ(tile("st02", ".t-name"), "Петров П.С.");
    EXPECT_NE(tile("st01", ".t-task").find("Задание 1"), std::string::npos);
    EXPECT_EQ(tile("st03", ".t-chip"), "нет данных");
    // The figures move as the trip goes on.
    const std::string was = tile("st02", ".t-row b");
    EXPECT_TRUE(eventually([&] { return tile("st02", ".t-row b") != was; }, 15000)) << was;
    const std::string time = tile("st01", ".t-row span:last-child b");
    EXPECT_TRUE(eventually([&] { return tile("st01", ".t-row span:last-child b") != time; }, 15000));

    // Killed: offline within 5 s.
    const auto killed = std::chrono::steady_clock::now();
    // SIGKILL leaves the station no chance to report its own end, unlike the SIGTERM that stop()
    // sends first.
    second.killnow();
    ASSERT_TRUE(eventually([&] { return tileis("st02", "offline"); }, 5000));
    // eventually makes one last check after its time is out, so it can succeed slightly late. This
    // holds the limit strictly, counted from before the kill.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(5));
    EXPECT_NE(tile("st02", ".t-chip").find("нет связи"), std::string::npos);
    // Ended by the trainee: the tile says so.
    EXPECT_TRUE(eventually([&] { return tileis("st01", "ended"); }, 15000)) << tile("st01", ".t-chip");
    EXPECT_EQ(tile("st01", ".t-chip"), "окончена");
    const json summary = page->eval("document.getElementById('summary').textContent");
    // The station that never came counts as not there, beside the killed one.
    EXPECT_NE(summary.get<std::string>().find("2нет связи"), std::string::npos) << summary.dump();
}

TEST_F(Page, CommandsFromTheCloseUpReachTheStation) {
    enter();
    prepare(1, 1, "Иванов И.И.");
    // The trainee charges the brakes and waits; at 150 s he presses Enter (the
    // instructor's message box is open by then, with room to spare for a slow
    // machine, and takes it).
    Process& trip = drive(1, "0 Enter\n0.5 1\n150 Enter\n4000 Esc\n", 6);
    // Reads the station's states straight from the broker, so the effect of a command is checked
    // independently of what the page shows.
    Watcher states(brokeraddress(), service.user, service.password, {net::topic("st01", net::Channel::state)});
    ASSERT_TRUE(page->waitfor("document.querySelectorAll('.tile.driving').length === 1", 15));
    page->eval("document.querySelector('.tile[data-station=\"st01\"]').click(); true");
    ASSERT_TRUE(page->waitfor("!document.getElementById('close').hidden", 15));
    EXPECT_TRUE(page->waitfor("document.getElementById('c-trainee').textContent === 'Иванов И.И.'", 15));

    page->eval("document.getElementById('cmd-pause').click(); true");
    ASSERT_TRUE(eventually([&] { return lastcommand() == "выполнено"; }, 15000)) << lastcommand();
    // Paused: the trip's clock stands while the states keep coming.
    auto lasttime = [&](std::string& run) {
        // Returns -1 while no state has come or when the last one does not decode, and then leaves
        // run as it was. Callers therefore need a time of at least 0 before they trust run.
        const auto seen = states.seen(net::topic("st01", net::Channel::state));
        net::State s;
        if (seen.empty() || !net::decode(seen.back(), s).empty()) return -1.0;
        run = s.run;
        return s.time;
    };
    std::string run;
    ASSERT_TRUE(eventually([&] { return lasttime(run) >= 0 && run == "paused"; }, 15000)) << run;
    const double stood = lasttime(run);
    // At pace 6 a moving trip would gain about 9 s in this time, so an unchanged clock really
    // means a pause.
    sleepms(1500);
    EXPECT_EQ(lasttime(run), stood);
    EXPECT_EQ(run, "paused");
    EXPECT_TRUE(page->waitfor("document.querySelector('.tile[data-station=\"st01\"]').classList.contains('paused')", 15));
    page->eval("document.getElementById('cmd-pause').click(); true");
    // Besides testing the refusal, this puts a different text at the top of the list, so the
    // "выполнено" awaited after the resume cannot be the one left by the first pause.
    EXPECT_TRUE(eventually([&] { return lastcommand() == "отказ: уже на паузе"; }, 15000)) << lastcommand();
    page->eval("document.getElementById('cmd-resume').click(); true");
    ASSERT_TRUE(eventually([&] { return lastcommand() == "выполнено"; }, 15000)) << lastcommand();
    // The order matters: lasttime fills run, and only then is run compared. The -1 for a missing
    // state can never pass as later than stood.
    EXPECT_TRUE(eventually([&] { return lasttime(run) > stood && run == "driving"; }, 15000)) << run;

    // A message: shown in the cab, read by the trainee with Enter.
    page->eval("document.getElementById('msg-text').value = 'Проверьте давление в тормозной магистрали'; "
               "document.querySelector('#cmd-message button').click(); true");
    ASSERT_TRUE(eventually([&] { return lastcommand() == "выполнено"; }, 15000)) << lastcommand();
    EXPECT_TRUE(page->waitfor("document.getElementById('c-events').textContent.includes('Сообщение в кабине: "
                              "«Проверьте давление в тормозной магистрали»')",
                              15));
    EXPECT_TRUE(eventually([&] { return lasttime(run) >= 0 && run == "window"; }, 15000)) << run;
    // The wait is longer here because the trainee's Enter comes at 150 s of trip time, about 25 s
    // of wall clock at pace 6.
    EXPECT_TRUE(page->waitfor("document.getElementById('c-events').textContent.includes('Машинист закрыл сообщение')",
                              60));

    // A fault from the form: the trip takes it at its next step, logs it, and
    // the close-up shows it in force and among the events.
    page->eval("document.getElementById('f-type').value = 'leak'; "
               "document.getElementById('f-type').dispatchEvent(new Event('change')); "
               "document.getElementById('f-car').value = '12'; document.getElementById('f-rate').value = '1.5'; "
               "document.getElementById('f-end').value = 'duration'; "
               "document.getElementById('f-end').dispatchEvent(new Event('change')); "
               "document.getElementById('f-end-at').value = '40'; "
               "document.querySelector('#cmd-fault button').click(); true");
    EXPECT_TRUE(eventually([&] { return lastcommand() == "выполнено"; }, 10000)) << lastcommand();
    EXPECT_TRUE(page->waitfor("document.getElementById('c-events').textContent.includes("
                              "'Неисправность: Утечка из тормозной магистрали, вагон 12, 1.5 ат/мин, на 40 с')",
                              10));
    EXPECT_TRUE(page->waitfor("document.getElementById('c-figures').textContent.includes('вагон 12')", 10));
    // The empty object stands in for a tile with no fault element, so the comparison is false
    // instead of throwing.
    EXPECT_TRUE(page->waitfor("(document.querySelector('.tile[data-station=\"st01\"] .t-fault') || {}).textContent "
                              "=== 'утечка ТМ'",
                              10));
    // The car, rate and duration typed into the form (12, 1.5 and 40) must arrive unchanged in the
    // trip's own log.
    EXPECT_TRUE(eventually(
        [&] { return readfile(stationdir(1) + "/train.log").find(" fault live leak car 12 rate 1.5 at 0 for 40\n") !=
                     std::string::npos; },
        5000))
        << readfile(stationdir(1) + "/train.log");
    // One the train cannot take: refused in the trip's words.
    page->eval("document.getElementById('f-type').value = 'traction'; "
               "document.getElementById('f-type').dispatchEvent(new Event('change')); "
               "document.getElementById('f-section').value = '4'; "
               "document.getElementById('f-end').value = 'never'; "
               "document.getElementById('f-end').dispatchEvent(new Event('change')); "
               "document.querySelector('#cmd-fault button').click(); true");
    // rfind from position 0 tests only the start of the text, leaving the rest of the reason open.
    EXPECT_TRUE(eventually([&] { return lastcommand().rfind("отказ: нет секции 4", 0) == 0; }, 10000))
        << lastcommand();
    // The form offers what the faults take: every kind, each figure within
    // the fault line's ranges.
    const json form = page->eval(
        "(() => { const sel = document.getElementById('f-type'), out = {};"
        " for (const o of sel.options) { sel.value = o.value; sel.dispatchEvent(new Event('change'));"
        "  out[o.value] = [...document.querySelectorAll('#f-fields input')].map((i) => [i.id.slice(2), +i.min, +i.max]); }"
        " return out; })()");
    // Each input is listed as its id without the "f-" prefix, then its minimum and maximum, so
    // "f-car" gives ["car", 1, 150]. The whole objects are compared, so a kind added to or dropped
    // from the form fails too. The catenary fault has no inputs and needs an explicit empty array,
    // as empty braces would make a null.
    const json want = {{"leak", {{"car", 1, 150}, {"rate", files::kMinLeak, files::kMaxLeak}}},
                       {"rupture", {{"car", 1, 150}}},
                       {"stuck", {{"car", 1, 150}, {"pressure", files::kMinStuck, files::kMaxStuck}}},
                       {"cutout", {{"car", 1, 150}}},
                       {"traction", {{"section", 1, 4}}},
                       {"catenary", json::array()},
                       {"signal", {{"signal", 1, 199}}},
                       {"slippery", {{"factor", files::kMinSlippery, files::kMaxSlippery}}}};
    EXPECT_EQ(form, want) << form.dump();

    // Bad input from a page's own socket: ignored, the page's socket and the
    // service go on.
    page->eval("(() => { const w = new WebSocket('wss://' + location.host + '/ws'); w.onopen = () => {"
               " w.send('not json'); w.send('{\"op\":\"command\",\"station\":\"st99\",\"command\":\"pause\"}');"
               " w.send('{\"op\":\"command\",\"station\":\"st01\",\"command\":\"fault\",\"fault\":{\"type\":\"leak\",\"car\":999,\"rate\":1}}');"
               " w.send('{\"op\":\"watch\",\"station\":42}'); w.send('x'.repeat(10000)); }; return true; })()");
    sleepms(1000);
    // The trip is not paused, so this refusal differs from the previous result and proves a fresh
    // answer.
    page->eval("document.getElementById('cmd-resume').click(); true");
    EXPECT_TRUE(eventually([&] { return lastcommand() == "отказ: поездка не на паузе"; }, 15000)) << lastcommand();
    EXPECT_TRUE(trip.running());
    // stop() waits for the process to end, so the log is read after its last write.
    trip.stop();
    const std::string log = readfile(stationdir(1) + "/classroom.log");
    EXPECT_NE(log.find("connected to"), std::string::npos) << log;
}

TEST_F(Page, ThePageComesBackWhenTheServiceRestarts) {
    enter();
    prepare(1, 1, "Иванов И.И.");
    // At pace 6 the script lasts about 11 minutes of wall clock, so the station keeps driving
    // throughout the restart.
    drive(1, tripscript(4000), 6);
    ASSERT_TRUE(page->waitfor("document.querySelectorAll('.tile.driving').length === 1", 15));
    // Only the service goes down; the broker and the station keep running.
    classroomservice.stop();
    EXPECT_TRUE(page->waitfor("!document.getElementById('banner').hidden", 15));
    // The service starts on the same folder and port, so the open page finds it at the address it
    // already has.
    startservice();
    // The session outlives the service: no new login, the wall fills again.
    EXPECT_TRUE(page->waitfor("window.ladorStats.hello >= 2", 15));
    EXPECT_TRUE(page->waitfor("document.getElementById('login').hidden && document.getElementById('banner').hidden",
                              15));
    EXPECT_TRUE(page->waitfor("document.querySelectorAll('.tile.driving').length === 1", 20));
}

}  // namespace
