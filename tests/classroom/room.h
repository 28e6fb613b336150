// What the classroom's tests share: processes of their own stopped by their
// ids, a free port, a private room (its files and certificates, a real
// mosquitto on 127.0.0.1 over TLS, the classroom service over HTTPS), headless stations on the sample data, a watcher on
// the broker, the service's HTTP side, and the page in headless Chromium.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <civetweb.h>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classroom/auth.h"
#include "classroom/certs.h"
#include "classroom/setup.h"
#include "net/config.h"
#include "net/format.h"
#include "net/link.h"
#include "platform/cp866.h"
#include "tests/support/folder.h"
#include "tests/support/keeper.h"
#include "tests/support/tripbytes.h"

extern char** environ;

namespace roomtest {

using nlohmann::json;

using testsupport::readfile;
using testsupport::writefile;
inline void sleepms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls until f is true or the time is out.
inline bool eventually(const std::function<bool()>& f, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (f()) return true;
        sleepms(50);
    }
    return f();
}

// A port on 127.0.0.1 that nothing listens on now.
inline int freeport() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

inline bool listening(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// A program of the test's own, in a folder, its output to a file; stopped by
// its process id (SIGTERM, then SIGKILL) at the latest when the object goes,
// or by the test's keeper when the test goes first.
class Process {
public:
    Process() = default;
    Process(const std::vector<std::string>& args, const std::string& folder, const std::string& output,
            const std::vector<std::string>& env = {}) {
        std::vector<char*> argv;
        std::vector<std::string> a = args;
        for (std::string& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        std::vector<std::string> e;
        for (char** p = environ; *p; ++p)
            if (std::strncmp(*p, "LADOR_CLASSROOM=", 16) != 0) e.push_back(*p);
        for (const std::string& x : env) e.push_back(x);
        std::vector<char*> envp;
        for (std::string& s : e) envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t f;
        posix_spawn_file_actions_init(&f);
        posix_spawn_file_actions_addchdir_np(&f, folder.c_str());
        posix_spawn_file_actions_addopen(&f, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&f, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&f, 1, 2);
        if (posix_spawn(&pid_, argv[0], &f, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&f);
        testsupport::Keeper::get().watch(pid_);
    }
    Process(Process&& o) noexcept : pid_(o.pid_), code_(o.code_) { o.pid_ = -1; }
    Process& operator=(Process&& o) noexcept {
        stop();
        pid_ = o.pid_;
        code_ = o.code_;
        o.pid_ = -1;
        return *this;
    }
    ~Process() { stop(); }
    pid_t pid() const { return pid_; }
    bool running() {
        if (pid_ <= 0) return false;
        int st;
        const pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            code_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            testsupport::Keeper::get().forget(pid_);
            pid_ = -1;
            return false;
        }
        return true;
    }
    // Waits for the end; its exit code (128 + signal), or -1 at the time out.
    int wait(int ms) {
        if (!eventually([&] { return !running(); }, ms)) return -1;
        return code_;
    }
    void signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (wait(5000) < 0 && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int st;
            waitpid(pid_, &st, 0);
            testsupport::Keeper::get().forget(pid_);
            pid_ = -1;
        }
    }
    void killnow() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int st;
        waitpid(pid_, &st, 0);
        testsupport::Keeper::get().forget(pid_);
        code_ = 128 + SIGKILL;
        pid_ = -1;
    }
    int code() const { return code_; }

private:
    pid_t pid_ = -1;
    int code_ = -1;
};

inline std::string bin(const std::string& name) { return std::string(BINARY_DIR) + "/bin/" + name; }

inline std::string mosquittobinary() {
    return std::filesystem::exists("/usr/sbin/mosquitto") ? "/usr/sbin/mosquitto" : "/usr/bin/mosquitto";
}

