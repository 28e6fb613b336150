// The page's server: its files, the login and logout, the WebSocket of each page.
#include "classroom/web.h"

#include <civetweb.h>

#include "classroom/civetssl.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

namespace classroom {

using nlohmann::json;

namespace {

// Serves the page and its API over HTTPS, keeps logins through a session cookie and gives each
// open page a WebSocket. Plain requests go through onrequest; a socket passes onwsconnect,
// onwsready, onwsdata for its messages and onwsclose, on civetweb's threads. The room's news
// enters through news, which just queues text: each page has a sender thread that does the
// writing, so a slow page does not hold up the room. lock_ guards the map of pages, and each
// page's own lock its queue, watched station and command count; where both are held, lock_ comes
// first.
constexpr int kCommandsPerWindow = 20;     // a page's commands in ten seconds
constexpr int64_t kCommandWindowMs = 10000;

// What every answer carries: HTTPS only from now on, no caching of what the API says, no framing, a
// page that runs only its own scripts and talks only to its own server.
constexpr const char* kCommonHeaders =
    "Strict-Transport-Security: max-age=31536000\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Content-Security-Policy: default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; "
    "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'\r\n";

// extra must be empty or whole header lines, each ending in \r\n, as it goes straight in among the
// others. The exact Content-Length lets a kept-alive connection find the end of the answer. The
// status returned tells civetweb the request was handled; 0 would make it carry on by itself.
int reply(mg_connection* c, int status, const char* type, std::string_view body, const std::string& extra = "",
          const char* cache = "no-store") {
    const char* text = mg_get_response_code_text(c, status);
    mg_printf(c,
              "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\nCache-Control: %s\r\n%s%s"
              "Connection: keep-alive\r\n\r\n",
              status, text ? text : "", type, body.size(), cache, kCommonHeaders, extra.c_str());
    mg_write(c, body.data(), body.size());
    return status;
}

// dump() throws on invalid UTF-8, so this is for fixed texts and flags, which is what its callers
// pass; text from outside needs the replacing dump that pagemessage uses.
int replyjson(mg_connection* c, int status, const json& j, const std::string& extra = "") {
    return reply(c, status, "application/json", j.dump(), extra);
}

// A page may only call from its own address: the Origin a browser sends must
// name the host it asked.
bool sameorigin(const mg_connection* c) {
    const char* origin = mg_get_header(c, "Origin");
    if (!origin) return true;  // not a browser's cross-site request
    const char* host = mg_get_header(c, "Host");
    if (!host) return false;
    const std::string h(host);
    return origin == "https://" + h;
}

// The request's body, at most kMaxRequest bytes; false when it is longer.
bool readbody(mg_connection* c, std::string& body) {
    const mg_request_info* r = mg_get_request_info(c);
    // The length is -1 when the request does not declare one, which passes here; the reading loop
    // then enforces the limit.
    if (r->content_length > static_cast<long long>(kMaxRequest)) return false;
    // One byte more than allowed, to tell a full body from one too long: n ends at kMaxRequest for
    // the first and kMaxRequest + 1 for the second, without reading the rest.
    char buf[kMaxRequest + 1];
    std::size_t n = 0;
    for (int got; n <= kMaxRequest && (got = mg_read(c, buf + n, kMaxRequest + 1 - n)) > 0;)
        n += static_cast<std::size_t>(got);
    if (n > kMaxRequest) return false;
    body.assign(buf, n);
    return true;
}

}  // namespace

// Leaves the text for the sender thread and returns without touching the socket. With kPageQueue
// texts waiting the oldest is dropped, so a stalled page misses old news instead of using ever
// more memory.
void Web::Page::send(std::string text) {
    std::lock_guard<std::mutex> hold(lock);
    if (closed) return;
    if (queue.size() >= kPageQueue) queue.pop_front();
    queue.push_back(std::move(text));
    more.notify_one();
}

Web::Web(Auth& auth) : auth_(auth) {}

Web::~Web() { stop(); }

std::string Web::start(const net::Address& address, const std::string& certificate) {
    const std::string port = addresstext(address);
    const std::string secure = port + "s";  // HTTPS alone: nothing is served in the clear
    // Name and value pairs, ended by a null. An open WebSocket occupies one of the worker threads
    // for its whole life, so num_threads has to exceed kMaxPages or no thread is left for plain
    // requests.
    const char* options[] = {"listening_ports", secure.c_str(),
                             "ssl_certificate", certificate.c_str(),
                             "ssl_protocol_version", "4",  // TLS 1.2 and later
                             "ssl_verify_peer", "no",
                             "num_threads", "48",
                             "request_timeout_ms", "10000",
                             "enable_keep_alive", "yes",
                             "websocket_timeout_ms", "20000",
                             "enable_websocket_ping_pong", "yes",
                             nullptr};
    mg_callbacks callbacks{};
    callbacks.log_message = [](const mg_connection*, const char*) { return 1; };  // the service says what matters
    mg_init_library(MG_FEATURES_TLS);
    if (!civetsslready() || !mg_check_feature(MG_FEATURES_TLS)) return "this civetweb cannot serve HTTPS";
    // Tested separately because mg_start reports failure just as a null context, and a room not
    // yet written deserves its own message.
    if (net::readwhole(certificate).empty()) return "no " + certificate + " (write the room's files with: classroom room N)";
    context_ = mg_start(&callbacks, this, options);
    if (!context_)
        return "cannot serve the page on " + port + " (is the port taken? can libssl.so be loaded? is " + certificate +
               " sound?)";
    // "/" matches every path, so onrequest does its own routing, down to the 404.
    mg_set_request_handler(context_, "/", onrequest, this);
    mg_set_websocket_handler(context_, "/ws", onwsconnect, onwsready, onwsdata, onwsclose, this);
    return "";
}

// mg_stop waits for civetweb's threads, so no handler uses this object afterwards. The null makes
// a second call, such as the destructor's after an explicit stop, do nothing.
void Web::stop() {
    if (!context_) return;
    mg_stop(context_);
    context_ = nullptr;
}

bool Web::authorised(const mg_connection* c) {
    return auth_.valid(cookievalue(mg_get_header(c, "Cookie"), kCookieName));
}

// self is the Web handed over at registration. GET and HEAD are settled first; a POST must pass
// the origin check and the body limit before its path is looked at.
int Web::onrequest(mg_connection* c, void* self) {
    Web& w = *static_cast<Web*>(self);
    const mg_request_info* r = mg_get_request_info(c);
    const std::string method = r->request_method ? r->request_method : "";
    std::string path = r->local_uri ? r->local_uri : "/";
    if (path == "/") path = "/index.html";

    if (method == "GET" || method == "HEAD") {
        // The whole path is compared with a table in memory, so no request path is turned into a
        // file name. Assets need no login; "no-cache" lets a browser keep them but makes it ask
        // again before use.
        for (std::size_t i = 0; i < kAssetCount; ++i)
            if (path == kAssets[i].path)
                return reply(c, 200, kAssets[i].type,
                             method == "HEAD" ? std::string_view()
                                              : std::string_view(reinterpret_cast<const char*>(kAssets[i].data),
                                                                 kAssets[i].size),
                             "", "no-cache");
        if (path == "/api/session") return replyjson(c, w.authorised(c) ? 200 : 401, {{"ok", w.authorised(c)}});
        if (path == "/api/health") {
            if (!w.authorised(c)) return replyjson(c, 401, {{"error", "login"}});
            return reply(c, 200, "application/json", w.room_ ? w.room_->health() : "{}");
        }
        // rfind from position 0 is a test for the prefix. "no-centre" tells a page that there is
        // no journal here, apart from the "not-found" of an unknown path.
        if (path.rfind("/api/journal/", 0) == 0) {
            if (!w.authorised(c)) return replyjson(c, 401, {{"error", "login"}});
            if (!w.journal_) return replyjson(c, 404, {{"error", "no-centre"}});
            const Answer a = w.journal_->get(path, r->query_string ? r->query_string : "");
            return reply(c, a.status, a.type.c_str(), method == "HEAD" ? std::string_view() : std::string_view(a.body),
                         a.headers);
        }
        return replyjson(c, 404, {{"error", "not-found"}});
    }
    if (method != "POST") return replyjson(c, 405, {{"error", "method"}}, "Allow: GET, HEAD, POST\r\n");
    if (!sameorigin(c)) return replyjson(c, 403, {{"error", "origin"}});
    std::string body;
    if (!readbody(c, body)) return replyjson(c, 413, {{"error", "too-long"}});
    if (path == "/api/login") {
        // With false, bad JSON gives a discarded value instead of an exception; that is no object,
        // so it ends in the same 400 as a missing or non-text password.
        const json j = json::parse(body, nullptr, false);
        const auto pw = j.is_object() ? j.find("password") : j.end();
        if (!j.is_object() || pw == j.end() || !pw->is_string()) return replyjson(c, 400, {{"error", "password"}});
        bool locked = false;
        const std::string token = w.auth_.login(pw->get<std::string>(), r->remote_addr, locked);
        // Looked at before the token, so a locked-out caller hears 429 and not that the password
        // was wrong.
        if (locked) return replyjson(c, 429, {{"error", "locked"}});
        if (token.empty()) return replyjson(c, 401, {{"error", "wrong"}});
        return replyjson(c, 200, {{"ok", true}},
                         std::string("Set-Cookie: ") + kCookieName + "=" + token +
                             "; Secure; HttpOnly; SameSite=Strict; Path=/; Max-Age=" + std::to_string(kSessionSeconds) +
                             "\r\n");
    }
    if (path == "/api/logout") {
        w.auth_.logout(cookievalue(mg_get_header(c, "Cookie"), kCookieName));
        // A browser replaces a cookie only when name and path match, so Path=/ is repeated from
        // the login; Max-Age=0 then deletes it.
        return replyjson(c, 200, {{"ok", true}},
                         std::string("Set-Cookie: ") + kCookieName + "=; Secure; HttpOnly; SameSite=Strict; Path=/; Max-Age=0\r\n");
    }
    return replyjson(c, 404, {{"error", "not-found"}});
}

// Runs before the handshake; a nonzero result refuses the socket. Browsers let any site open a
// WebSocket and do not apply their same-origin rule to it, hence the origin test here.
int Web::onwsconnect(const mg_connection* c, void* self) {
    Web& w = *static_cast<Web*>(self);
    if (!sameorigin(c) || !w.authorised(c)) return 1;
    std::lock_guard<std::mutex> hold(w.lock_);
    return w.pages_.size() >= kMaxPages ? 1 : 0;
}

void Web::onwsready(mg_connection* c, void* self) {
    Web& w = *static_cast<Web*>(self);
    auto page = std::make_shared<Page>();
    page->conn = c;
    Page* p = page.get();
    // The thread holds a bare pointer: onwsclose keeps the page alive until join() returns.
    // Closing wins over texts still queued.
    page->sender = std::thread([p] {
        for (;;) {
            std::string text;
            {
                std::unique_lock<std::mutex> hold(p->lock);
                p->more.wait(hold, [p] { return p->closed || !p->queue.empty(); });
                if (p->closed) return;
                text = std::move(p->queue.front());
                p->queue.pop_front();
            }
            // Written with the lock released, so send() does not wait for the network. A failed
            // write ends the thread, and onwsclose still joins it.
            if (mg_websocket_write(p->conn, MG_WEBSOCKET_OPCODE_TEXT, text.data(), text.size()) <= 0) return;
        }
    });
    {
        std::lock_guard<std::mutex> hold(w.lock_);
        w.pages_[c] = page;
    }
    // The page is already in the map, so news arriving while hello() is built is queued, not lost;
    // it may therefore reach the page ahead of the greeting.
    if (w.room_) page->send(w.room_->hello());
}

int Web::onwsdata(mg_connection* c, int bits, char* data, std::size_t len, void* self) {
    Web& w = *static_cast<Web*>(self);
    // The low four bits are the opcode: 0x81, a final text frame, gives 1. Returning 0 closes the
    // socket, 1 keeps it open.
    const int opcode = bits & 0x0f;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) return 0;
    if (opcode != MG_WEBSOCKET_OPCODE_TEXT || len > kMaxRequest) return 1;  // ignored
    // The shared pointer is copied and lock_ released before the message is handled, because a
    // command may make the room call news(), which takes lock_ again and would deadlock.
    std::shared_ptr<Page> page;
    {
        std::lock_guard<std::mutex> hold(w.lock_);
        auto it = w.pages_.find(c);
        if (it == w.pages_.end()) return 1;
        page = it->second;
    }
    w.pagemessage(*page, std::string(data, len));
    return 1;
}

