// The room: the broker's messages taken in, checked, kept and passed to the
// pages; the instructor's commands sent and their answers matched.
#include "classroom/room.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace classroom {

using nlohmann::json;

// The random prefix starts the id of every command of this run, so a late reply to an earlier run,
// whose count also began at 1, is not taken for an answer to a new command. The configured
// stations are entered at once, so the pages list them before they have said anything.
Room::Room(const net::ServiceConfig& config, Sink& sink)
    : config_(config),
      sink_(sink),
      link_(
          [&] {
              net::Link::Settings s;
              s.broker = config.broker;
              s.ca = config.ca;
              s.user = config.user;
              s.password = config.password;
              // A broker drops the older of two clients with the same name, so the process number
              // keeps two services on one machine apart.
              s.client = "lador-classroom-" + std::to_string(::getpid());
              s.subscriptions = {net::everytopic(net::Channel::state), net::everytopic(net::Channel::event),
                                 net::everytopic(net::Channel::status), net::everytopic(net::Channel::reply)};
              return s;
          }(),
          *this) {
    unsigned char r[4];
    randombytes_buf(r, sizeof r);
    char b[16];
    std::snprintf(b, sizeof b, "%02x%02x%02x%02x", r[0], r[1], r[2], r[3]);
    prefix_ = b;
    for (int n = 1; n <= config.stations; ++n) station(net::stationname(n));
}

Room::~Room() { stop(); }

void Room::start() { link_.start(); }

void Room::stop() { link_.stop(200); }

// Finds the station or makes an empty one, so it must not be used just to ask whether a station
// exists; watch() and command() look in the map instead. Callers hold lock_, except the
// constructor.
Room::Station& Room::station(const std::string& id) {
    auto it = stations_.find(id);
    if (it != stations_.end()) return it->second;
    Station& s = stations_[id];
    s.id = id;
    return s;
}

// ---- From the broker ------------------------------------------------------------------

void Room::connected() {
    std::lock_guard<std::mutex> hold(lock_);
    brokerup_ = true;
    // Those thought online get their time again to be heard.
    for (auto& [id, s] : stations_) s.heard = net::monotonicms();
    // The sink is called with lock_ held, here and in the rest of the class. It must not call back
    // into hello(), watch(), command() or health() from news(), as they take the same mutex and
    // the thread would wait for itself.
    sink_.news("", R"({"op":"broker","connected":true})", R"({"op":"broker","connected":true})");
}

// Only reports; no state changes, so no lock is taken. The broker's text may be null.
void Room::refused(int code, const char* why) {
    std::fprintf(stderr, "classroom: the broker refused the service (%d): %s\n", code, why ? why : "");
}

void Room::unsafe(const std::string& why) {
    std::fprintf(stderr, "classroom: no safe connection to the broker %s: %s\n", net::addresstext(config_.broker).c_str(),
                 why.c_str());
}

void Room::lost() {
    std::lock_guard<std::mutex> hold(lock_);
    brokerup_ = false;
    sink_.news("", R"({"op":"broker","connected":false})", R"({"op":"broker","connected":false})");
}

// Counts the dropped messages by reason for health(). Called with lock_ held.
void Room::refuse(const std::string& why) { ++refused_[why]; }

// Holds lock_ for the whole message, so the on... methods and setpresence() rely on it and take no
// lock themselves. Commands are this service's own direction and are ignored when they come in,
// like topics that cannot be read.
void Room::message(const std::string& topic, std::string_view payload, bool retained) {
    std::string id;
    net::Channel channel;
    std::lock_guard<std::mutex> hold(lock_);
    if (!net::parsetopic(topic, id, channel) || channel == net::Channel::command) {
        ++ignored_;
        return;
    }
    if (payload.size() > net::kMaxPayload) return refuse("oversized");
    // A station unknown to the room is shown once it says something sound.
    if (stations_.size() >= 500 && !stations_.count(id)) return refuse("too-many-stations");
    switch (channel) {
    case net::Channel::state: onstate(station(id), payload, retained); break;
    case net::Channel::event: onevent(station(id), payload); break;
    case net::Channel::status: onstatus(station(id), payload, retained); break;
    case net::Channel::reply: onreply(payload); break;
    case net::Channel::command: break;
    }
}

