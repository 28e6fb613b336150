// One connection to the classroom's broker (libmosquitto) over TLS, the
// broker's certificate checked against the room's authority and its name
// against the address asked for; kept by a thread of its own: it connects, and after a loss connects again, waiting a little longer
// each time (up to 5 s); it subscribes, hands every message to its owner and
// publishes what the owner gives it, all on that thread. The owner's other
// threads only wake it (which never waits). Used by the station's publisher and
// by the classroom service.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/config.h"

struct mosquitto;
struct mosquitto_message;

namespace net {

class Link {
public:
    struct Settings {
        Address broker;
        std::string ca;                         // the authority's PEM file; without one nothing is tried
        std::string user, password;
        std::string client;                     // the client's name on the broker
        std::string will_topic, will_payload;   // published (retained) when the connection drops
        std::vector<std::string> subscriptions; // taken at every connection, QoS 1
        int keepalive = 5;                      // s (the library takes no less); a silent peer is given
                                                // up after 1.5 times it
    };

    // The owner's side, called on the link's thread only.
    class Owner {
    public:
        virtual ~Owner() = default;
        // Connected (again) and subscribed.
        virtual void connected() {}
        // The broker refused the connection: code and the library's words (a
        // wrong name or password is 4 or 5).
        virtual void refused(int code, const char* why) { (void)code, (void)why; }
        // The connection was lost (or never made).
        virtual void lost() {}
        // A connection could not be made safely: no authority to check the
        // broker by, or the broker's certificate failed the check (the
        // library's words). Said once for each new reason.
        virtual void unsafe(const std::string& why) { (void)why; }
        virtual void message(const std::string& topic, std::string_view payload, bool retained) {
            (void)topic, (void)payload, (void)retained;
        }
        // After every wake-up and at least ten times a second: publish what waits.
        virtual void tick() {}
    };

    struct Stats {
        std::atomic<uint64_t> connects{0}, refusals{0}, losses{0}, published{0}, dropped{0}, received{0};
    };

    Link(Settings settings, Owner& owner);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void start();
    // One last tick, what it publishes sent for at most flush_ms, a clean
    // disconnect (no last will), and the thread joined. Safe to call twice.
    void stop(int flush_ms = 500);
    // From any thread, never waiting: the link's thread runs a tick soon.
    void wake();

    // On the link's thread only:
    bool connected() const { return connected_; }
    // Sends one message now. False, and the message is dropped, when there is no
    // connection or the socket has not yet taken what was sent before, so that
    // nothing piles up behind a slow or silent broker.
    bool publish(const std::string& topic, std::string_view payload, int qos, bool retain);
    // Whether publish would send now.
    bool ready() const;

    const Stats& stats() const { return stats_; }

private:
    void run();
    void attempt();
    static void onconnect(mosquitto*, void*, int);
    static void ondisconnect(mosquitto*, void*, int);
    static void onpublish(mosquitto*, void*, int);
    static void onmessage(mosquitto*, void*, const mosquitto_message*);
    static void onlog(mosquitto*, void*, int, const char*);
    void failed(const std::string& why);
    void handshakefault(int rc);

    Settings settings_;
    Owner& owner_;
    mosquitto* mosq_ = nullptr;
    std::thread thread_;
    int wakefd_ = -1;
    std::atomic<bool> stopping_{false};
    int flushms_ = 500;
    bool connected_ = false;
    bool socketopen_ = false;
    int unacked_ = 0;          // messages of QoS 1 sent and not yet acknowledged
    int backoffms_ = 0;
    int64_t nextattempt_ = 0;  // ms of the monotonic clock
    std::string tlserror_;     // the library's latest words on a failed handshake
    std::string saidunsafe_;   // the reason last given to unsafe()
    Stats stats_;
};

// ms of the monotonic clock, and of the wall clock since 1970.
int64_t monotonicms();
int64_t wallms();

}  // namespace net