// The sample data and a driver's name in a folder, ready for a trip of a task.
inline void stationfolder(const std::string& dir, int task, const std::string& name) {
    std::filesystem::create_directories(dir);
    for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/data"))
        if (e.is_regular_file())
            std::filesystem::copy_file(e.path(), dir + "/" + e.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    writefile(dir + "/nzad.mis", std::to_string(task));
    std::string cp = cp866::fromutf8(name);
    cp.resize(27, ' ');
    writefile(dir + "/name.mis", cp + std::string(3, '\0'));
}

// The certificate authority of the room the test runs (set by Room).
inline std::string& roomca() {
    static std::string ca;
    return ca;
}

// A client's settings on the test's broker: its name and password, a name of
// its own, its subscriptions; the broker checked by the room's authority.
inline net::Link::Settings clientsettings(const net::Address& broker, const std::string& user,
                                          const std::string& password, std::vector<std::string> topics = {}) {
    static std::atomic<int> serial{0};
    net::Link::Settings s;
    s.broker = broker;
    s.ca = roomca();
    s.user = user;
    s.password = password;
    s.client = "test-client-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    s.subscriptions = std::move(topics);
    return s;
}

// A watcher on the broker with the service's own name and password: every
// message it sees, by topic.
class Watcher final : public net::Link::Owner {
public:
    Watcher(const net::Address& broker, const std::string& user, const std::string& password,
            std::vector<std::string> topics)
        : link_(clientsettings(broker, user, password, std::move(topics)), *this) {
        link_.start();
    }
    ~Watcher() override { link_.stop(0); }
    void connected() override {
        std::lock_guard<std::mutex> hold(lock_);
        connected_ = true;
    }
    void refused(int code, const char*) override {
        std::lock_guard<std::mutex> hold(lock_);
        refusal_ = code;
    }
    void message(const std::string& topic, std::string_view payload, bool) override {
        std::lock_guard<std::mutex> hold(lock_);
        seen_[topic].push_back(std::string(payload));
    }
    void tick() override {
        std::lock_guard<std::mutex> hold(lock_);
        for (auto& [t, p] : out_) link_.publish(t, p, 1, false);
        out_.clear();
    }
    void publish(const std::string& topic, const std::string& payload) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            out_.push_back({topic, payload});
        }
        link_.wake();
    }
    std::vector<std::string> seen(const std::string& topic) {
        std::lock_guard<std::mutex> hold(lock_);
        return seen_[topic];
    }
    bool up() {
        std::lock_guard<std::mutex> hold(lock_);
        return connected_;
    }
    int refusal() {
        std::lock_guard<std::mutex> hold(lock_);
        return refusal_;
    }

private:
    net::Link link_;
    std::mutex lock_;
    std::map<std::string, std::vector<std::string>> seen_;
    std::vector<std::pair<std::string, std::string>> out_;
    bool connected_ = false;
    int refusal_ = 0;
};

// An HTTP answer of the service.
struct Answer {
    int status = 0;
    std::string headers, body;
};

// Over TLS (the service serves nothing else) unless plain; the certificate is
// not checked here (see tls_test.cpp).
inline Answer http(int port, const std::string& method, const std::string& path, const std::string& body = "",
                   const std::string& headers = "", bool plain = false) {
    char err[256] = {};
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                      "\r\nConnection: close\r\n" + headers;
    if (!body.empty() || method == "POST")
        req += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    mg_connection* c = mg_download("127.0.0.1", port, plain ? 0 : 1, err, sizeof err, "%s", req.c_str());
    Answer a;
    if (!c) return a;
    const mg_response_info* r = mg_get_response_info(c);
    a.status = r->status_code;
    for (int i = 0; i < r->num_headers; ++i)
        a.headers += std::string(r->http_headers[i].name) + ": " + r->http_headers[i].value + "\n";
    char buf[4096];
    for (int n; (n = mg_read(c, buf, sizeof buf)) > 0;) a.body.append(buf, static_cast<std::size_t>(n));
    mg_close_connection(c);
    return a;
}

constexpr const char* kPassword = "Lokomotiv-2027";

// A room of its own: the files in a fresh folder, mosquitto and the service
// running; stations come as the test asks.
class Room : public ::testing::Test {
protected:
    void SetUp() override {
        mg_init_library(MG_FEATURES_TLS);
        char tmpl[] = "/tmp/trainsim-room-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        brokerport = freeport();
        httpport = freeport();
        classroom::RoomPlan plan;
        plan.folder = dir;
        plan.stations = stations();
        plan.listen = {"127.0.0.1", brokerport};
        plan.reach = "127.0.0.1";
        plan.http = {"127.0.0.1", httpport};
        if (const passwd* pw = getpwuid(geteuid())) plan.user = pw->pw_name;
        ASSERT_EQ(classroom::writeroom(plan), "");
        roomca() = dir + "/" + net::kStationCaName;
        ASSERT_EQ(classroom::setpassword(dir, kPassword), "");
        ASSERT_EQ(net::parseserviceconfig(readfile(dir + "/classroom.cfg"), service), "");
        startbroker();
        startservice();
    }
    void TearDown() override {
        stations_.clear();
        classroomservice.stop();
        broker.stop();
        if (!HasFailure()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        } else {
            std::printf("the room's files are kept in %s\n", dir.c_str());
        }
    }
    virtual int stations() { return 3; }