// Does nothing when the presence is unchanged, so since keeps the time of the last real change and
// the pages get no news for each repeated message.
void Room::setpresence(Station& s, const std::string& presence, int64_t since) {
    if (s.presence == presence) return;
    s.presence = presence;
    s.since = since;
    const std::string news = R"({"op":"presence","station":")" + s.id + R"(","presence":")" + presence +
                             R"(","since":)" + std::to_string(since) + "}";
    sink_.news(s.id, news, news);
}

void Room::onstate(Station& s, std::string_view payload, bool retained) {
    net::State st;
    if (const std::string e = net::decode(payload, st); !e.empty()) return refuse(e);
    // The topic decides which station this is; a payload that names another one is dropped and
    // counted.
    if (st.station != s.id) return refuse("station");
    ++received_["state"];
    // A new run of the simulator starts its count again: a new trip.
    if (s.hasstate && st.seq < s.lastseq) s.trace.clear();
    s.lastseq = st.seq;
    s.state = st;
    s.hasstate = true;
    s.full = net::encode(st);
    // The brief form leaves out the couplers and cylinders, the per-vehicle detail; hello() gives
    // this form and watch() the full one. Both are encoded once here and reused.
    net::State brief = st;
    brief.couplers.clear();
    brief.cylinders.clear();
    s.brief = net::encode(brief);
    // A retained state is an old one the broker repeats on subscribing. It fills the page but
    // proves nothing about now, so it neither marks the station as heard nor adds to the trace.
    if (!retained) {
        s.heard = net::monotonicms();
        setpresence(s, st.run == "ended" ? "idle" : "online", net::wallms());
        // The position in metres. The metres carry no sign of their own and follow that of the
        // kilometres: km -3 and m 250 give -3250, not -2750.
        const int32_t x = st.km * 1000 + (st.km < 0 ? -st.m : st.m);
        // A point is added only after a move of 2 metres or a change of speed, so a standing train
        // does not fill the trace. The speed is compared as the float it was stored as; a wider
        // 40.1 would never equal its stored copy.
        if (st.run == "driving" &&
            (s.trace.empty() || std::abs(s.trace.back().x - x) >= 2 || s.trace.back().speed != float(st.speed))) {
            if (s.trace.size() >= kTracePoints) {
                // Every other point goes: the whole trip stays, at half the detail.
                std::vector<Station::Point> half;
                // Points 0, 1, 2, 3, 4 become 0, 2, 4. The start of the trip is kept, and memory
                // stays bounded however long it lasts.
                for (std::size_t i = 0; i < s.trace.size(); i += 2) half.push_back(s.trace[i]);
                s.trace.swap(half);
            }
            s.trace.push_back({x, static_cast<float>(st.speed), static_cast<float>(st.limit)});
        }
    }
    const std::string head = R"({"op":"state","station":")" + s.id + R"(","state":)";
    sink_.news(s.id, head + s.brief + "}", head + s.full + "}");
}

// An event shows the station is alive but does not change its presence. A start event empties the
// lists first, so it becomes the first event of the new trip.
void Room::onevent(Station& s, std::string_view payload) {
    net::Event e;
    if (const std::string err = net::decode(payload, e); !err.empty()) return refuse(err);
    if (e.station != s.id) return refuse("station");
    ++received_["event"];
    s.heard = net::monotonicms();
    if (e.kind == "start") {
        s.events.clear();
        s.trace.clear();
    }
    const std::string text = net::encode(e);
    // The oldest event makes room, so at most kKeptEvents are held.
    if (s.events.size() == kKeptEvents) s.events.pop_front();
    s.events.push_back(text);
    const std::string news = R"({"op":"event","station":")" + s.id + R"(","event":)" + text + "}";
    sink_.news(s.id, news, news);
}

void Room::onstatus(Station& s, std::string_view payload, bool retained) {
    net::Status st;
    if (const std::string e = net::decode(payload, st); !e.empty()) return refuse(e);
    if (st.station != s.id) return refuse("station");
    ++received_["status"];
    // A retained status counts here too, unlike a retained state.
    s.heard = net::monotonicms();
    (void)retained;
    // The station's own time of the change is used when it gives one; otherwise the time of
    // arrival has to do.
    setpresence(s, st.status, st.wall > 0 ? st.wall : net::wallms());
}

