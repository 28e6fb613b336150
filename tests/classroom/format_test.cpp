// The classroom's messages: what one side encodes the other decodes to the same
// figures, and every message that is not sound is refused with its reason.
#include <gtest/gtest.h>

#include <string>

#include "files/faultplan.h"
#include "net/format.h"

namespace {

net::State sample() {
    net::State s;
    s.station = "st07";
    s.seq = 12;
    s.wall = 1797000000123;
    s.run = "driving";
    s.trainee = "Иванов И.И.";
    s.title = "Задание 1. Маршрут со щебнем";
    s.task = 1;
    s.time = 754.3;
    s.km = 413;
    s.m = 68;
    s.from = 413;
    s.to = 429;
    s.speed = 54.3;
    s.limit = 60;
    s.signal = "yellow";
    s.controller = 12;
    s.handle = 5;
    s.reverser = 2;
    s.valve = 2;
    s.direct = 2;
    s.mainswitch = true;
    s.tm = 4.95;
    s.ur = 5.0;
    s.tc = 0.12;
    s.current = 530;
    s.voltage = 24.6;
    s.force = -12.5;
    s.slip = 1;
    s.faults = {net::Fault{.type = "leak", .car = 12, .rate = 0.5, .duration = 120}};
    s.counts = net::Counts{1, 0, 2, 0, 3, 0};
    s.couplers = {0, 27.2, -11.9};
    s.cylinders = {0.5, 0.5, 1.25, 3.5};
    return s;
}

TEST(Format, EachMessageReadsBackAsItWasSent) {
    net::State s = sample(), back;
    ASSERT_EQ(net::decode(net::encode(s), back), "");
    EXPECT_EQ(back.station, "st07");
    EXPECT_EQ(back.trainee, s.trainee);
    EXPECT_EQ(back.run, "driving");
    EXPECT_EQ(back.signal, "yellow");
    EXPECT_DOUBLE_EQ(back.speed, 54.3);
    EXPECT_DOUBLE_EQ(back.tm, 4.95);
    EXPECT_DOUBLE_EQ(back.force, -12.5);
    EXPECT_EQ(back.counts, s.counts);
    EXPECT_EQ(back.couplers, s.couplers);
    EXPECT_EQ(back.cylinders, s.cylinders);
    ASSERT_EQ(back.faults.size(), 1u);
    EXPECT_EQ(back.faults[0].type, "leak");
    EXPECT_EQ(back.faults[0].car, 12);
    EXPECT_DOUBLE_EQ(back.faults[0].duration, 120);

    net::Event e;
    e.station = "st07";
    e.seq = 3;
    e.wall = 1;
    e.time = 30;
    e.km = 413;
    e.m = 5;
    e.kind = "violation";
    e.what = "limit";
    e.count = 2;
    e.at_km = 414;
    e.at_m = 100;
    net::Event eb;
    ASSERT_EQ(net::decode(net::encode(e), eb), "");
    EXPECT_EQ(eb.kind, "violation");
    EXPECT_EQ(eb.what, "limit");
    EXPECT_EQ(eb.at_km, 414);
    EXPECT_EQ(eb.at_m, 100);
    net::Event box;
    box.station = "st07";
    box.kind = "box";
    box.lines[0] = "ПОЕЗДКА ОКОНЧЕНА";
    ASSERT_EQ(net::decode(net::encode(box), eb), "");
    EXPECT_EQ(eb.lines[0], "ПОЕЗДКА ОКОНЧЕНА");

    net::Command c, cb;
    c.id = "a1-7";
    c.command = "message";
    c.text = "Проверьте тормоза";
    ASSERT_EQ(net::decode(net::encode(c), cb), "");
    EXPECT_EQ(cb.text, c.text);
    net::Command f;
    f.id = "a1-8";
    f.command = "fault";
    f.fault.type = "slippery";
    f.fault.factor = 0.5;
    f.fault.has_until = true;
    f.fault.until_km = 420.5;
    ASSERT_EQ(net::decode(net::encode(f), cb), "");
    EXPECT_EQ(cb.fault.type, "slippery");
    EXPECT_TRUE(cb.fault.has_until);
    EXPECT_DOUBLE_EQ(cb.fault.until_km, 420.5);

    net::Reply r{.station = "st07", .id = "a1-8", .result = "refused", .reason = "not-taken",
                 .why = "нет вагона 99 (в составе 70 ваг.)"}, rb;
    ASSERT_EQ(net::decode(net::encode(r), rb), "");
    EXPECT_EQ(rb.reason, "not-taken");
    EXPECT_EQ(rb.why, r.why);
    net::Status st{.station = "st07", .status = "offline", .wall = 5}, sb;
    ASSERT_EQ(net::decode(net::encode(st), sb), "");
    EXPECT_EQ(sb.status, "offline");
}

// A figure that is no number (a division gone wrong in a station) goes as 0,
// never as JSON's null, which the other side would refuse.
TEST(Format, FiguresThatAreNoNumbersGoAsZero) {
    net::State s = sample();
    s.speed = std::numeric_limits<double>::quiet_NaN();
    s.voltage = std::numeric_limits<double>::infinity();
    net::State back;
    ASSERT_EQ(net::decode(net::encode(s), back), "");
    EXPECT_EQ(back.speed, 0);
    EXPECT_EQ(back.voltage, 0);
}

TEST(Format, UnsoundMessagesAreRefusedWithTheirReason) {
    const std::string good = net::encode(sample());
    auto with = [&](const std::string& key, const std::string& value) {
        std::string s = good;
        const std::size_t at = s.rfind("\"" + key + "\":");  // the last: the state's own, after "counts"
        if (at == std::string::npos) return s;
        const std::size_t from = at + key.size() + 3;
        std::size_t to = from;
        int depth = 0;
        for (; to < s.size(); ++to) {
            const char c = s[to];
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
            }
            if (c == ',' && depth == 0) break;
        }
        return s.substr(0, from) + value + s.substr(to);
    };
    std::string toomany = "[1";
    for (std::size_t i = 0; i < net::kMaxCouplers; ++i) toomany += ",1";
    toomany += "]";
    struct Case {
        std::string payload, why;
    };
    const Case cases[] = {
        {std::string(net::kMaxPayload + 1, ' '), "oversized"},
        {"", "malformed"},
        {"{\"v\":1,", "malformed"},
        {"[1,2,3]", "malformed"},
        {"\"state\"", "malformed"},
        {std::string("{\"v\":1,\"kind\":\"state\",\"trainee\":\"\xff\xfe\"}"), "malformed"},
        {"{\"kind\":\"state\"}", "version"},
        {with("v", "2"), "version"},
        {with("v", "\"1\""), "version"},
        {with("kind", "\"event\""), "kind"},
        {with("station", "\"ST07\""), "field station"},
        {with("station", "\"st07/x\""), "field station"},
        {with("station", "\"abcdefghijklmnopq\""), "field station"},
        {with("speed", "\"fast\""), "field speed"},
        {with("controller", "34"), "field controller"},
        {with("controller", "12.5"), "field controller"},
        {with("signal", "\"blue\""), "field signal"},
        {with("run", "\"flying\""), "field run"},
        {with("mainswitch", "1"), "field mainswitch"},
        {with("trainee", "\"" + std::string(net::kMaxName + 1, 'x') + "\""), "field trainee"},
        {with("couplers", toomany), "field couplers"},
        {with("cylinders", "[1,\"2\"]"), "field cylinders"},
        {with("faults", "[{\"type\":\"meteor\"}]"), "field faults"},
        {with("faults", "[{\"type\":\"leak\",\"car\":0,\"rate\":1}]"), "field faults"},
        {with("counts", "{\"limit\":-1}"), "field counts"},
        {with("tm", "1e400"), "malformed"},
    };
    for (const Case& c : cases) {
        net::State s;
        EXPECT_EQ(net::decode(c.payload, s), c.why) << c.payload.substr(0, 200);
    }
    // What a later station adds is ignored.
    net::State s;
    EXPECT_EQ(net::decode(with("speed", "12.5,\"colour\":\"red\""), s), "");
    EXPECT_DOUBLE_EQ(s.speed, 12.5);
}

