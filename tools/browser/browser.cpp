// The headless browser: its start with the flags that keep it off the network,
// the DevTools port it chose, the page's WebSocket, and its stop.
#include "tools/browser/browser.h"

#include "net/config.h"
#include "tests/support/keeper.h"

#include <civetweb.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// Starts Chromium as a child process with a fresh profile folder and drives its one page over a
// WebSocket. The constructor runs the steps in order (profile, process, port, page address,
// socket), and the first to fail leaves its reason in error_ and returns, so the destructor still
// clears up through stop(). call() sends a numbered request and sleeps until ondata() files the
// answer with that number or onclose() reports the end; lock_ guards what the two sides share.
// open, eval and screenshot are each one call(), and waitfor repeats eval.
extern char** environ;

namespace browser {

using nlohmann::json;

namespace {

// GET of a DevTools address's JSON.
std::string httpget(int port, const std::string& path) {
    // Gives "" when no connection is made, which the constructor meets as unparsable JSON and
    // tries again.
    char err[256] = {};
    const std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    mg_connection* c = mg_download("127.0.0.1", port, 0, err, sizeof err, "%s", req.c_str());
    if (!c) return "";
    std::string body;
    char buf[4096];
    for (int n; (n = mg_read(c, buf, sizeof buf)) > 0;) body.append(buf, static_cast<std::size_t>(n));
    mg_close_connection(c);
    return body;
}

// Each character adds 6 bits to val, and bits counts those waiting beyond a full byte, so it
// starts at -8. For "TWFu": T (19) gives -2 and no output; W (22) makes val 1238 and bits 4, and
// 1238 >> 4 is 77, 'M'. F and u then give 'a' and 'n'. Characters outside the alphabet, such as
// the '=' padding, are skipped.
std::string base64decode(const std::string& in) {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0, bits = -8;
    for (unsigned char c : in) {
        const std::size_t d = chars.find(static_cast<char>(c));
        if (d == std::string::npos) continue;
        val = (val << 6) + static_cast<int>(d);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((val >> bits) & 0xff));
            bits -= 8;
        }
    }
    return out;
}

}  // namespace

// The digest covers the DER form of the public key, not the whole certificate, so a certificate
// renewed with the same key keeps its pin. The 32 bytes of SHA-256 become 44 base64 characters.
std::string keypin(const std::string& pemfile) {
    const std::string text = net::readwhole(pemfile);
    BIO* b = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    X509* c = b ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr;
    // The memory BIO reads text in place, so text has to outlive it; freed here, it is released
    // whether or not a certificate was found.
    BIO_free(b);
    if (!c) return "";
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, hence the OPENSSL_free below.
    const int n = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(c), &der);
    X509_free(c);
    if (n <= 0) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool ok = EVP_Digest(der, static_cast<std::size_t>(n), digest, &size, EVP_sha256(), nullptr) == 1;
    OPENSSL_free(der);
    if (!ok) return "";
    unsigned char b64[2 * EVP_MAX_MD_SIZE];
    const int len = EVP_EncodeBlock(b64, digest, static_cast<int>(size));
    return std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(len));
}

