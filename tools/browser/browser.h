// A headless Chromium (Debian's chromium) driven over its DevTools protocol:
// started with a fresh profile folder and a free debugging port, one page
// opened, scripts run in it, screenshots taken, and the browser stopped by its
// process id. Used by the classroom's tests, its benchmark and its screenshots
// (tools/browser/main.cpp, `browse`).
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

struct mg_connection;

namespace browser {

// The SHA-256 of a PEM certificate's public key in base64 (the pin Chromium
// takes); "" when the file holds no certificate.
std::string keypin(const std::string& pemfile);

class Browser {
public:
    // Starts chromium with a page of width × height; "" in error() when it
    // runs. With `trust` (a PEM file holding a server's certificate) the
    // browser takes a certificate of that server's key without knowing its
    // authority (the classroom's room has its own); other certificate faults
    // still stop a page.
    Browser(int width, int height, const std::string& trust = "");
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

    // One DevTools call; its result, or an object with "error" after timeout_ms.
    nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                        int timeout_ms = 20000);
    bool open(const std::string& url);
    // The value of a script (promises awaited), or null when it failed.
    nlohmann::json eval(const std::string& script);
    // Runs the script until it gives true, at most seconds; false when it never did.
    bool waitfor(const std::string& script, double seconds);
    bool screenshot(const std::string& pngfile);
    // Stops the browser (also done by the destructor).
    void stop();
    pid_t pid() const { return pid_; }

private:
    static int ondata(mg_connection* c, int bits, char* data, std::size_t len, void* self);
    static void onclose(const mg_connection* c, void* self);

    std::string error_;
    std::string profile_;
    pid_t pid_ = -1;
    mg_connection* conn_ = nullptr;
    std::mutex lock_;
    std::condition_variable answered_;
    std::map<int, nlohmann::json> answers_;
    int next_ = 0;
    bool closed_ = false;
    std::string partial_;  // a message that came in pieces, so far
};

}  // namespace browser