TEST(Format, CommandsAndRepliesAreCheckedAlike) {
    struct Case {
        std::string payload, why;
    };
    const Case cases[] = {
        {R"({"v":1,"kind":"command","id":"x1","command":"pause"})", ""},
        {R"({"v":1,"kind":"command","command":"pause"})", "field id"},
        {R"({"v":1,"kind":"command","id":"","command":"pause"})", "field id"},
        {R"({"v":1,"kind":"command","id":"x1","command":"explode"})", "field command"},
        {R"({"v":1,"kind":"command","id":"x1","command":"message"})", "field text"},
        {R"({"v":1,"kind":"command","id":"x1","command":"message","text":"   "})", "field text"},
        {R"({"v":1,"kind":"command","id":"x1","command":"message","text":")" + std::string(net::kMaxText + 1, 'a') +
             "\"}",
         "field text"},
        {R"({"v":1,"kind":"command","id":"x1","command":"fault"})", "field fault"},
        {R"({"v":1,"kind":"command","id":"x1","command":"fault","fault":{"type":"leak","car":3}})", "field fault rate"},
        {R"({"v":1,"kind":"command","id":"x1","command":"fault","fault":{"type":"leak","car":3,"rate":31}})",
         "field fault rate"},
        {R"({"v":1,"kind":"command","id":"x1","command":"fault","fault":{"type":"traction","section":5}})",
         "field fault section"},
        {R"({"v":1,"kind":"command","id":"x1","command":"fault","fault":{"type":"slippery","factor":0.1}})",
         "field fault factor"},
        {R"({"v":1,"kind":"command","id":"x1","command":"fault","fault":{"type":"catenary"}})", ""},
        {R"({"v":1,"kind":"command","id":"x1","command":"fault","fault":{"type":"catenary","duration":60,"until_km":415}})",
         "field fault until_km"},
        {R"({"v":1,"kind":"reply","station":"st01","id":"x1","result":"done"})", "kind"},
    };
    for (const Case& c : cases) {
        net::Command cmd;
        EXPECT_EQ(net::decode(c.payload, cmd), c.why) << c.payload;
    }
    net::Reply r;
    EXPECT_EQ(net::decode(R"({"v":1,"kind":"reply","station":"st01","id":"x1","result":"maybe"})", r), "field result");
    EXPECT_EQ(net::decode(R"({"v":1,"kind":"reply","station":"st01","id":"x1","result":"refused"})", r),
              "field reason");
    EXPECT_EQ(net::decode(R"({"v":1,"kind":"reply","station":"st01","id":"x1","result":"refused","reason":"sulk"})", r),
              "field reason");
    EXPECT_EQ(net::decode(R"({"v":1,"kind":"reply","station":"st01","id":"x1","result":"refused","reason":"not-taken","why":7})", r),
              "field why");
}

