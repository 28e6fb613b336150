// The room as the service knows it: every station's latest state, presence,
// events and the trace of its trip, filled from the broker (each message checked
// by the classroom's format and counted when refused), the instructor's commands
// sent and waiting for their answers. Its news goes to the pages through a Sink.
// The broker's side runs on the link's thread, the pages' side on the web
// server's threads; one lock guards the room.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "net/config.h"
#include "net/format.h"
#include "net/link.h"

namespace classroom {

// Where the room's news goes: every page gets `brief`, a page watching the
// station closely gets `full` in its place (both the same for all but states).
class Sink {
public:
    virtual ~Sink() = default;
    virtual void news(const std::string& station, const std::string& brief, const std::string& full) = 0;
};

constexpr int64_t kSilentMs = 3000;        // a station heard from no more for this long is offline
constexpr int64_t kCommandWaitMs = 15000;  // a command not answered by then has failed
constexpr std::size_t kKeptEvents = 200;   // per station
constexpr std::size_t kTracePoints = 20000;

class Room final : public net::Link::Owner {
public:
    Room(const net::ServiceConfig& config, Sink& sink);
    ~Room() override;
    void start();
    void stop();

    // JSON for a page that has just connected: every station with its brief
    // state, presence and latest events, and whether the broker is there.
    std::string hello();
    // JSON for a page that opens one station: the full state, the trace of the
    // trip (line coordinate, speed, limit), every kept event. "" for no such station.
    std::string watch(const std::string& station);
    // A command from a page (the page's JSON request, with the page's own
    // "ticket" for it, which the news of its sending repeats): "" when sent
    // (its id in id), else why not: "station", "command", "no-broker", "busy"
    // or the format's fault.
    std::string command(const std::string& request, std::string& id);
    // The counters, as JSON.
    std::string health();

    void connected() override;
    void refused(int code, const char* why) override;
    void lost() override;
    void unsafe(const std::string& why) override;
    void message(const std::string& topic, std::string_view payload, bool retained) override;
    void tick() override;

private:
    struct Station {
        std::string id;
        bool hasstate = false;
        net::State state;
        std::string brief, full;         // the state as the pages get it
        std::string presence = "unknown";
        int64_t since = 0;               // wall ms of the presence
        int64_t heard = 0;               // monotonic ms of the latest live word
        int64_t lastseq = 0;
        std::deque<std::string> events;  // JSON, oldest first
        struct Point {
            int32_t x;                   // line coordinate, m
            float speed, limit;          // km/h
        };
        std::vector<Point> trace;
    };
    struct Pending {
        std::string id, station, command, topic, payload;
        int64_t deadline = 0;
        bool sent = false;
    };

    Station& station(const std::string& id);
    std::string stationjson(const Station& s, bool full) const;
    void setpresence(Station& s, const std::string& presence, int64_t since);
    void onstate(Station& s, std::string_view payload, bool retained);
    void onevent(Station& s, std::string_view payload);
    void onstatus(Station& s, std::string_view payload, bool retained);
    void onreply(std::string_view payload);
    void refuse(const std::string& why);
    void answer(const Pending& p, const std::string& result, const std::string& reason, const std::string& why = "");

    net::ServiceConfig config_;
    Sink& sink_;
    net::Link link_;
    std::mutex lock_;
    std::map<std::string, Station> stations_;
    std::deque<Pending> queue_;       // to send
    std::map<std::string, Pending> waiting_;  // sent, not yet answered
    bool brokerup_ = false;
    int64_t lastcheck_ = 0;
    uint64_t serial_ = 0;
    std::string prefix_;              // of this run's command ids
    // Counters.
    std::map<std::string, uint64_t> received_, refused_;
    uint64_t ignored_ = 0, commands_ = 0, done_ = 0, refusedcommands_ = 0, timeouts_ = 0;
};

}  // namespace classroom
