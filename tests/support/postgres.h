// A private PostgreSQL server for the tests: Debian's initdb and postgres on a
// fresh folder and a free port of 127.0.0.1, started, stopped, killed and started
// again by its process id. Logins over TCP need a password (scram-sha-256); the
// folder's Unix socket lets the superuser in. Run as root, the server runs as the
// user nobody (PostgreSQL refuses root), its folder given to that user.
// pg_ctl leaves the server in a session of its own: the test's keeper
// (keeper.h) stops it by its process id (SIGQUIT) and removes its folder when
// the test goes without stopping it.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/keeper.h"

namespace pgtest {

using testsupport::Keeper;

constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

// Runs a program and waits; its exit code (-1 when it could not run). As root,
// as the user given.
inline int runas(const std::vector<std::string>& args, const std::string& user, const std::string& log) {
    std::vector<std::string> full;
    if (geteuid() == 0 && !user.empty()) full = {"/usr/sbin/runuser", "-u", user, "--"};
    full.insert(full.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        std::vector<char*> argv;
        for (auto& a : full) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Why no server can run on this machine, or "" when one can. Run as root, the
// server runs as nobody, who must reach PostgreSQL's programs: a root folder
// closed to other users (as in a bare chroot made by mktemp) keeps it out, and
// the tests that need a server are skipped with this reason.
inline const std::string& unreachable() {
    static const std::string why = [] {
        const std::string initdb = std::string(kBin) + "/initdb";
        if (geteuid() != 0)
            return access(initdb.c_str(), X_OK) == 0 ? std::string() : "no PostgreSQL server here (" + initdb + ")";
        const passwd* pw = getpwnam("nobody");
        if (!pw) return std::string("no user nobody to run PostgreSQL as");
        const uid_t uid = pw->pw_uid;
        const gid_t gid = pw->pw_gid;
        const pid_t pid = fork();
        if (pid < 0) return std::string("no process to look for PostgreSQL with");
        if (pid == 0) {
            if (setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
            _exit(access(initdb.c_str(), X_OK) == 0 ? 0 : 1);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
        return "the user nobody, who runs PostgreSQL for root, cannot reach " + initdb +
               " (a folder on the way, perhaps the root, is closed to other users)";
    }();
    return why;
}

inline int freeport() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    const int port = ntohs(a.sin_port);
    close(s);
    return port;
}

class Server {
public:
    // Makes the cluster (from a template made once per build and copied) and
    // starts it; does nothing where no server can run (why() says why).
    Server() {
        if (!unreachable().empty()) return;
        char tmpl[] = "/tmp/lador-pg-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no folder for the server");
        dir_ = tmpl;
        user_ = geteuid() == 0 ? "nobody" : "";
        data_ = dir_ + "/data";
        log_ = dir_ + "/server.log";
        port_ = freeport();
        Keeper::get().removelater(dir_);
        copytemplate();
        handover(dir_);
        if (!start()) throw std::runtime_error("the server did not start: " + logtext());
        if (!admin("CREATE DATABASE lador"))
            throw std::runtime_error("no database: " + logtext());
    }
    ~Server() {
        if (dir_.empty()) return;
        stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        Keeper::get().removed(dir_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Why this machine has no server for the tests ("" when it runs).
    const std::string& why() const { return unreachable(); }
    int port() const { return port_; }
    const std::string& folder() const { return dir_; }
    pid_t pid() const { return pid_; }
    // The superuser through the folder's socket, on the journal's database.
    std::string adminconninfo(const std::string& db = "lador") const {
        return "host=" + dir_ + " port=" + std::to_string(port_) + " dbname=" + db + " user=postgres";
    }
    // A login over TCP, as a station makes it.
    std::string tcpconninfo(const std::string& user, const std::string& password) const {
        return "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=lador user=" + user +
               " password=" + password;
    }

    bool start() {
        const std::string opts = "-p " + std::to_string(port_) + " -k " + dir_ +
                                 " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60";
        if (runas({std::string(kBin) + "/pg_ctl", "-D", data_, "-o", opts, "-l", log_, "-w", "-t", "30", "start"},
                  user_, dir_ + "/pg_ctl.log") != 0)
            return false;
        std::ifstream in(data_ + "/postmaster.pid");
        in >> pid_;
        Keeper::get().watch(pid_, SIGQUIT);
        return pid_ > 0;
    }
    // A fast shutdown, by the postmaster's process id.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGINT);
        waitgone(pid_);
        Keeper::get().forget(pid_);
        pid_ = 0;
    }
    // The server killed at once, the postmaster and every process it started.
    void killhard() {
        if (pid_ <= 0) return;
        std::vector<pid_t> children = childrenof(pid_);
        kill(pid_, SIGKILL);
        for (pid_t c : children) kill(c, SIGKILL);
        waitgone(pid_);
        for (pid_t c : children) waitgone(c);
        Keeper::get().forget(pid_);
        pid_ = 0;
    }
    // One statement as the superuser through psql; true when it ran.
    bool admin(const std::string& sql, const std::string& db = "postgres") {
        return runas({std::string(kBin) + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", dir_, "-p",
                      std::to_string(port_), "-U", "postgres", "-d", db, "-c", sql},
                     "", dir_ + "/psql.log") == 0;
    }
    std::string logtext() const {
        std::ifstream in(log_);
        std::ostringstream s;
        s << in.rdbuf();
        std::ifstream c(dir_ + "/pg_ctl.log");
        s << c.rdbuf();
        return s.str();
    }

private:
    static std::vector<pid_t> childrenof(pid_t parent) {
        std::vector<pid_t> out;
        for (auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string n = e.path().filename();
            if (n.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(e.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state;
            pid_t ppid = 0;
            rest >> state >> ppid;
            if (ppid == parent) out.push_back(std::stoi(n));
        }
        return out;
    }
    static void waitgone(pid_t pid) {
        for (int i = 0; i < 3000 && kill(pid, 0) == 0; ++i) {
            // A zombie of ours would never go: the server is no child of the test.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void handover(const std::string& path) {
        if (user_.empty()) return;
        const passwd* pw = getpwnam(user_.c_str());
        if (!pw) throw std::runtime_error("no user " + user_);
        for (auto& e : std::filesystem::recursive_directory_iterator(path))
            if (lchown(e.path().c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
        if (chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
        chmod(path.c_str(), 0755);
    }
    // initdb once into the build folder (a lock keeps two tests from making it
    // at once), then a copy for this server.
    void copytemplate() {
        // In /tmp, which the server's user can reach; one template per build folder.
        const char* b = std::getenv("BINARY_DIR");
        const std::string base =
            "/tmp/lador-pgtemplate-" + std::to_string(std::hash<std::string>{}(b ? b : "")) + "-" +
            std::to_string(geteuid());
        const std::string tmpl = base + "/data";
        std::filesystem::create_directories(base);
        const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
        flock(lock, LOCK_EX);
        if (!std::filesystem::exists(tmpl + "/PG_VERSION")) {
            std::error_code ec;
            std::filesystem::remove_all(tmpl, ec);
            const std::string making = base + "/making";
            std::filesystem::remove_all(making, ec);
            std::filesystem::create_directories(making);
            handover(making);
            const int rc = runas({std::string(kBin) + "/initdb", "-D", making + "/data", "-U", "postgres",
                                  "--auth-local=trust", "--auth-host=scram-sha-256", "--encoding=UTF8",
                                  "--locale=C.UTF-8", "--no-sync"},
                                 user_, making + "/initdb.log");
            if (rc == 0) std::filesystem::rename(making + "/data", tmpl);
        }
        flock(lock, LOCK_UN);
        ::close(lock);
        if (!std::filesystem::exists(tmpl + "/PG_VERSION")) throw std::runtime_error("initdb failed in " + base);
        std::filesystem::copy(tmpl, data_, std::filesystem::copy_options::recursive);
        chmod(data_.c_str(), 0700);
    }

    std::string dir_, data_, log_, user_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace pgtest