TEST(Format, TopicsNameAStationAndAChannel) {
    struct Case {
        const char* topic;
        bool ok;
        const char* station;
        net::Channel channel;
    };
    const Case cases[] = {
        {"lador/station/st07/state", true, "st07", net::Channel::state},
        {"lador/station/st07/command", true, "st07", net::Channel::command},
        {"lador/station/a-b_c/reply", true, "a-b_c", net::Channel::reply},
        {"lador/station/st07/state/more", false, "", net::Channel::state},
        {"lador/station/ST07/state", false, "", net::Channel::state},
        {"lador/station//state", false, "", net::Channel::state},
        {"lador/station/st07", false, "", net::Channel::state},
        {"lador/station/st07/gossip", false, "", net::Channel::state},
        {"other/station/st07/state", false, "", net::Channel::state},
        {"lador/station/+/state", false, "", net::Channel::state},
    };
    for (const Case& c : cases) {
        std::string station;
        net::Channel channel = net::Channel::status;
        EXPECT_EQ(net::parsetopic(c.topic, station, channel), c.ok) << c.topic;
        if (c.ok) {
            EXPECT_EQ(station, c.station);
            EXPECT_EQ(channel, c.channel);
            EXPECT_EQ(net::topic(station, channel), c.topic);
        }
    }
    EXPECT_EQ(net::everytopic(net::Channel::event), "lador/station/+/event");
}