// Both the id and the station must match a waiting command. The entry is erased once answered, so
// a repeated reply finds nothing and is only counted as ignored.
void Room::onreply(std::string_view payload) {
    net::Reply r;
    if (const std::string e = net::decode(payload, r); !e.empty()) return refuse(e);
    ++received_["reply"];
    auto it = waiting_.find(r.id);
    // An answer to a command this service never sent (or gave up on) is ignored.
    if (it == waiting_.end() || it->second.station != r.station) {
        ++ignored_;
        return;
    }
    answer(it->second, r.result, r.reason, r.why);
    waiting_.erase(it);
}

// Closes a command towards the pages and the counters, whether the result came from the station or
// from tick(). Anything but done and timeout counts as refused, a failed publish included. The
// caller removes the entry from waiting_.
void Room::answer(const Pending& p, const std::string& result, const std::string& reason, const std::string& why) {
    if (result == "done") ++done_;
    else if (result == "timeout") ++timeouts_;
    else ++refusedcommands_;
    json j{{"op", "reply"}, {"id", p.id}, {"station", p.station}, {"command", p.command}, {"result", result}};
    if (!reason.empty()) j["reason"] = reason;
    if (!why.empty()) j["why"] = why;
    const std::string news = j.dump();
    sink_.news(p.station, news, news);
}

// Sends the queued commands at each call, but looks for late answers and silent stations at most
// once in 250 ms.
void Room::tick() {
    std::lock_guard<std::mutex> hold(lock_);
    const int64_t now = net::monotonicms();
    while (!queue_.empty() && link_.ready()) {
        Pending p = queue_.front();
        queue_.pop_front();
        if (!link_.publish(p.topic, p.payload, 1, false)) {
            answer(p, "failed", "no-broker");
            continue;
        }
        p.sent = true;
        // Entered after the publish, yet no reply can slip in between: onreply() runs under lock_,
        // which is held here throughout.
        waiting_[p.id] = p;
    }
    if (now - lastcheck_ < 250) return;
    lastcheck_ = now;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // The deadline was set when the command was queued, so time spent in the queue counts
        // towards it.
        if (now > it->second.deadline) {
            answer(it->second, "timeout", "");
            // erase() returns the next entry; stepping the erased iterator would be undefined.
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    // A station that fell silent without its last will (a lost network) is
    // offline; while the service itself has no broker nobody can tell.
    if (!brokerup_) return;
    for (auto& [id, s] : stations_)
        if (s.presence == "online" && now - s.heard > kSilentMs) setpresence(s, "offline", net::wallms());
}

// ---- For the pages -----------------------------------------------------------------------

std::string Room::stationjson(const Station& s, bool full) const {
    std::string j = R"({"station":")" + s.id + R"(","presence":")" + s.presence + R"(","since":)" +
                    std::to_string(s.since) + R"(,"state":)" + (s.hasstate ? (full ? s.full : s.brief) : "null");
    // The brief form carries the last 20 events: of 50 it takes those from index 30 on. With fewer
    // than 20 it takes them all.
    const std::size_t n = full ? s.events.size() : std::min<std::size_t>(s.events.size(), 20);
    j += R"(,"events":[)";
    for (std::size_t i = s.events.size() - n; i < s.events.size(); ++i) {
        if (i > s.events.size() - n) j += ",";
        // States and events are kept as finished JSON text and are joined as they stand, without
        // parsing them again.
        j += s.events[i];
    }
    j += "]";
    if (full) {
        j += R"(,"trace":[)";
        for (std::size_t i = 0; i < s.trace.size(); ++i) {
            if (i) j += ",";
            char b[64];
            // Each point is a bare array of position, speed and limit, such as [12345,40.5,60],
            // which keeps a long trace short.
            std::snprintf(b, sizeof b, "[%d,%.1f,%.0f]", s.trace[i].x, s.trace[i].speed, s.trace[i].limit);
            j += b;
        }
        j += "]";
    }
    return j + "}";
}

std::string Room::hello() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string j = R"({"op":"hello","broker":)" + std::string(brokerup_ ? "true" : "false") + R"(,"stations":[)";
    bool first = true;
    for (const auto& [id, s] : stations_) {
        if (!first) j += ",";
        first = false;
        j += stationjson(s, false);
    }
    return j + "]}";
}

