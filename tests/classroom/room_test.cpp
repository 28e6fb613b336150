// The classroom on a real broker: headless stations publishing beside their
// trips, the broker killed and started again mid-trip, bad input on every
// topic and at the service's door, the runner paced to the wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/classroom/room.h"

namespace {

using namespace roomtest;

// The trip's record and how the run ended.
struct Trip {
    int code = -1;
    std::string record;
};

// A raw client on the broker, as a station or anyone with a name and password
// might be: what it publishes goes out as given.
class Client final : public net::Link::Owner {
public:
    Client(const net::Address& broker, const std::string& user, const std::string& password)
        : link_(clientsettings(broker, user, password), *this) {
        link_.start();
    }
    ~Client() override { link_.stop(300); }
    void connected() override { up_ = true; }
    void refused(int code, const char*) override { refusal_ = code; }
    void tick() override {
        std::lock_guard<std::mutex> hold(lock_);
        while (!out_.empty() && link_.ready()) {
            link_.publish(out_.front().first, out_.front().second, 1, false);
            out_.erase(out_.begin());
        }
    }
    void publish(const std::string& topic, const std::string& payload) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            out_.push_back({topic, payload});
        }
        link_.wake();
    }
    bool idle() {
        std::lock_guard<std::mutex> hold(lock_);
        return out_.empty();
    }
    std::atomic<bool> up_{false};
    std::atomic<int> refusal_{0};

private:
    net::Link link_;
    std::mutex lock_;
    std::vector<std::pair<std::string, std::string>> out_;
};

class Classroom : public Room {};

// The same trip with no broker named, with a broker that is not there, and with
// one that is killed in the middle of the trip and started again: the same
// record, byte for byte; and the station and the service find it again.
TEST_F(Classroom, TheBrokerGoingAndComingChangesNothingOfATrip) {
    const std::string script = tripscript(150);
    prepare(1, 1, "Проверка", true);
    Trip alone;
    alone.code = drive(1, script, 0).wait(60000);
    alone.record = readfile(stationdir(1) + "/train.dat");
    ASSERT_EQ(alone.code, 1);
    ASSERT_GT(alone.record.size(), 1000u);

    // Named but not there: a port nobody listens on.
    const std::string absent = prepare(3, 1, "Проверка", true);
    writefile(absent + "/station.cfg",
              "broker = 127.0.0.1:" + std::to_string(freeport()) + "\nca = ca.crt\nstation = st03\npassword = nothere\n");
    EXPECT_EQ(drive(3, script, 0).wait(60000), 1);
    EXPECT_EQ(readfile(absent + "/train.dat"), alone.record);

    const net::StationConfig st = stationconfig(2);
    Watcher watcher(brokeraddress(), service.user, service.password, {net::topic("st02", net::Channel::state)});
    const std::string cookie = login();
    prepare(2, 1, "Проверка");
    Process& trip = drive(2, script, 10);
    ASSERT_TRUE(eventually([&] { return watcher.seen(net::topic("st02", net::Channel::state)).size() >= 3; }, 30000));
    broker.killnow();
    sleepms(1500);
    const std::size_t before = watcher.seen(net::topic("st02", net::Channel::state)).size();
    startbroker();
    // The station sends again, and the service hears it again.
    EXPECT_TRUE(eventually([&] { return watcher.seen(net::topic("st02", net::Channel::state)).size() > before + 2; },
                           30000));
    EXPECT_TRUE(eventually([&] { return health(cookie)["link"]["connects"].get<int>() >= 2; }, 30000));
    EXPECT_TRUE(eventually([&] { return health(cookie)["presence"]["st02"] == "online"; }, 20000));
    EXPECT_EQ(trip.wait(60000), 1);
    EXPECT_EQ(readfile(stationdir(2) + "/train.dat"), alone.record);
    // The station's log tells the story.
    const std::string log = readfile(stationdir(2) + "/classroom.log");
    EXPECT_NE(log.find("connected to 127.0.0.1:" + std::to_string(brokerport) + " as st02"), std::string::npos) << log;
    EXPECT_NE(log.find("was lost"), std::string::npos) << log;
    (void)st;
}