    void startbroker() {
        broker = Process({mosquittobinary(), "-c", dir + "/mosquitto.conf"}, dir, dir + "/broker.out");
        ASSERT_TRUE(eventually([&] { return listening(brokerport); }, 10000)) << readfile(dir + "/broker.out");
    }
    void startservice() {
        classroomservice = Process({bin("classroom"), "serve", "--room", dir}, dir, dir + "/service.out");
        ASSERT_TRUE(eventually([&] { return listening(httpport); }, 10000)) << readfile(dir + "/service.out");
    }

    std::string stationdir(int n) { return dir + "/run/" + net::stationname(n); }
    // Station n's folder for a trip of the task by the trainee, with its
    // station.cfg unless alone, and the room's ca.crt.
    std::string prepare(int n, int task, const std::string& name, bool alone = false) {
        const std::string d = stationdir(n);
        stationfolder(d, task, name);
        for (const char* f : {"station.cfg", net::kStationCaName})
            if (!alone || f == std::string(net::kStationCaName))
                std::filesystem::copy_file(dir + "/stations/" + net::stationname(n) + "/" + f, d + "/" + f,
                                           std::filesystem::copy_options::overwrite_existing);
        return d;
    }
    // A headless trip in station n's folder on the script, paced to pace times the wall clock.
    Process& drive(int n, const std::string& script, double pace) {
        const std::string d = stationdir(n);
        writefile(d + "/keys.txt", script);
        std::vector<std::string> args = {bin("headless"), "vodim", "--keys", "keys.txt"};
        if (pace > 0) args.insert(args.end(), {"--pace", std::to_string(pace)});
        stations_.push_back(std::make_unique<Process>(args, d, d + "/run.out"));
        return *stations_.back();
    }

    // The service's session cookie after a login with the password.
    std::string login(const std::string& password = kPassword) {
        const Answer a = http(httpport, "POST", "/api/login", json{{"password", password}}.dump());
        const std::size_t at = a.headers.find(std::string(classroom::kCookieName) + "=");
        if (a.status != 200 || at == std::string::npos) return "";
        return a.headers.substr(at, a.headers.find(';', at) - at);
    }
    json health(const std::string& cookie) {
        const Answer a = http(httpport, "GET", "/api/health", "", "Cookie: " + cookie + "\r\n");
        return json::parse(a.body, nullptr, false);
    }
    net::Address brokeraddress() const { return {"127.0.0.1", brokerport}; }
    net::StationConfig stationconfig(int n) {
        net::StationConfig c;
        net::parsestationconfig(readfile(dir + "/stations/" + net::stationname(n) + "/station.cfg"), c);
        return c;
    }

    std::string dir;
    int brokerport = 0, httpport = 0;
    net::ServiceConfig service;
    Process broker, classroomservice;
    std::vector<std::unique_ptr<Process>> stations_;
};

// A trip of the sample line: charge, the main switch on, forward, run up a
// position every 5 s; Esc at `end` s (what would come later is left out).
inline std::string tripscript(double end) {
    std::vector<std::pair<double, std::string>> keys = {{0, "Enter"}, {0.5, "1"}, {30, "2"}, {35, "Enter"}, {36, "F10"}};
    for (int i = 0; i < 5; ++i) keys.push_back({37 + 0.7 * i, "F7"});
    keys.push_back({40.5, "F8"});
    for (double t = 45; t < 300; t += 5) {
        keys.push_back({t, "F7"});
        keys.push_back({t + 0.7, "F8"});
    }
    std::string script;
    for (const auto& [t, k] : keys)
        if (t < end) script += std::to_string(t) + " " + k + "\n";
    return script + std::to_string(end) + " Esc\n";
}

}  // namespace roomtest