TEST(Format, AFaultsFiguresAreCheckedForItsKind) {
    struct Case {
        net::Fault fault;
        const char* why;
    };
    const Case cases[] = {
        {{.type = "leak", .car = 1, .rate = 0.5}, ""},
        {{.type = "leak", .car = 151, .rate = 0.5}, "field car"},
        {{.type = "rupture", .car = 150}, ""},
        {{.type = "stuck", .car = 2, .pressure = 6.5}, "field pressure"},
        {{.type = "cutout", .car = 0}, "field car"},
        {{.type = "traction", .section = 4}, ""},
        {{.type = "signal", .signal = 200}, "field signal"},
        {{.type = "slippery", .factor = 1}, ""},
        {{.type = "slippery", .factor = 0.29}, "field factor"},
        {{.type = "catenary", .duration = 90000}, ""},
        {{.type = "catenary", .duration = 90000.5}, "field duration"},
        {{.type = "hail"}, "field type"},
    };
    for (const Case& c : cases) EXPECT_EQ(net::checkfault(c.fault), c.why) << c.fault.type;
}

// What a command may carry is what the faults take: at each bound of each
// figure and just beyond it, the message's check and the fault line's agree.
TEST(Format, AFaultsRangesAreTheFaultLinesOwn) {
    struct Figure {
        const char* type;
        const char* word;           // in the fault line
        double net::Fault::*field;
        double lo, hi, step;
    };
    const Figure figures[] = {
        {"leak", "rate", &net::Fault::rate, files::kMinLeak, files::kMaxLeak, 0.01},
        {"stuck", "pressure", &net::Fault::pressure, files::kMinStuck, files::kMaxStuck, 0.01},
        {"slippery", "factor", &net::Fault::factor, files::kMinSlippery, files::kMaxSlippery, 0.01},
    };
    for (const Figure& f : figures)
        for (double v : {f.lo - f.step, f.lo, f.hi, f.hi + f.step}) {
            net::Fault fault{.type = f.type, .car = 1};
            fault.*f.field = v;
            const std::string line =
                std::string(f.type) + (std::string(f.type) == "slippery" ? "" : " car 1") + " " + f.word + " " +
                std::to_string(v);
            files::FaultSpec given;
            EXPECT_EQ(net::checkfault(fault).empty(), !files::parsefault(line, given)) << line;
        }
    for (double d : {files::kMinDuration, files::kMaxFaultSeconds, files::kMaxFaultSeconds + 1}) {
        files::FaultSpec given;
        const std::string line = "catenary for " + std::to_string(d);
        EXPECT_EQ(net::checkfault({.type = "catenary", .duration = d}).empty(), !files::parsefault(line, given)) << line;
    }
    // Every kind the faults know, and no other.
    ASSERT_EQ(std::size(net::kFaultTypes), static_cast<std::size_t>(files::kFaultKinds));
    for (int k = 0; k < files::kFaultKinds; ++k)
        EXPECT_STREQ(net::kFaultTypes[k], files::faultword(static_cast<files::FaultKind>(k)));
}

}  // namespace