// A station that ends its trip says so and is idle; one that is killed is
// offline at once (its last will), and so is one that falls silent.
TEST_F(Classroom, PresenceFollowsTheStations) {
    const std::string cookie = login();
    ASSERT_FALSE(cookie.empty());
    prepare(1, 1, "Иванов");
    prepare(2, 2, "Петров");
    Process& first = drive(1, tripscript(40), 10);
    Process& second = drive(2, tripscript(4000), 10);
    ASSERT_TRUE(eventually(
        [&] {
            const json h = health(cookie);
            return h["presence"]["st01"] == "online" && h["presence"]["st02"] == "online";
        },
        30000))
        << health(cookie).dump();
    EXPECT_EQ(health(cookie)["presence"]["st03"], "unknown");
    const auto killed = std::chrono::steady_clock::now();
    second.killnow();
    ASSERT_TRUE(eventually([&] { return health(cookie)["presence"]["st02"] == "offline"; }, 5000))
        << health(cookie).dump();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(5));
    EXPECT_EQ(first.wait(30000), 1) << readfile(stationdir(1) + "/run.out");
    EXPECT_TRUE(eventually([&] { return health(cookie)["presence"]["st01"] == "idle"; }, 20000))
        << health(cookie).dump();
    // A station stopped while the broker stays up but stops hearing it (here:
    // stopped in its tracks) is offline within the silence allowed.
    prepare(3, 3, "Сидоров");
    Process& third = drive(3, tripscript(4000), 10);
    ASSERT_TRUE(eventually([&] { return health(cookie)["presence"]["st03"] == "online"; }, 30000))
        << health(cookie).dump();
    third.signal(SIGSTOP);
    EXPECT_TRUE(eventually([&] { return health(cookie)["presence"]["st03"] == "offline"; }, 15000))
        << health(cookie).dump();
    third.signal(SIGCONT);
    EXPECT_TRUE(eventually([&] { return health(cookie)["presence"]["st03"] == "online"; }, 15000))
        << health(cookie).dump();
}

