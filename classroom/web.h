// The instructor's page and its live updates (civetweb, over HTTPS only): the page's files,
// built into the service; the login, the session cookie and the logout; one
// WebSocket per open page, which gets the room's news and sends the
// instructor's commands. Every page has a sending thread of its own with a
// bounded queue, so a slow page never holds up the room.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "classroom/auth.h"
#include "classroom/journal.h"
#include "classroom/room.h"
#include "net/config.h"

struct mg_context;
struct mg_connection;

namespace classroom {

constexpr std::size_t kMaxPages = 32;        // pages open at once
constexpr std::size_t kPageQueue = 512;      // messages waiting for one page; beyond, the oldest go
constexpr std::size_t kMaxRequest = 4096;    // bytes of a page's message or a login

class Web final : public Sink {
public:
    explicit Web(Auth& auth);
    ~Web() override;
    void setroom(Room* room) { room_ = room; }
    void setjournal(Journal* journal) { journal_ = journal; }
    // Serves HTTPS on the address with the key and certificate of the PEM
    // file; "" or why it cannot.
    std::string start(const net::Address& address, const std::string& certificate);
    void stop();
    void news(const std::string& station, const std::string& brief, const std::string& full) override;

private:
    struct Page {
        mg_connection* conn = nullptr;
        std::mutex lock;
        std::condition_variable more;
        std::deque<std::string> queue;
        std::string watching;  // the station it has open, or ""
        bool closed = false;
        int64_t windowstart = 0;
        int commands = 0;      // in the current ten seconds
        std::thread sender;
        void send(std::string text);
    };

    static int onrequest(mg_connection* c, void* self);
    static int onwsconnect(const mg_connection* c, void* self);
    static void onwsready(mg_connection* c, void* self);
    static int onwsdata(mg_connection* c, int bits, char* data, std::size_t len, void* self);
    static void onwsclose(const mg_connection* c, void* self);
    void pagemessage(Page& p, const std::string& text);
    bool authorised(const mg_connection* c);

    Auth& auth_;
    Room* room_ = nullptr;
    Journal* journal_ = nullptr;
    mg_context* context_ = nullptr;
    std::mutex lock_;
    std::map<const mg_connection*, std::shared_ptr<Page>> pages_;
};

// The page's files as they are built into the service.
struct Asset {
    const char* path;  // "/app.js"
    const char* type;  // its Content-Type
    const unsigned char* data;
    std::size_t size;
};
extern const Asset kAssets[];
extern const std::size_t kAssetCount;

}  // namespace classroom