std::string Room::watch(const std::string& id) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = stations_.find(id);
    if (it == stations_.end()) return "";
    // stationjson() returns a whole object; substr(1) drops its opening brace so that op can stand
    // in front of its members.
    return R"({"op":"watch",)" + stationjson(it->second, true).substr(1);
}

// Returns "" once the command is queued, otherwise a short reason. Queued is not sent: tick()
// publishes it, and the outcome reaches the pages later as a reply with the same id.
std::string Room::command(const std::string& request, std::string& id) {
    // With exceptions off, bad JSON gives a discarded value, which is no object and so falls under
    // malformed too.
    const json r = json::parse(request, nullptr, false);
    if (!r.is_object()) return "malformed";
    const auto st = r.find("station");
    if (st == r.end() || !st->is_string() || !net::validstationid(st->get<std::string>())) return "station";
    const std::string station = st->get<std::string>();
    std::lock_guard<std::mutex> hold(lock_);
    if (!stations_.count(station)) return "station";
    if (!brokerup_) return "no-broker";
    // Bounds both lists, so stations that do not answer cannot make them grow without end.
    if (queue_.size() >= 64 || waiting_.size() >= 256) return "busy";
    id = prefix_ + "-" + std::to_string(++serial_);
    // The page's request read as a command of the format, with all its checks.
    json c{{"v", net::kVersion}, {"kind", "command"}, {"id", id}};
    // Only these three members are taken over, so a request cannot set the id, version or kind.
    for (const char* k : {"command", "text", "fault"})
        if (r.contains(k)) c[k] = r[k];
    net::Command cmd;
    if (const std::string e = net::decode(c.dump(-1, ' ', false, json::error_handler_t::replace), cmd); !e.empty())
        return e == "kind" ? "command" : e;
    Pending p;
    p.id = id;
    p.station = station;
    p.command = cmd.command;
    p.topic = net::topic(station, net::Channel::command);
    p.payload = net::encode(cmd);
    p.deadline = net::monotonicms() + kCommandWaitMs;
    queue_.push_back(p);
    ++commands_;
    json sent{{"op", "sent"}, {"id", id}, {"station", station}, {"command", cmd.command}};
    // The page's own name for its command, so it knows this one for its own.
    if (const auto t = r.find("ticket"); t != r.end() && t->is_string() && t->get_ref<const std::string&>().size() <= 40)
        sent["ticket"] = *t;
    if (cmd.command == "message") sent["text"] = cmd.text;
    // Taken from the encoded payload, so the pages show the fault as the station will receive it.
    if (cmd.command == "fault") sent["fault"] = json::parse(p.payload)["fault"];
    const std::string news = sent.dump(-1, ' ', false, json::error_handler_t::replace);
    // Still under lock_, which tick() needs before it can publish, so the pages get the sent news
    // before any reply to it.
    sink_.news(station, news, news);
    link_.wake();
    return "";
}

// The counters and the presence are read under one lock and so belong to the same moment; the
// link's own figures are atomics, read one by one.
std::string Room::health() {
    std::lock_guard<std::mutex> hold(lock_);
    json j;
    j["broker"] = brokerup_;
    j["received"] = received_;
    j["refused"] = refused_;
    j["ignored"] = ignored_;
    j["commands"] = {{"sent", commands_}, {"done", done_}, {"refused", refusedcommands_}, {"timeout", timeouts_}};
    j["link"] = {{"connects", link_.stats().connects.load()},
                 {"refusals", link_.stats().refusals.load()},
                 {"losses", link_.stats().losses.load()}};
    json presence = json::object();
    for (const auto& [id, s] : stations_) presence[id] = s.presence;
    j["presence"] = presence;
    return j.dump();
}

}  // namespace classroom