// Every kind of bad input, from stations, from strangers and at the service's
// door: refused or ignored, counted, and the room goes on.
TEST_F(Classroom, BadInputIsRefusedAndCounted) {
    const std::string cookie = login();
    ASSERT_FALSE(cookie.empty());
    const net::StationConfig one = stationconfig(1);
    const std::string st01 = net::topic("st01", net::Channel::state);

    // On a station's own topics: malformed, oversized, of another version, of
    // another kind, naming another station, a figure out of range.
    Client rogue(brokeraddress(), "st01", one.password);
    ASSERT_TRUE(eventually([&] { return rogue.up_.load(); }, 20000));
    net::State good;
    good.station = "st01";
    good.run = "driving";
    good.valve = good.direct = 2;
    std::string other = net::encode(good);
    other.replace(other.find("\"st01\""), 6, "\"st02\"");
    std::string outofrange = net::encode(good);
    outofrange.replace(outofrange.find("\"controller\":0"), 14, "\"controller\":99");
    rogue.publish(st01, "{not json");
    rogue.publish(st01, std::string(20000, '{'));
    rogue.publish(st01, "{\"v\":7,\"kind\":\"state\"}");
    rogue.publish(st01, net::encode(net::Status{"st01", "online", 1}));
    rogue.publish(st01, other);
    rogue.publish(st01, outofrange);
    rogue.publish(net::topic("st01", net::Channel::event), "{\"v\":1,\"kind\":\"event\",\"station\":\"st01\"}");
    // On topics that are not its own: another station's, a command, an unknown
    // channel. The broker's access list stops them.
    rogue.publish(net::topic("st02", net::Channel::state), net::encode([] {
                      net::State s;
                      s.station = "st02";
                      s.valve = s.direct = 1;
                      return s;
                  }()));
    rogue.publish("lador/station/st01/gossip", "hello");
    // A last one on its own topic: once the service has it, it has had all the
    // rogue sent before (one connection's messages keep their order).
    rogue.publish(st01, "{not json either");
    ASSERT_TRUE(eventually([&] { return rogue.idle(); }, 10000));
    ASSERT_TRUE(eventually(
        [&] {
            const json r = health(cookie)["refused"];
            return r.value("malformed", 0) >= 2 && r.value("oversized", 0) >= 1 && r.value("version", 0) >= 1 &&
                   r.value("kind", 0) >= 1 && r.value("station", 0) >= 1 && r.value("field controller", 0) >= 1 &&
                   r.value("field seq", 0) >= 1;
        },
        20000))
        << health(cookie).dump();
    json h = health(cookie);
    EXPECT_FALSE(h["received"].contains("state")) << h.dump();  // nothing sound came yet
    // What the broker refused (another station's topic, a command, an unknown
    // channel) never reached the service: it counts only what it gets.
    EXPECT_EQ(h["presence"]["st02"], "unknown");                // st01 could not speak for st02

    // A wrong password, a stranger, nobody: refused at the door.
    Client wrong(brokeraddress(), "st01", "not-its-password");
    Client stranger(brokeraddress(), "intruder", "whatever");
    Client nobody(brokeraddress(), "", "");
    EXPECT_TRUE(eventually([&] { return wrong.refusal_ != 0 && stranger.refusal_ != 0 && nobody.refusal_ != 0; }, 20000));
    EXPECT_FALSE(wrong.up_);

    // A station that drives hears only the service's commands: one that the
    // service sends unsound is refused and said so; the rogue's never came.
    prepare(1, 1, "Иванов");
    Process& trip = drive(1, tripscript(4000), 10);
    Watcher replies(brokeraddress(), service.user, service.password, {net::topic("st01", net::Channel::reply)});
    ASSERT_TRUE(eventually([&] { return health(cookie)["presence"]["st01"] == "online"; }, 20000));
    ASSERT_TRUE(eventually([&] { return replies.up(); }, 10000));
    // A station's command topic is the service's alone to write: the rogue's
    // pause never arrives.
    rogue.publish(net::topic("st01", net::Channel::command),
                  "{\"v\":1,\"kind\":\"command\",\"id\":\"x\",\"command\":\"pause\"}");
    ASSERT_TRUE(eventually([&] { return rogue.idle(); }, 10000));
    replies.publish(net::topic("st01", net::Channel::command),
                    "{\"v\":1,\"kind\":\"command\",\"id\":\"k-1\",\"command\":\"fault\",\"fault\":{\"type\":\"leak\"}}");
    replies.publish(net::topic("st01", net::Channel::command), "[garbage");
    ASSERT_TRUE(eventually([&] { return !replies.seen(net::topic("st01", net::Channel::reply)).empty(); }, 20000));
    net::Reply r;
    ASSERT_EQ(net::decode(replies.seen(net::topic("st01", net::Channel::reply))[0], r), "");
    EXPECT_EQ(r.id, "k-1");
    EXPECT_EQ(r.result, "refused");
    EXPECT_EQ(r.reason, "bad-command");
    // The garbage has no id to answer: the station only logs it, once it has
    // read it off the broker, which may be after the first answer went out.
    std::string log;
    auto logged = [&](const std::string& line) {
        return eventually(
            [&] {
                log = readfile(stationdir(1) + "/classroom.log");
                return log.find(line) != std::string::npos;
            },
            20000);
    };
    EXPECT_TRUE(logged("refused a command: field fault car")) << log;
    EXPECT_TRUE(logged("refused a command: malformed")) << log;
    EXPECT_TRUE(eventually([&] { return health(cookie)["received"].value("state", 0) > 0; }, 20000));
    EXPECT_TRUE(trip.running());
    for (const std::string& p : replies.seen(net::topic("st01", net::Channel::reply)))
        EXPECT_EQ(p.find("\"id\":\"x\""), std::string::npos) << p;
    EXPECT_EQ(log.find("pause"), std::string::npos) << log;

    // At the service's door.
    EXPECT_EQ(http(httpport, "GET", "/api/health").status, 401);
    EXPECT_EQ(http(httpport, "GET", "/api/health", "", "Cookie: lador_session=1.2.3\r\n").status, 401);
    std::string forged = cookie;
    forged[forged.size() - 1] = forged.back() == '0' ? '1' : '0';
    EXPECT_EQ(http(httpport, "GET", "/api/health", "", "Cookie: " + forged + "\r\n").status, 401);
    EXPECT_EQ(http(httpport, "POST", "/api/login", "{\"password\":\"x\"}", "Origin: http://evil.example\r\n").status, 403);
    EXPECT_EQ(http(httpport, "POST", "/api/login", std::string(5000, 'x')).status, 413);
    EXPECT_EQ(http(httpport, "POST", "/api/login", "[1]").status, 400);
    EXPECT_EQ(http(httpport, "GET", "/etc/passwd").status, 404);
    EXPECT_EQ(http(httpport, "DELETE", "/").status, 405);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(http(httpport, "POST", "/api/login", "{\"password\":\"guess\"}").status, 401);
    // Five failures lock the source out for a minute, the right password too.
    EXPECT_EQ(http(httpport, "POST", "/api/login", json{{"password", kPassword}}.dump()).status, 429);
    EXPECT_EQ(health(cookie)["broker"], true);  // and the service goes on
}

