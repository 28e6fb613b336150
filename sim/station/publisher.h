// The station's publisher, on the link's thread: it turns the trip's states and
// events into the classroom's messages, counts the trip's violations as the
// analysis does from the record written so far, sends the station's presence,
// and takes the instructor's commands off the broker for the trip's next step.
// Only the station (station.cpp) makes one.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "files/profile.h"
#include "files/triprecord.h"
#include "net/config.h"
#include "net/format.h"
#include "net/link.h"
#include "sim/station/exchange.h"

namespace vodim {

// Who drives what, and where the trip's files are: fixed for a trip.
struct Trip {
    std::string trainee, title;  // UTF-8
    int task = 0;
    double from = 0, to = 0;     // km: the task's start and end
    std::string record, profile; // host names of train.dat and trprof.001
};

class Publisher final : public net::Link::Owner {
public:
    Publisher(const net::StationConfig& config, Trip trip);
    ~Publisher() override;
    void start();
    // The last of what waits is sent (the station idle), then the clean goodbye.
    void stop(int flush_ms);
    void wake() { link_.wake(); }
    Exchange& exchange() { return exchange_; }

    void connected() override;
    void refused(int code, const char* why) override;
    void lost() override;
    void unsafe(const std::string& why) override;
    void message(const std::string& topic, std::string_view payload, bool retained) override;
    void tick() override;

private:
    void sendstate(const Snapshot& s, const char* run, int64_t wall);
    void sendevent(const net::Event& e);
    void sendreply(const net::Reply& r);
    net::Reply refusal(const std::string& id, const char* reason) const;
    void countviolations();
    double limitat(double coordinate) const;
    net::Event eventof(const EventItem& item) const;

    net::StationConfig config_;
    Trip trip_;
    Exchange exchange_;
    net::Link link_;
    std::string statetopic_, eventtopic_, statustopic_, replytopic_, commandtopic_;
    bool closing_ = false;
    bool announce_ = false;      // "online" is to be sent
    bool saididle_ = false;      // "idle" was sent at the close

    Snapshot last_;              // the latest state taken from the trip
    int64_t lastseq_ = 0;        // of the latest state published
    int64_t lastsent_ = -1000000;  // monotonic ms of the latest state published
    int64_t lastoffer_ = 0;      // monotonic ms when the trip last handed a state over
    int64_t seq_ = 0, eventseq_ = 0;
    std::deque<net::Event> ownevents_;  // the publisher's own: violations (at most kOwnEvents)
    std::deque<net::Reply> ownreplies_; // refusals of commands that never reached the trip
    std::string seen_[16];       // the last command ids taken, so a repeat is not taken twice
    int seenat_ = 0;

    // The record as the analysis reads it, looked at once a second.
    bool lineread_ = false, headerread_ = false;
    std::unique_ptr<files::Profile> line_;
    files::TripHeader header_;
    long recordsize_ = -1;
    int64_t lastlook_ = 0;
    net::Counts counts_;
    net::Counts rising_;         // the kinds that rose at the last look (an episode goes on)
};

// A code page 866 text of the simulator as UTF-8, its blanks at both ends cut.
std::string utf8text(const char* cp);

// One line with the time into classroom.log of the working folder (from any
// thread); the file is started afresh as classroom.log.old past 1 MB.
void stationlog(const std::string& line);

}  // namespace vodim
