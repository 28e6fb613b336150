// The station's publisher: the messages it sends, the violations it counts from
// the record as the analysis does, the commands it takes, its log.
#include "sim/station/publisher.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "files/arith.h"
#include "platform/cp866.h"
#include "results/results.h"

namespace vodim {

namespace {

// Carries the trip's states, events and replies to the broker and brings commands back. tick does
// the outgoing work: it copies the newest state from the exchange, recounts the violations, and,
// while the link is up, sends replies, events and then the state. message works the other way: it
// checks a command and puts it on the ring for the trip, or queues a refusal that a later tick
// sends. Both lean on last_ and lastoffer_, the latest state and when it was seen, to tell whether
// the trip can take a command.
constexpr int64_t kStateGapMs = 200;    // states at most five times a second, whatever the trip's pace
constexpr int64_t kHeartbeatMs = 500;   // a standing trip is told again twice a second
constexpr int64_t kStandingMs = 1000;   // no step for this long while driving: a window is open
constexpr int64_t kLookMs = 1000;       // the record is looked at once a second
constexpr std::size_t kOwnEvents = 64;
constexpr long kLogLimit = 1 << 20;
constexpr const char* kLogName = "classroom.log";

// The code is the index, so net::kRunStates must keep the order of RunCode.
const char* runname(RunCode r) { return net::kRunStates[static_cast<int>(r)]; }

const char* aspectname(int16_t code) {
    switch (code) {
    case 2: return "green";
    case 14: return "yellow";
    case 99: return "redyellow";
    case 4: return "red";
    default: return "none";
    }
}

// Cuts the text to N - 1 bytes, so the ending zero always fits; a 16-byte field keeps 15. The cut
// counts bytes, not characters.
template <std::size_t N>
void copytext(char (&to)[N], const std::string& from) {
    const std::size_t n = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

// A fault of the messages as the trip takes it (at once, ending after its
// time, at its kilometre or never), and a fault of the trip as the messages
// tell it. The kinds are the faults' own words.
files::FaultSpec faultspec(const net::Fault& f) {
    using files::FaultKind;
    files::FaultSpec s;
    // A word that matches no kind leaves the default kind of FaultSpec. The kind must be settled
    // before the target and the figure, which are both chosen by it.
    for (int k = 0; k < files::kFaultKinds; ++k)
        if (f.type == files::faultword(static_cast<FaultKind>(k))) s.kind = static_cast<FaultKind>(k);
    s.target = static_cast<int16_t>(files::faulthascar(s.kind)       ? f.car
                                    : s.kind == FaultKind::traction ? f.section
                                    : s.kind == FaultKind::signal   ? f.signal
                                                                    : 0);
    s.figure = s.kind == FaultKind::leak ? f.rate : s.kind == FaultKind::stuck ? f.pressure
             : s.kind == FaultKind::slippery ? f.factor : 0;
    // A duration goes before a kilometre when a message gives both. With neither, the spec keeps
    // its default end.
    if (f.duration > 0) {
        s.end = files::FaultEnd::duration;
        s.end_at = f.duration;
    } else if (f.has_until) {
        s.end = files::FaultEnd::place;
        s.end_at = f.until_km;
    }
    return s;
}

// The reverse of faultspec: only the fields that belong to the kind are filled, and the others
// stay at their defaults. A new kind with a target or a figure needs its line in both functions.
net::Fault netfault(const files::FaultSpec& s) {
    using files::FaultKind;
    net::Fault f;
    f.type = files::faultword(s.kind);
    if (files::faulthascar(s.kind)) f.car = s.target;
    if (s.kind == FaultKind::traction) f.section = s.target;
    if (s.kind == FaultKind::signal) f.signal = s.target;
    if (s.kind == FaultKind::leak) f.rate = s.figure;
    if (s.kind == FaultKind::stuck) f.pressure = s.figure;
    if (s.kind == FaultKind::slippery) f.factor = s.figure;
    if (s.end == files::FaultEnd::duration) f.duration = s.end_at;
    f.has_until = s.end == files::FaultEnd::place;
    if (f.has_until) f.until_km = s.end_at;
    return f;
}

}  // namespace

// Trims the spaces that centre a line in its box, then converts it. For two spaces, "AB" and one
// space, b is 2 and the last letter is at 3, so 3 - 2 + 1 = 2 bytes are kept. A line of spaces
// alone gives an empty text.
std::string utf8text(const char* cp) {
    std::string_view v(cp);
    const std::size_t b = v.find_first_not_of(' ');
    if (b == std::string_view::npos) return "";
    return cp866::toutf8(v.substr(b, v.find_last_not_of(' ') - b + 1));
}

// Opens and closes the file for each line, under one lock for all callers. The size is tested
// before the write, so the file may pass 1048576 bytes by one line before it is renamed. If it
// can't be opened, the line is dropped and the caller isn't told.
void stationlog(const std::string& line) {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    struct stat st {};
    if (::stat(kLogName, &st) == 0 && st.st_size > kLogLimit) std::rename(kLogName, "classroom.log.old");
    std::FILE* f = std::fopen(kLogName, "a");
    if (!f) return;
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &t);
    std::fprintf(f, "%s %s\n", when, line.c_str());
    std::fclose(f);
}

Publisher::Publisher(const net::StationConfig& config, Trip trip)
    : config_(config),
      trip_(std::move(trip)),
      link_(
          [&] {
              net::Link::Settings s;
              s.broker = config.broker;
              s.ca = config.ca;
              s.user = config.station;
              s.password = config.password;
              s.client = "lador-" + config.station;
              s.will_topic = net::topic(config.station, net::Channel::status);
              // The will is encoded here, once, so the time in an "offline" status is when the
              // publisher was built, not when the connection broke.
              s.will_payload = net::encode(net::Status{config.station, "offline", net::wallms()});
              s.subscriptions = {net::topic(config.station, net::Channel::command)};
              return s;
          }(),
          *this),
      statetopic_(net::topic(config.station, net::Channel::state)),
      eventtopic_(net::topic(config.station, net::Channel::event)),
      statustopic_(net::topic(config.station, net::Channel::status)),
      replytopic_(net::topic(config.station, net::Channel::reply)),
      commandtopic_(net::topic(config.station, net::Channel::command)) {}

Publisher::~Publisher() { link_.stop(0); }

void Publisher::start() { link_.start(); }

void Publisher::stop(int flush_ms) {
    // Set before the link is stopped, so that a tick during the flush already sends the last state
    // without waiting for its gap, and then the idle status.
    closing_ = true;
    link_.stop(flush_ms);
}

void Publisher::connected() {
    stationlog("connected to " + net::addresstext(config_.broker) + " as " + config_.station);
    announce_ = true;      // the presence, as soon as the subscription has gone out
    lastsent_ = -1000000;  // and the state again at once
}

void Publisher::refused(int code, const char* why) {
    stationlog("the broker " + net::addresstext(config_.broker) + " refused " + config_.station + " (" +
               std::to_string(code) + "): " + (why ? why : ""));
}

void Publisher::unsafe(const std::string& why) {
    stationlog("no safe connection to " + net::addresstext(config_.broker) + ": " + why);
}

void Publisher::lost() { stationlog("the connection to " + net::addresstext(config_.broker) + " was lost"); }

net::Reply Publisher::refusal(const std::string& id, const char* reason) const {
    net::Reply r;
    r.station = config_.station;
    r.id = id;
    r.result = "refused";
    r.reason = reason;
    return r;
}

// Takes a command in a fixed order: topic, decoding, repeated id, state of the trip, then the
// ring. A retained message is ignored because the broker hands it out again at each new
// subscription, which would repeat an old command.
void Publisher::message(const std::string& topic, std::string_view payload, bool retained) {
    if (topic != commandtopic_ || retained) {
        stationlog("ignored a message on " + topic + (retained ? " (retained)" : ""));
        return;
    }
    net::Command c;
    if (const std::string err = net::decode(payload, c); !err.empty()) {
        stationlog("refused a command: " + err);
        // A refusal can only be matched to its command by the id, so without one the error goes to
        // the log alone. The queue stops at 16, as it empties only while the link is ready.
        if (!c.id.empty() && ownreplies_.size() < 16)
            ownreplies_.push_back(refusal(c.id, "bad-command"));
        return;
    }
    for (const std::string& id : seen_)
        if (id == c.id) return;  // sent again by the broker: taken already
    // Only a trip that runs takes commands: not before its start, not after its
    // end, and not while a window waits for the trainee (they would act late).
    const char* notnow = last_.run == RunCode::start   ? "not-started"
                         : last_.run == RunCode::ended ? "ended"
                         : last_.run == RunCode::driving && net::monotonicms() - lastoffer_ > kStandingMs ? "busy"
                                                                                                         : nullptr;
    if (notnow) {
        if (ownreplies_.size() < 16) ownreplies_.push_back(refusal(c.id, notnow));
        return;
    }
    // Noted only after the checks above, so a command refused there may come again under the same
    // id. The array is a ring: the newest id overwrites the oldest.
    seen_[seenat_] = c.id;
    seenat_ = (seenat_ + 1) % static_cast<int>(std::size(seen_));
    CommandItem item;
    copytext(item.id, c.id);
    // Whatever is not one of the first three words becomes a fault, so a new command word needs
    // its own branch here.
    item.kind = c.command == "pause"    ? CommandCode::pause
                : c.command == "resume" ? CommandCode::resume
                : c.command == "message" ? CommandCode::message
                                         : CommandCode::fault;
    copytext(item.text, cp866::fromutf8(c.text));
    if (item.kind == CommandCode::fault) item.fault = faultspec(c.fault);
    // put fails at once when the ring is full; the trip never sees that command and the sender
    // gets "busy".
    if (!exchange_.commands.put(item) && ownreplies_.size() < 16)
        ownreplies_.push_back(refusal(c.id, "busy"));
}

void Publisher::sendstate(const Snapshot& s, const char* run, int64_t wall) {
    net::State st;
    st.station = config_.station;
    st.seq = ++seq_;
    st.wall = wall;
    st.run = run;
    st.trainee = trip_.trainee;
    st.title = trip_.title;
    st.task = trip_.task;
    st.time = s.time;
    st.km = s.km;
    st.m = s.m;
    st.from = trip_.from;
    st.to = trip_.to;
    st.speed = s.speed;
    st.limit = limitat(s.coordinate);
    st.signal = aspectname(s.aspect);
    st.controller = s.controller;
    st.handle = s.handle;
    st.reverser = s.reverser;
    st.valve = s.valve;
    st.direct = s.direct;
    st.mainswitch = s.mainswitch != 0;
    st.sanding = s.sanding != 0;
    st.tm = s.tm;
    st.ur = s.ur;
    st.tc = s.tc;
    st.current = s.current;
    st.voltage = s.voltage;
    st.force = s.force;
    st.slip = s.slip;
    st.counts = counts_;
    st.couplers.assign(s.coupler, s.coupler + s.couplers);
    st.cylinders.assign(s.cylinder, s.cylinder + s.cylinders);
    for (int i = 0; i < s.faults; ++i) st.faults.push_back(netfault(s.fault[i]));
    // st.seq numbers the messages, heartbeats included, while lastseq_ holds the trip's own
    // number. It moves only when the link took the message, so a failed state stays fresh;
    // lastsent_ moves either way, which spaces out the retries.
    if (link_.publish(statetopic_, net::encode(st), 0, true)) lastseq_ = s.seq;
    lastsent_ = net::monotonicms();
}

void Publisher::sendevent(const net::Event& e) { link_.publish(eventtopic_, net::encode(e), 0, false); }

void Publisher::sendreply(const net::Reply& r) {
    stationlog("command " + r.id + ": " + r.result + (r.reason.empty() ? "" : " (" + r.reason + ")") +
               (r.why.empty() ? "" : ": " + r.why));
    link_.publish(replytopic_, net::encode(r), 0, false);
}

net::Event Publisher::eventof(const EventItem& item) const {
    // Indexed by EventCode, so the words must keep its order.
    static constexpr const char* kKinds[] = {"box", "trip", "signal", "start", "pause", "resume", "read", "end",
                                             "fault"};
    net::Event e;
    e.station = config_.station;
    e.wall = item.wall;
    e.time = item.time;
    e.km = item.km;
    e.m = item.m;
    e.kind = kKinds[static_cast<int>(item.kind)];
    e.lines[0] = utf8text(item.lines[0]);
    e.lines[1] = utf8text(item.lines[1]);
    e.what = item.what;
    if (item.kind == EventCode::fault) e.fault = netfault(item.fault);
    return e;
}

// Gives the lowest limit in force at the head, starting from the header's top speed, or 0 until
// the header has been read. For a limit from 1000 to 2000 and a limit_length of 300, it holds for
// x from 1001 to 2299.
double Publisher::limitat(double coordinate) const {
    if (!headerread_) return 0;
    double limit = header_.max_speed;
    if (!lineread_) return limit;
    const int32_t x = files::trunc32(coordinate);
    // The count comes from a file, so it is held within the arrays before it bounds the loop.
    const int n = std::clamp<int>(line_->limit_count, 0, files::kMaxLimits);
    // The stretch each limit holds, as the analysis tests it: beyond its start,
    // and until the train's length past its end.
    for (int i = 0; i < n; ++i)
        if (line_->limit_start[i] < x && x < static_cast<int64_t>(line_->limit_end[i]) + header_.limit_length)
            limit = std::min(limit, static_cast<double>(line_->limit_speed[i]));
    return limit;
}

// Analyses the whole record anew whenever its size has changed, and finds new violations by
// comparing the totals with the last ones in counts_. The header is read each time, the profile
// only at the first good header.
void Publisher::countviolations() {
    struct stat st {};
    if (::stat(trip_.record.c_str(), &st) != 0 || st.st_size == recordsize_) return;
    recordsize_ = st.st_size;
    std::FILE* f = std::fopen(trip_.record.c_str(), "rb");
    if (!f) return;
    headerread_ = files::readheader(f, header_);
    if (headerread_ && !line_) {
        line_ = std::make_unique<files::Profile>();
        if (std::FILE* p = std::fopen(trip_.profile.c_str(), "rb")) {
            lineread_ = !files::readprofile(p, *line_);
            std::fclose(p);
        }
    }
    if (!headerread_ || !lineread_) {
        std::fclose(f);
        return;
    }
    results::TripResults r;
    results::analysetrip(f, header_, *line_, r);  // up to the last whole sample so far
    std::fclose(f);

    const net::Counts now{r.limit_count, r.signal_count, r.overspeed, r.backing, r.tension_count,
                          r.compression_count};
    // Splits metres along the line into posts: 12345 gives km 12, m 345.
    auto place = [&](int32_t line, net::Event& e) {
        e.at_km = line / 1000;
        e.at_m = line % 1000;
    };
    // One event for every limit passed too fast, every signal, every episode of
    // over-speed and backing; the forces once for each run of samples beyond them.
    struct Kind {
        const char* name;
        int net::Counts::*count;
        bool episodes;
    };
    static constexpr Kind kKinds[] = {
        {"limit", &net::Counts::limit, false},     {"signal", &net::Counts::signal, false},
        {"overspeed", &net::Counts::overspeed, false}, {"backing", &net::Counts::backing, false},
        {"tension", &net::Counts::tension, true},  {"compression", &net::Counts::compression, true},
    };
    for (const Kind& k : kKinds) {
        const int before = counts_.*k.count, after = now.*k.count;
        const bool rose = after > before;
        // For the forces, totals of 0, 2, 5, 5, 6 in successive analyses give events at 2 and at
        // 6: the 5 continues a rise, and the repeated 5 ends it.
        if (rose && !(k.episodes && rising_.*k.count)) {
            net::Event e;
            e.station = config_.station;
            e.kind = "violation";
            e.what = k.name;
            e.count = after;
            e.wall = net::wallms();
            e.time = last_.time;
            e.km = last_.km;
            e.m = last_.m;
            // The head's place stands for over-speed and backing; the other kinds replace it with
            // the place of their latest entry.
            e.at_km = last_.km, e.at_m = last_.m;
            if (k.count == &net::Counts::limit && r.limit_count > 0) place(r.limits[r.limit_count - 1], e);
            if (k.count == &net::Counts::signal && r.signal_count > 0) place(r.signals[r.signal_count - 1], e);
            if (k.count == &net::Counts::tension && r.tension_count > 0)
                place(r.tension[r.tension_count - 1].at, e);
            if (k.count == &net::Counts::compression && r.compression_count > 0)
                place(r.compression[r.compression_count - 1].at, e);
            // While the link is down the queue keeps the newest 64 events and lets the oldest go.
            if (ownevents_.size() == kOwnEvents) ownevents_.pop_front();
            ownevents_.push_back(e);
        }
        rising_.*k.count = rose ? 1 : 0;
    }
    counts_ = now;
}

void Publisher::tick() {
    const int64_t now = net::monotonicms();
    {
        // The lock covers the copy alone, because the trip drops a state it can't hand over at
        // once. lastoffer_ moves only with a new seq, which makes its age the time without a step.
        std::lock_guard<std::mutex> hold(exchange_.slotlock);
        if (exchange_.slot.seq != last_.seq) {
            last_ = exchange_.slot;
            lastoffer_ = now;
        }
    }
    if (now - lastlook_ >= kLookMs || closing_) {
        lastlook_ = now;
        countviolations();
    }
    if (!link_.connected()) return;  // the events wait in their rings, states are dropped
    if (announce_ && link_.ready() && !closing_)
        announce_ = !link_.publish(statustopic_, net::encode(net::Status{config_.station, "online", net::wallms()}),
                                   1, true);

    ReplyItem reply;
    // ready is asked before take, since take removes the item and a reply taken with no room to
    // send it would be lost. The event loop below keeps the same order.
    while (link_.ready() && exchange_.replies.take(reply))
        sendreply(net::Reply{config_.station, reply.id, reply.done ? "done" : "refused", reply.reason, reply.why});
    while (link_.ready() && !ownreplies_.empty()) {
        sendreply(ownreplies_.front());
        ownreplies_.pop_front();
    }
    EventItem item;
    while (link_.ready() && exchange_.events.take(item)) {
        net::Event e = eventof(item);
        e.seq = ++eventseq_;
        sendevent(e);
    }
    while (link_.ready() && !ownevents_.empty()) {
        // Numbered when sent, from the same counter as the trip's events, so the two kinds share
        // one sequence and dropped events leave no gap in it.
        ownevents_.front().seq = ++eventseq_;
        sendevent(ownevents_.front());
        ownevents_.pop_front();
    }

    if (last_.seq > 0) {
        const bool fresh = last_.seq != lastseq_;
        // A fresh state 150 ms after the last message waits for a later tick; at 200 ms it goes,
        // and when closing it goes at once.
        if (fresh && (now - lastsent_ >= kStateGapMs || closing_)) {
            sendstate(last_, runname(last_.run), last_.wall);
        } else if (!fresh && now - lastsent_ >= kHeartbeatMs) {
            // Nothing stepped: the trip stands (its start screen, a window, a pause).
            const bool standing = last_.run == RunCode::driving && now - lastoffer_ > kStandingMs;
            sendstate(last_, standing ? runname(RunCode::window) : runname(last_.run), net::wallms());
        }
    }
    // Comes last, after the remaining replies, events and state. saididle_ is set only when the
    // link took the message, so a failed one is tried at the next tick.
    if (closing_ && !saididle_)
        saididle_ = link_.publish(statustopic_, net::encode(net::Status{config_.station, "idle", net::wallms()}),
                                  1, true);
}

}  // namespace vodim