// The password is kept only as its hash; the session is a cookie scripts
// cannot read; a logout ends it.
TEST_F(Classroom, ThePasswordIsKeptAsAHashAndTheSessionAsACookie) {
    const std::string hash = readfile(dir + "/" + classroom::kPasswordFile);
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kPassword), std::string::npos);
    for (const char* file : {"mosquitto.passwd", "classroom.cfg", "instructor.pwhash", "session.key"})
        EXPECT_EQ(std::filesystem::status(dir + "/" + file).permissions() & std::filesystem::perms::others_read,
                  std::filesystem::perms::none)
            << file;
    EXPECT_EQ(readfile(dir + "/mosquitto.passwd").find(stationconfig(1).password), std::string::npos);

    const Answer a = http(httpport, "POST", "/api/login", json{{"password", kPassword}}.dump());
    ASSERT_EQ(a.status, 200);
    EXPECT_NE(a.headers.find("HttpOnly"), std::string::npos) << a.headers;
    EXPECT_NE(a.headers.find("Secure"), std::string::npos) << a.headers;
    EXPECT_NE(a.headers.find("SameSite=Strict"), std::string::npos) << a.headers;
    EXPECT_EQ(http(httpport, "POST", "/api/login", json{{"password", "Lokomotiv-2028"}}.dump()).status, 401);
    const std::string cookie = login();
    EXPECT_EQ(http(httpport, "GET", "/api/session", "", "Cookie: " + cookie + "\r\n").status, 200);
    EXPECT_EQ(http(httpport, "POST", "/api/logout", "", "Cookie: " + cookie + "\r\n").status, 200);
    EXPECT_EQ(http(httpport, "GET", "/api/session", "", "Cookie: " + cookie + "\r\n").status, 401);
    // A new password, set while the service runs, ends every session; the old
    // one no longer opens the page.
    const std::string second = login();
    ASSERT_EQ(classroom::setpassword(dir, "Teplovoz-2030"), "");
    EXPECT_EQ(http(httpport, "GET", "/api/session", "", "Cookie: " + second + "\r\n").status, 401);
    EXPECT_TRUE(login().empty());
    EXPECT_FALSE(login("Teplovoz-2030").empty());
}

