// The classroom's messages as JSON: the topics, the encoders and the checked
// decoders of version 1.
#include "net/format.h"

#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "files/consist.h"
#include "files/faultplan.h"
#include "files/profile.h"

namespace net {

using nlohmann::json;

namespace {

constexpr const char* kChannels[] = {"state", "event", "status", "command", "reply"};

template <std::size_t N>
bool oneof(const std::string& v, const char* const (&list)[N]) {
    for (const char* s : list)
        if (v == s) return true;
    return false;
}

// A figure as it is sent: rounded to its decimals, and 0 for what is no number.
double figure(double v, int decimals) {
    if (!std::isfinite(v)) return 0;
    const double scale = std::pow(10.0, decimals);
    const double r = std::round(v * scale) / scale;
    return r == 0 ? 0 : r;  // no "-0"
}

json figures(const std::vector<double>& v, int decimals) {
    json a = json::array();
    for (double x : v) a.push_back(figure(x, decimals));
    return a;
}

std::string text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

json header(const char* kind, const std::string& station) {
    json j;
    j["v"] = kVersion;
    j["kind"] = kind;
    if (!station.empty()) j["station"] = station;
    return j;
}

json encodefault(const Fault& f) {
    json j;
    j["type"] = f.type;
    if (f.type == "leak" || f.type == "rupture" || f.type == "stuck" || f.type == "cutout") j["car"] = f.car;
    if (f.type == "traction") j["section"] = f.section;
    if (f.type == "signal") j["signal"] = f.signal;
    if (f.type == "leak") j["rate"] = figure(f.rate, 3);
    if (f.type == "stuck") j["pressure"] = figure(f.pressure, 2);
    if (f.type == "slippery") j["factor"] = figure(f.factor, 2);
    if (f.duration > 0) j["duration"] = figure(f.duration, 1);
    if (f.has_until) j["until_km"] = figure(f.until_km, 3);
    return j;
}

// Reads the fields of one object, each checked; the first fault found is kept.
class Reader {
public:
    explicit Reader(const json& j) : j_(j) {}
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }
    void fail(const char* name) {
        if (error_.empty()) error_ = std::string("field ") + name;
    }

    const json* find(const char* name, bool required) {
        auto it = j_.find(name);
        if (it == j_.end()) {
            if (required) fail(name);
            return nullptr;
        }
        return &*it;
    }

    template <class T>
    void number(const char* name, T& v, double lo, double hi, bool required = true) {
        const json* x = find(name, required);
        if (!x) return;
        if (!x->is_number()) return fail(name);
        const double d = x->get<double>();
        if (!(d >= lo && d <= hi)) return fail(name);
        if constexpr (std::is_integral_v<T>) {
            if (!x->is_number_integer()) return fail(name);
            v = static_cast<T>(x->get<int64_t>());
        } else {
            v = static_cast<T>(d);
        }
    }

    void boolean(const char* name, bool& v, bool required = true) {
        const json* x = find(name, required);
        if (!x) return;
        if (!x->is_boolean()) return fail(name);
        v = x->get<bool>();
    }

    void string(const char* name, std::string& v, std::size_t max, bool required = true) {
        const json* x = find(name, required);
        if (!x) return;
        if (!x->is_string()) return fail(name);
        const std::string& s = x->get_ref<const std::string&>();
        if (s.size() > max) return fail(name);
        v = s;
    }

    template <std::size_t N>
    void choice(const char* name, std::string& v, const char* const (&list)[N], bool required = true) {
        std::string s;
        const bool had = find(name, false) != nullptr;
        string(name, s, 32, required);
        if (!ok() || !had) return;
        if (!oneof(s, list)) return fail(name);
        v = s;
    }