// The order matters: out of the map, so news() no longer finds the page; then closed and woken;
// then joined with no lock held, since the sender needs the page's lock to see closed. The join
// comes before returning because the sender writes to this connection.
void Web::onwsclose(const mg_connection* c, void* self) {
    Web& w = *static_cast<Web*>(self);
    std::shared_ptr<Page> page;
    {
        std::lock_guard<std::mutex> hold(w.lock_);
        auto it = w.pages_.find(c);
        if (it == w.pages_.end()) return;
        page = it->second;
        w.pages_.erase(it);
    }
    {
        std::lock_guard<std::mutex> hold(page->lock);
        page->closed = true;
        page->more.notify_one();
    }
    page->sender.join();
}

void Web::pagemessage(Page& p, const std::string& text) {
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("op") || !j["op"].is_string() || !room_) return;
    const std::string op = j["op"];
    if (op == "watch") {
        std::string station;
        if (j.contains("station") && j["station"].is_string()) station = j["station"];
        {
            std::lock_guard<std::mutex> hold(p.lock);
            // Set before the snapshot is fetched, so states arriving in between already come in
            // full. An empty or missing station ends the watching.
            p.watching = station;
        }
        if (!station.empty()) {
            const std::string answer = room_->watch(station);
            if (!answer.empty()) p.send(answer);
        }
    } else if (op == "command") {
        const int64_t now = net::monotonicms();
        bool allowed;
        {
            std::lock_guard<std::mutex> hold(p.lock);
            // A fixed window, in which refused commands count too: after 20 commands in the first
            // second, one at 9 s is "busy", and one more than 10 s after the window's start opens
            // a new one.
            if (now - p.windowstart > kCommandWindowMs) p.windowstart = now, p.commands = 0;
            allowed = ++p.commands <= kCommandsPerWindow;
        }
        std::string id, why = allowed ? room_->command(text, id) : "busy";
        if (!why.empty()) {
            // Only a refusal is answered here; a sent command is told through the room's news. The
            // ticket lets the page match the answer to its request, and is left out when over 40
            // bytes.
            json r{{"op", "reply"}, {"id", nullptr}, {"result", "refused"}, {"reason", why}};
            if (j.contains("station") && j["station"].is_string()) r["station"] = j["station"];
            if (j.contains("command") && j["command"].is_string()) r["command"] = j["command"];
            if (j.contains("ticket") && j["ticket"].is_string() && j["ticket"].get_ref<const std::string&>().size() <= 40)
                r["ticket"] = j["ticket"];
            p.send(r.dump(-1, ' ', false, json::error_handler_t::replace));
        }
    }
}

void Web::news(const std::string& station, const std::string& brief, const std::string& full) {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& [c, page] : pages_) {
        bool watching;
        {
            std::lock_guard<std::mutex> h(page->lock);
            // News with an empty station must go out as brief, yet a page watching nothing also
            // holds "", so equality alone would send it the full text.
            watching = !station.empty() && page->watching == station;
        }
        page->send(watching ? full : brief);
    }
}

}  // namespace classroom