// A trip the instructor paused, sent a message and a fault to keeps them in its
// input log at the steps they came, with the keys the pause dropped and the
// Enter that closed the box: driven again from the log it writes the same
// record. The fault is in the record's faults, the state's faults in force and
// the fault's event; one the train cannot take is refused with the trip's words.
TEST_F(Classroom, ATripPausedToldAndFaultedDrivesAgainFromItsLogToTheSameBytes) {
    prepare(1, 1, "Проверка");
    const std::string states = net::topic("st01", net::Channel::state), replies = net::topic("st01", net::Channel::reply),
                      events = net::topic("st01", net::Channel::event);
    Watcher watcher(brokeraddress(), service.user, service.password, {states, replies, events});
    ASSERT_TRUE(eventually([&] { return watcher.up(); }, 20000));
    Process& trip = drive(1, "0 Enter\n0.5 1\n60 2\n62 Enter\n63 F10\n64 F7\n100 Enter\n130 Esc\n", 10);
    auto state = [&](net::State& st) {
        const auto seen = watcher.seen(states);
        return !seen.empty() && net::decode(seen.back(), st).empty();
    };
    auto time = [&] {
        net::State st;
        return state(st) && st.run == "driving" ? st.time : -1.0;
    };
    // The answer to a command, once it came: its reply.
    auto reply = [&](const std::string& id, net::Reply& r) {
        for (const std::string& p : watcher.seen(replies))
            if (net::decode(p, r).empty() && r.id == id) return true;
        return false;
    };
    auto command = [&](const std::string& id, const std::string& what, const std::string& more = "") {
        watcher.publish(net::topic("st01", net::Channel::command),
                        "{\"v\":1,\"kind\":\"command\",\"id\":\"" + id + "\",\"command\":\"" + what + "\"" + more + "}");
        net::Reply r;
        return eventually([&] { return reply(id, r); }, 20000) && r.result == "done";
    };
    ASSERT_TRUE(eventually([&] { return time() >= 10; }, 30000));
    ASSERT_TRUE(command("p1", "pause"));
    sleepms(800);
    ASSERT_TRUE(command("r1", "resume"));
    ASSERT_TRUE(eventually([&] { return time() >= 20; }, 30000));
    ASSERT_TRUE(command("f1", "fault", R"(,"fault":{"type":"leak","car":10,"rate":0.5,"duration":30})"));
    // The train has 70 cars: the trip refuses car 99 in its own words.
    EXPECT_FALSE(command("f2", "fault", R"(,"fault":{"type":"cutout","car":99})"));
    net::Reply refused;
    ASSERT_TRUE(reply("f2", refused));
    EXPECT_EQ(refused.result, "refused");
    EXPECT_EQ(refused.reason, "not-taken");
    EXPECT_EQ(refused.why, "нет вагона 99 (в составе 70 ваг.)");
    // In force while it lasts, and told when it started.
    EXPECT_TRUE(eventually(
        [&] {
            net::State st;
            return state(st) && st.faults.size() == 1 && st.faults[0].type == "leak" && st.faults[0].car == 10 &&
                   st.faults[0].duration == 30;
        },
        5000));
    EXPECT_TRUE(eventually(
        [&] {
            for (const std::string& p : watcher.seen(events)) {
                net::Event e;
                if (net::decode(p, e).empty() && e.kind == "fault") return e.fault.type == "leak" && e.fault.rate == 0.5;
            }
            return false;
        },
        20000));
    ASSERT_TRUE(eventually([&] { return time() >= 30; }, 30000));
    ASSERT_TRUE(command("m1", "message", ",\"text\":\"Проверьте тормоза\""));
    ASSERT_EQ(trip.wait(60000), 1) << readfile(stationdir(1) + "/run.out");
    const std::string record = readfile(stationdir(1) + "/train.dat");
    const std::string log = readfile(stationdir(1) + "/train.log");
    EXPECT_NE(log.find(" pause\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" resume\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" message "), std::string::npos) << log;
    EXPECT_NE(log.find(" fault live leak car 10 rate 0.5 at 0 for 30\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("car 99"), std::string::npos) << log;
    const testsupport::TripBytes bytes = testsupport::parsetrip(record);
    ASSERT_TRUE(bytes.trailer);
    ASSERT_EQ(bytes.faults.size(), 1u);
    EXPECT_EQ(bytes.faults[0].from, 1);
    EXPECT_EQ(bytes.faults[0].given.kind, files::FaultKind::leak);
    EXPECT_GE(bytes.faults[0].started, 0);
    EXPECT_GE(bytes.faults[0].ended, bytes.faults[0].started + 300);
    // The station's own log says what it answered.
    const std::string said = readfile(stationdir(1) + "/classroom.log");
    EXPECT_NE(said.find("command f1: done"), std::string::npos) << said;
    EXPECT_NE(said.find("command f2: refused (not-taken): нет вагона 99"), std::string::npos) << said;

    // Driven again from the log alone (no broker named: the log has it all).
    std::filesystem::remove(stationdir(1) + "/station.cfg");
    std::filesystem::remove(stationdir(1) + "/train.dat");
    Process again({bin("headless"), "vodim", "--keys", "train.log"}, stationdir(1), stationdir(1) + "/again.out");
    ASSERT_EQ(again.wait(60000), 1) << readfile(stationdir(1) + "/again.out");
    EXPECT_EQ(readfile(stationdir(1) + "/train.dat"), record);
}

// With --pace the runner keeps its clock to the wall clock, and the trip's
// record is the one of the run as fast as the machine allows.
TEST_F(Classroom, TheRunnerPacedToTheWallClockDrivesTheSameTrip) {
    const std::string script = tripscript(60);
    prepare(1, 1, "Проверка", true);
    ASSERT_EQ(drive(1, script, 0).wait(60000), 1);
    const std::string fast = readfile(stationdir(1) + "/train.dat");
    prepare(2, 1, "Проверка", true);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(drive(2, script, 20).wait(60000), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60 * 1000 / 20));
    EXPECT_EQ(readfile(stationdir(2) + "/train.dat"), fast);
}

}  // namespace