Browser::Browser(int width, int height, const std::string& trust) {
    mg_init_library(0);
    char tmpl[] = "/tmp/trainsim-chromium-XXXXXX";
    if (!mkdtemp(tmpl)) {
        error_ = "no temporary folder";
        return;
    }
    profile_ = tmpl;
    testsupport::Keeper::get().removelater(profile_);
    // Port 0 lets Chromium choose a free port, which it writes into its profile folder, where the
    // loop below reads it.
    std::vector<std::string> args = {"chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--no-default-browser-check",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--disable-extensions",
                                     "--disable-dev-shm-usage",
                                     "--hide-scrollbars",
                                     "--mute-audio",
                                     "--user-data-dir=" + profile_,
                                     "--remote-debugging-address=127.0.0.1",
                                     "--remote-debugging-port=0",
                                     "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // root cannot have the browser's sandbox
    if (!trust.empty()) {
        // Worked out before the spawn, so a bad file ends here with no process to stop. Chromium
        // heeds the pin list only when a --user-data-dir is given too.
        const std::string pin = keypin(trust);
        if (pin.empty()) {
            error_ = "no certificate in " + trust;
            return;
        }
        args.push_back("--ignore-certificate-errors-spki-list=" + pin);
    }
    args.push_back("about:blank");
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = profile_ + "/browser.log";
    // Output goes to the log first and errors are then joined to it; the order matters, as the
    // second action copies descriptor 1. The log's start becomes the error text if the browser
    // ends early.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const int rc = posix_spawnp(&pid_, "chromium", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc == 0) testsupport::Keeper::get().watch(pid_);
    if (rc != 0) {
        // stop() acts on a pid above 0, so -1 keeps it from waiting for a process that was not
        // started.
        pid_ = -1;
        error_ = "chromium cannot be started (is Debian's chromium installed?)";
        return;
    }
    // The port it chose.
    int port = 0;
    // At most 300 rounds of 50 ms, about 15 s; port stays 0 while there is no number to read.
    for (int i = 0; i < 300 && !port; ++i) {
        std::istringstream in(net::readwhole(profile_ + "/DevToolsActivePort"));
        in >> port;
        if (!port) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status;
        // WNOHANG only looks. A match means the child has ended and is reaped, so the pid is
        // dropped before stop() could signal it.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            testsupport::Keeper::get().forget(pid_);
            pid_ = -1;
            error_ = "chromium ended at once: " + net::readwhole(log).substr(0, 400);
            return;
        }
    }
    if (!port) {
        error_ = "chromium gave no DevTools port";
        return;
    }
    // Its page.
    std::string path;
    for (int i = 0; i < 100 && path.empty(); ++i) {
        // With exceptions off, a bad or empty reply gives a value that is no array, and the loop
        // tries again.
        const json list = json::parse(httpget(port, "/json/list"), nullptr, false);
        if (list.is_array())
            for (const json& t : list)
                if (t.value("type", "") == "page") {
                    const std::string url = t.value("webSocketDebuggerUrl", "");
                    const std::size_t at = url.find("/devtools/");
                    // Only the path is kept, since the WebSocket client takes host and port
                    // separately.
                    if (at != std::string::npos) path = url.substr(at);
                    break;
                }
        if (path.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (path.empty()) {
        error_ = "chromium shows no page";
        return;
    }
    char err[256] = {};
    // The handlers get this object's address and run on civetweb's thread, so the object must stay
    // where it is while connected.
    conn_ = mg_connect_websocket_client("127.0.0.1", port, 0, err, sizeof err, path.c_str(), nullptr, ondata, onclose,
                                        this);
    if (!conn_) {
        error_ = std::string("cannot reach chromium's page: ") + err;
        return;
    }
    call("Page.enable");
    call("Runtime.enable");
    // Fixes the page's viewport at the asked size; with scale 1, one CSS pixel is one pixel of a
    // screenshot.
    call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

Browser::~Browser() { stop(); }

// Each part is reset once done, so a second call, such as the destructor's after an explicit stop,
// does nothing. The profile goes last, when the process that uses it has ended.
void Browser::stop() {
    if (conn_) {
        call("Browser.close", json::object(), 3000);
        mg_close_connection(conn_);
        conn_ = nullptr;
    }
    if (pid_ > 0) {
        // It closes itself on Browser.close; what does not within 5 s is ended.
        int status;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // If the loop already reaped the child, this gives -1 rather than 0, and no signal goes to
        // a pid that may belong to another process.
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        testsupport::Keeper::get().forget(pid_);
        pid_ = -1;
    }
    if (!profile_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(profile_, ec);
        testsupport::Keeper::get().removed(profile_);
        profile_.clear();
    }
}

int Browser::ondata(mg_connection*, int bits, char* data, std::size_t len, void* self) {
    Browser& b = *static_cast<Browser*>(self);
    // The low four bits are the opcode and 0x80 is FIN: 0x81 is a whole text message, while 0x01,
    // 0x00, 0x80 is one in three pieces. Returning 1 keeps the connection open.
    const int opcode = bits & 0x0f;
    // A long answer may come in pieces: a text frame, continuations, the last with FIN.
    if (opcode == MG_WEBSOCKET_OPCODE_TEXT) b.partial_.assign(data, len);
    else if (opcode == MG_WEBSOCKET_OPCODE_CONTINUATION) b.partial_.append(data, len);
    else return 1;
    if (!(bits & 0x80)) return 1;
    json j = json::parse(b.partial_, nullptr, false);
    b.partial_.clear();
    if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer()) return 1;  // an event: not waited for
    const int id = j["id"].get<int>();
    std::lock_guard<std::mutex> hold(b.lock_);
    b.answers_[id] = std::move(j);
    b.answered_.notify_all();
    return 1;
}

void Browser::onclose(const mg_connection*, void* self) {
    Browser& b = *static_cast<Browser*>(self);
    std::lock_guard<std::mutex> hold(b.lock_);
    // Wakes waiting calls at once instead of leaving them to their timeout.
    b.closed_ = true;
    b.answered_.notify_all();
}

json Browser::call(const std::string& method, const json& params, int timeout_ms) {
    if (!conn_) return {{"error", "no browser"}};
    int id;
    {
        std::lock_guard<std::mutex> hold(lock_);
        id = ++next_;
    }
    const std::string text = json{{"id", id}, {"method", method}, {"params", params}}.dump();
    mg_websocket_client_write(conn_, MG_WEBSOCKET_OPCODE_TEXT, text.data(), text.size());
    // The answer may have arrived before this lock is taken; wait_for tests the condition before
    // sleeping, so it is still found.
    std::unique_lock<std::mutex> hold(lock_);
    const bool got = answered_.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                        [&] { return closed_ || answers_.count(id); });
    // An answer that came before the connection closed still counts, so the map is checked and not
    // closed_.
    if (!got || !answers_.count(id)) return {{"error", "no answer to " + method}};
    json a = std::move(answers_[id]);
    answers_.erase(id);
    // Callers get the inner result; a protocol error is wrapped so that contains("error") covers
    // it along with timeouts.
    return a.contains("result") ? a["result"] : json{{"error", a.value("error", json::object())}};
}

bool Browser::open(const std::string& url) {
    const json r = call("Page.navigate", {{"url", url}});
    // A failed navigation still has a result, with the reason in errorText, so both keys are
    // checked.
    return !r.contains("error") && !r.contains("errorText");
}

json Browser::eval(const std::string& script) {
    const json r = call("Runtime.evaluate", {{"expression", script}, {"awaitPromise", true}, {"returnByValue", true}});
    if (r.contains("error") || r.contains("exceptionDetails") || !r.contains("result")) return nullptr;
    // The value sits one level down: for 1+1 the reply's result holds type "number" and value 2. A
    // script giving undefined has no value and yields null, just as a failed one does.
    return r["result"].value("value", json());
}

bool Browser::waitfor(const std::string& script, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        const json v = eval(script);
        // Only a boolean true ends the wait; 1 or a non-empty string does not, so a script should
        // compare or use !!. With seconds at 0 the script is not run.
        if (v.is_boolean() && v.get<bool>()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool Browser::screenshot(const std::string& pngfile) {
    const json r = call("Page.captureScreenshot", {{"format", "png"}});
    // A failed call has no data, so the file is not created or overwritten then.
    if (!r.contains("data")) return false;
    std::ofstream out(pngfile, std::ios::binary);
    out << base64decode(r["data"].get<std::string>());
    return static_cast<bool>(out);
}

}  // namespace browser