    void figures(const char* name, std::vector<double>& v, std::size_t max, double lo, double hi) {
        const json* x = find(name, false);
        if (!x) return;
        if (!x->is_array() || x->size() > max) return fail(name);
        v.clear();
        for (const json& e : *x) {
            if (!e.is_number()) return fail(name);
            const double d = e.get<double>();
            if (!(d >= lo && d <= hi)) return fail(name);
            v.push_back(d);
        }
    }

private:
    const json& j_;
    std::string error_;
};

// The ranges are the faults' own (files/faultplan.h), so that what the page
// may send is what a station can take; whether the car, section or signal is
// on this train and line only the station can tell.
void readfault(Reader& r, Fault& f) {
    r.choice("type", f.type, kFaultTypes);
    if (!r.ok()) return;
    const bool car = f.type == "leak" || f.type == "rupture" || f.type == "stuck" || f.type == "cutout";
    r.number("car", f.car, 1, files::kMaxCars, car);
    r.number("section", f.section, 1, 4, f.type == "traction");
    r.number("signal", f.signal, 1, files::kMaxSignals, f.type == "signal");
    r.number("rate", f.rate, files::kMinLeak, files::kMaxLeak, f.type == "leak");
    r.number("pressure", f.pressure, files::kMinStuck, files::kMaxStuck, f.type == "stuck");
    r.number("factor", f.factor, files::kMinSlippery, files::kMaxSlippery, f.type == "slippery");
    r.number("duration", f.duration, 0, files::kMaxFaultSeconds, false);
    if (r.ok() && f.duration > 0 && f.duration < files::kMinDuration) r.fail("duration");
    if (r.find("until_km", false)) {
        f.has_until = true;
        r.number("until_km", f.until_km, -files::kMaxKm, files::kMaxKm);
        // A fault ends one way: after its time, or at its kilometre.
        if (r.ok() && f.duration > 0) r.fail("until_km");
    }
}

// The payload parsed as an object of this version and kind; "" or the refusal.
std::string open(std::string_view payload, const char* kind, json& j) {
    if (payload.size() > kMaxPayload) return "oversized";
    j = json::parse(payload.begin(), payload.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "malformed";
    auto v = j.find("v");
    if (v == j.end() || !v->is_number_integer() || v->get<int64_t>() != kVersion) return "version";
    auto k = j.find("kind");
    if (k == j.end() || !k->is_string() || k->get_ref<const std::string&>() != kind) return "kind";
    return "";
}

void readstation(Reader& r, std::string& station) {
    r.string("station", station, kMaxStationId);
    if (r.ok() && !validstationid(station)) r.fail("station");
}

}  // namespace

bool validstationid(std::string_view id) {
    if (id.empty() || id.size() > kMaxStationId) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    return true;
}

std::string topic(std::string_view station, Channel channel) {
    return std::string(kTopicRoot) + std::string(station) + "/" + kChannels[static_cast<int>(channel)];
}

std::string everytopic(Channel channel) {
    return std::string(kTopicRoot) + "+/" + kChannels[static_cast<int>(channel)];
}

bool parsetopic(std::string_view t, std::string& station, Channel& channel) {
    const std::string_view root = kTopicRoot;
    if (t.substr(0, root.size()) != root) return false;
    t.remove_prefix(root.size());
    const std::size_t slash = t.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view id = t.substr(0, slash), rest = t.substr(slash + 1);
    if (!validstationid(id)) return false;
    for (std::size_t i = 0; i < std::size(kChannels); ++i)
        if (rest == kChannels[i]) {
            station = std::string(id);
            channel = static_cast<Channel>(i);
            return true;
        }
    return false;
}

std::string checkfault(const Fault& f) {
    // In range when its form as sent reads back.
    const json j = encodefault(f);
    Reader r(j);
    Fault back;
    readfault(r, back);
    return r.error();
}

// ---- State ---------------------------------------------------------------------------

std::string encode(const State& s) {
    json j = header("state", s.station);
    j["seq"] = s.seq;
    j["wall"] = s.wall;
    j["run"] = s.run;
    j["trainee"] = s.trainee;
    j["title"] = s.title;
    j["task"] = s.task;
    j["time"] = figure(s.time, 1);
    j["km"] = s.km;
    j["m"] = s.m;
    j["from"] = figure(s.from, 3);
    j["to"] = figure(s.to, 3);
    j["speed"] = figure(s.speed, 1);
    j["limit"] = figure(s.limit, 0);
    j["signal"] = s.signal;
    j["controller"] = s.controller;
    j["handle"] = s.handle;
    j["reverser"] = s.reverser;
    j["valve"] = s.valve;
    j["direct"] = s.direct;
    j["mainswitch"] = s.mainswitch;
    j["sanding"] = s.sanding;
    j["tm"] = figure(s.tm, 2);
    j["ur"] = figure(s.ur, 2);
    j["tc"] = figure(s.tc, 2);
    j["current"] = figure(s.current, 0);
    j["voltage"] = figure(s.voltage, 2);
    j["force"] = figure(s.force, 1);
    j["slip"] = s.slip;
    json faults = json::array();
    for (const Fault& f : s.faults) faults.push_back(encodefault(f));
    j["faults"] = faults;
    j["counts"] = {{"limit", s.counts.limit},         {"signal", s.counts.signal},
                   {"overspeed", s.counts.overspeed}, {"backing", s.counts.backing},
                   {"tension", s.counts.tension},     {"compression", s.counts.compression}};
    j["couplers"] = figures(s.couplers, 1);
    j["cylinders"] = figures(s.cylinders, 2);
    return text(j);
}

std::string decode(std::string_view payload, State& s) {
    json j;
    if (std::string e = open(payload, "state", j); !e.empty()) return e;
    s = State{};
    Reader r(j);
    readstation(r, s.station);
    r.number("seq", s.seq, 0, 9e15);
    r.number("wall", s.wall, 0, 9e15);
    r.choice("run", s.run, kRunStates);
    r.string("trainee", s.trainee, kMaxName);
    r.string("title", s.title, kMaxName);
    r.number("task", s.task, 0, 32767);
    r.number("time", s.time, 0, 1e6);
    r.number("km", s.km, -1e7, 1e7);
    r.number("m", s.m, -999, 999);
    r.number("from", s.from, -1e5, 1e5);
    r.number("to", s.to, -1e5, 1e5);
    r.number("speed", s.speed, -1000, 1000);
    r.number("limit", s.limit, 0, 1000);
    r.choice("signal", s.signal, kAspects);
    r.number("controller", s.controller, 0, 33);
    r.number("handle", s.handle, 0, 7);
    r.number("reverser", s.reverser, 0, 5);
    r.number("valve", s.valve, 1, 6);
    r.number("direct", s.direct, 1, 6);
    r.boolean("mainswitch", s.mainswitch);
    r.boolean("sanding", s.sanding);
    r.number("tm", s.tm, -1, 20);
    r.number("ur", s.ur, -1, 20);
    r.number("tc", s.tc, -1, 20);
    r.number("current", s.current, -1e5, 1e5);
    r.number("voltage", s.voltage, -1, 100);
    r.number("force", s.force, -1e5, 1e5);
    r.number("slip", s.slip, 0, 4);
    if (const json* f = r.find("faults", true)) {
        if (!f->is_array() || f->size() > kMaxFaults) {
            r.fail("faults");
        } else {
            for (const json& e : *f) {
                if (!e.is_object()) {
                    r.fail("faults");
                    break;
                }
                Reader fr(e);
                Fault fault;
                readfault(fr, fault);
                if (!fr.ok()) {
                    r.fail("faults");
                    break;
                }
                s.faults.push_back(fault);
            }
        }
    }
    if (const json* c = r.find("counts", true)) {
        if (!c->is_object()) {
            r.fail("counts");
        } else {
            Reader cr(*c);
            cr.number("limit", s.counts.limit, 0, 1e6);
            cr.number("signal", s.counts.signal, 0, 1e6);
            cr.number("overspeed", s.counts.overspeed, 0, 1e6);
            cr.number("backing", s.counts.backing, 0, 1e6);
            cr.number("tension", s.counts.tension, 0, 1e6);
            cr.number("compression", s.counts.compression, 0, 1e6);
            if (!cr.ok()) r.fail("counts");
        }
    }
    r.figures("couplers", s.couplers, kMaxCouplers, -1e5, 1e5);
    r.figures("cylinders", s.cylinders, kMaxCylinders, -1, 20);
    return r.error();
}

// ---- Event ---------------------------------------------------------------------------

std::string encode(const Event& e) {
    json j = header("event", e.station);
    j["seq"] = e.seq;
    j["wall"] = e.wall;
    j["time"] = figure(e.time, 1);
    j["km"] = e.km;
    j["m"] = e.m;
    j["event"] = e.kind;
    if (e.kind == "box") j["lines"] = {e.lines[0], e.lines[1]};
    if (e.kind == "violation" || e.kind == "trip" || e.kind == "signal" || e.kind == "end") j["what"] = e.what;
    if (e.kind == "violation") {
        j["count"] = e.count;
        j["at_km"] = e.at_km;
        j["at_m"] = e.at_m;
    }
    if (e.kind == "fault") j["fault"] = encodefault(e.fault);
    return text(j);
}

std::string decode(std::string_view payload, Event& e) {
    json j;
    if (std::string err = open(payload, "event", j); !err.empty()) return err;
    e = Event{};
    Reader r(j);
    readstation(r, e.station);
    r.number("seq", e.seq, 0, 9e15);
    r.number("wall", e.wall, 0, 9e15);
    r.number("time", e.time, 0, 1e6);
    r.number("km", e.km, -1e7, 1e7);
    r.number("m", e.m, -999, 999);
    r.choice("event", e.kind, kEventKinds);
    if (!r.ok()) return r.error();
    if (e.kind == "box") {
        const json* l = r.find("lines", true);
        if (l && (!l->is_array() || l->size() != 2 || !(*l)[0].is_string() || !(*l)[1].is_string() ||
                  (*l)[0].get_ref<const std::string&>().size() > kMaxText ||
                  (*l)[1].get_ref<const std::string&>().size() > kMaxText))
            r.fail("lines");
        else if (l) {
            e.lines[0] = (*l)[0].get<std::string>();
            e.lines[1] = (*l)[1].get<std::string>();
        }
    } else if (e.kind == "violation") {
        r.choice("what", e.what, kViolationKinds);
        r.number("count", e.count, 0, 1e6);
        r.number("at_km", e.at_km, -1e7, 1e7);
        r.number("at_m", e.at_m, -999, 999);
    } else if (e.kind == "trip") {
        r.string("what", e.what, 32);
        if (r.ok() && e.what != "overcurrent" && e.what != "burnout") r.fail("what");
    } else if (e.kind == "signal") {
        r.choice("what", e.what, kAspects);
    } else if (e.kind == "end") {
        r.choice("what", e.what, kEndKinds);
    } else if (e.kind == "fault") {
        const json* f = r.find("fault", true);
        if (f && !f->is_object()) {
            r.fail("fault");
        } else if (f) {
            Reader fr(*f);
            readfault(fr, e.fault);
            if (!fr.ok()) r.fail("fault");
        }
    }
    return r.error();
}

// ---- Status --------------------------------------------------------------------------

std::string encode(const Status& s) {
    json j = header("status", s.station);
    j["status"] = s.status;
    j["wall"] = s.wall;
    return text(j);
}

std::string decode(std::string_view payload, Status& s) {
    json j;
    if (std::string e = open(payload, "status", j); !e.empty()) return e;
    s = Status{};
    Reader r(j);
    readstation(r, s.station);
    r.choice("status", s.status, kPresence);
    r.number("wall", s.wall, 0, 9e15);
    return r.error();
}

// ---- Command -------------------------------------------------------------------------

std::string encode(const Command& c) {
    json j = header("command", "");
    j["id"] = c.id;
    j["command"] = c.command;
    if (c.command == "message") j["text"] = c.text;
    if (c.command == "fault") j["fault"] = encodefault(c.fault);
    return text(j);
}

std::string decode(std::string_view payload, Command& c) {
    json j;
    if (std::string e = open(payload, "command", j); !e.empty()) return e;
    c = Command{};
    Reader r(j);
    r.string("id", c.id, kMaxCommandId);
    if (r.ok() && c.id.empty()) r.fail("id");
    r.choice("command", c.command, kCommandKinds);
    if (!r.ok()) return r.error();
    if (c.command == "message") {
        r.string("text", c.text, kMaxText);
        if (r.ok() && c.text.find_first_not_of(" \t\r\n") == std::string::npos) r.fail("text");
    } else if (c.command == "fault") {
        const json* f = r.find("fault", true);
        if (f && !f->is_object()) {
            r.fail("fault");
        } else if (f) {
            Reader fr(*f);
            readfault(fr, c.fault);
            if (!fr.ok()) r.fail(("fault " + fr.error().substr(6)).c_str());
        }
    }
    return r.error();
}

// ---- Reply ---------------------------------------------------------------------------

std::string encode(const Reply& rp) {
    json j = header("reply", rp.station);
    j["id"] = rp.id;
    j["result"] = rp.result;
    if (rp.result == "refused") j["reason"] = rp.reason;
    if (rp.result == "refused" && !rp.why.empty()) j["why"] = rp.why;
    return text(j);
}

std::string decode(std::string_view payload, Reply& rp) {
    json j;
    if (std::string e = open(payload, "reply", j); !e.empty()) return e;
    rp = Reply{};
    Reader r(j);
    readstation(r, rp.station);
    r.string("id", rp.id, kMaxCommandId);
    r.string("result", rp.result, 16);
    if (r.ok() && rp.result != "done" && rp.result != "refused") r.fail("result");
    if (r.ok() && rp.result == "refused") r.choice("reason", rp.reason, kRefusals);
    if (r.ok() && rp.result == "refused") r.string("why", rp.why, kMaxText, false);
    return r.error();
}

}  // namespace net
