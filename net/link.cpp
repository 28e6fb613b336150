// The broker link: libmosquitto driven by our own poll loop on one thread, so
// that a wake-up from another thread is an eventfd write and nothing else.
#include "net/link.h"

#include <mosquitto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace net {

namespace {

constexpr int kFirstBackoffMs = 250;
constexpr int kLastBackoffMs = 5000;
constexpr int kRefusedBackoffMs = 10000;  // a refused name or password is not tried again at once
constexpr int kTickMs = 100;

std::once_flag libraryonce;

}  // namespace

int64_t monotonicms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t wallms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Link::Link(Settings settings, Owner& owner) : settings_(std::move(settings)), owner_(owner) {
    std::call_once(libraryonce, [] { mosquitto_lib_init(); });
    wakefd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Link::~Link() {
    stop(0);
    if (wakefd_ >= 0) close(wakefd_);
}

void Link::start() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void Link::stop(int flush_ms) {
    if (!thread_.joinable()) return;
    flushms_ = flush_ms;
    stopping_ = true;
    wake();
    thread_.join();
}

void Link::wake() {
    if (wakefd_ < 0) return;
    const uint64_t one = 1;
    // A full counter (never in practice) already means "awake": nothing to wait for.
    [[maybe_unused]] ssize_t n = ::write(wakefd_, &one, sizeof one);
}

bool Link::ready() const { return mosq_ && connected_ && !mosquitto_want_write(mosq_); }

bool Link::publish(const std::string& topic, std::string_view payload, int qos, bool retain) {
    if (!ready()) {
        ++stats_.dropped;
        return false;
    }
    const int rc = mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                                     qos, retain);
    if (rc != MOSQ_ERR_SUCCESS) {
        ++stats_.dropped;
        return false;
    }
    ++stats_.published;
    if (qos > 0) ++unacked_;
    return true;
}

void Link::onconnect(mosquitto* m, void* self, int rc) {
    Link& l = *static_cast<Link*>(self);
    if (rc != 0) {
        ++l.stats_.refusals;
        l.backoffms_ = kRefusedBackoffMs;
        l.owner_.refused(rc, mosquitto_connack_string(rc));
        return;
    }
    for (const std::string& t : l.settings_.subscriptions) mosquitto_subscribe(m, nullptr, t.c_str(), 1);
    l.connected_ = true;
    l.saidunsafe_.clear();
    l.tlserror_.clear();
    l.backoffms_ = 0;
    ++l.stats_.connects;
    l.owner_.connected();
}

void Link::onpublish(mosquitto*, void* self, int) {
    Link& l = *static_cast<Link*>(self);
    if (l.unacked_ > 0) --l.unacked_;
}

void Link::onlog(mosquitto* m, void* self, int level, const char* text) {
    Link& l = *static_cast<Link*>(self);
    // The handshake's fault comes as the TLS library's error lines, said while
    // the connection is still there to be asked what the check found.
    if (level != MOSQ_LOG_ERR || !text || !l.tlserror_.empty()) return;
    l.tlserror_ = text;
    if (std::string_view(text).find("host name verification failed") != std::string_view::npos)
        l.tlserror_ = "the broker's certificate does not name " + l.settings_.broker.host + " (" + text + ")";
    else if (const SSL* ssl = static_cast<const SSL*>(mosquitto_ssl_get(m)))
        if (const long v = SSL_get_verify_result(ssl); v != X509_V_OK)
            l.tlserror_ = std::string("the broker's certificate: ") + X509_verify_cert_error_string(v) + " (" + text + ")";
}

void Link::failed(const std::string& why) {
    if (why == saidunsafe_) return;
    saidunsafe_ = why;
    owner_.unsafe(why);
}

void Link::handshakefault(int rc) {
    if (rc != MOSQ_ERR_TLS && rc != MOSQ_ERR_TLS_HANDSHAKE) return;
    // The library closed the socket without a word to the owner: said here,
    // and tried again after a while, as after a refusal.
    if (!tlserror_.empty()) failed(tlserror_);
    tlserror_.clear();
    if (mosquitto_socket(mosq_) < 0 && !connected_) {
        socketopen_ = false;
        backoffms_ = kRefusedBackoffMs;
        nextattempt_ = monotonicms() + backoffms_;
    }
}

void Link::ondisconnect(mosquitto*, void* self, int) {
    Link& l = *static_cast<Link*>(self);
    if (!l.connected_ && !l.tlserror_.empty()) l.failed(l.tlserror_);
    l.tlserror_.clear();
    const bool was = l.connected_;
    l.connected_ = false;
    l.unacked_ = 0;
    l.socketopen_ = false;
    if (l.backoffms_ != kRefusedBackoffMs) l.backoffms_ = std::clamp(l.backoffms_ * 2, kFirstBackoffMs, kLastBackoffMs);
    l.nextattempt_ = monotonicms() + l.backoffms_;
    if (was && !l.stopping_) {
        ++l.stats_.losses;
        l.owner_.lost();
    }
}

void Link::onmessage(mosquitto*, void* self, const mosquitto_message* msg) {
    Link& l = *static_cast<Link*>(self);
    ++l.stats_.received;
    const std::string_view payload(static_cast<const char*>(msg->payload),
                                   msg->payloadlen > 0 ? static_cast<std::size_t>(msg->payloadlen) : 0);
    l.owner_.message(msg->topic ? msg->topic : "", payload, msg->retain);
}

void Link::attempt() {
    tlserror_.clear();
    const int rc = socketopen_ ? mosquitto_reconnect_async(mosq_)
                               : mosquitto_connect_async(mosq_, settings_.broker.host.c_str(), settings_.broker.port,
                                                         settings_.keepalive);
    if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(mosq_) >= 0) {
        socketopen_ = true;
        return;
    }
    socketopen_ = false;
    if (!tlserror_.empty()) failed(tlserror_);
    backoffms_ = std::clamp(backoffms_ * 2, kFirstBackoffMs, kLastBackoffMs);
    nextattempt_ = monotonicms() + backoffms_;
}

void Link::run() {
    mosq_ = mosquitto_new(settings_.client.c_str(), true, this);
    if (!mosq_) return;
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // TLS 1.2 or later, the broker's certificate from the room's authority and
    // its name the one asked for: never without the check.
    bool usable = false;
    if (settings_.ca.empty()) {
        failed("no certificate authority to check the broker by");
    } else if (const int rc = mosquitto_tls_set(mosq_, settings_.ca.c_str(), nullptr, nullptr, nullptr, nullptr);
               rc != MOSQ_ERR_SUCCESS) {
        failed("the certificate authority " + settings_.ca + " cannot be read");
    } else {
        usable = mosquitto_tls_opts_set(mosq_, 1 /* SSL_VERIFY_PEER */, "tlsv1.2", nullptr) == MOSQ_ERR_SUCCESS &&
                 mosquitto_tls_insecure_set(mosq_, false) == MOSQ_ERR_SUCCESS;
        if (!usable) failed("TLS cannot be set up");
    }
    mosquitto_log_callback_set(mosq_, onlog);
    if (!settings_.user.empty())
        mosquitto_username_pw_set(mosq_, settings_.user.c_str(), settings_.password.c_str());
    if (!settings_.will_topic.empty())
        mosquitto_will_set(mosq_, settings_.will_topic.c_str(), static_cast<int>(settings_.will_payload.size()),
                           settings_.will_payload.data(), 1, true);
    mosquitto_connect_callback_set(mosq_, onconnect);
    mosquitto_disconnect_callback_set(mosq_, ondisconnect);
    mosquitto_message_callback_set(mosq_, onmessage);
    mosquitto_publish_callback_set(mosq_, onpublish);
    nextattempt_ = 0;

    while (!stopping_) {
        const int64_t now = monotonicms();
        if (usable && mosquitto_socket(mosq_) < 0 && now >= nextattempt_) attempt();
        const int sock = mosquitto_socket(mosq_);
        pollfd fds[2] = {{wakefd_, POLLIN, 0}, {sock, 0, 0}};
        int nfds = 1;
        if (sock >= 0) {
            fds[1].events = static_cast<short>(POLLIN | (mosquitto_want_write(mosq_) ? POLLOUT : 0));
            nfds = 2;
        }
        int timeout = kTickMs;
        if (sock < 0) timeout = static_cast<int>(std::clamp<int64_t>(nextattempt_ - now, 0, kTickMs));
        ::poll(fds, static_cast<nfds_t>(nfds), timeout);
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] ssize_t n = ::read(wakefd_, &v, sizeof v);
        }
        if (nfds == 2 && mosquitto_socket(mosq_) >= 0) {
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) handshakefault(mosquitto_loop_read(mosq_, 16));
            if (mosquitto_socket(mosq_) >= 0 && (fds[1].revents & POLLOUT))
                handshakefault(mosquitto_loop_write(mosq_, 16));
            if (mosquitto_socket(mosq_) >= 0) mosquitto_loop_misc(mosq_);
        }
        owner_.tick();
        if (mosquitto_socket(mosq_) >= 0 && mosquitto_want_write(mosq_)) mosquitto_loop_write(mosq_, 16);
    }

    // The last of what waits goes out, then a clean goodbye: no last will.
    owner_.tick();
    const int64_t until = monotonicms() + flushms_;
    auto flush = [&](int64_t deadline) {
        while (mosquitto_socket(mosq_) >= 0 && mosquitto_want_write(mosq_) && monotonicms() < deadline) {
            pollfd p{mosquitto_socket(mosq_), POLLOUT, 0};
            ::poll(&p, 1, 10);
            mosquitto_loop_write(mosq_, 16);
        }
    };
    if (connected_) {
        flush(until);
        // What the broker still sends (acknowledgements, the answer to a ping)
        // is read before the goodbye: a socket closed with unread bytes ends in
        // a reset, and a broker that sees the reset first may drop what it had
        // not read yet, the goodbye included. Quiet for 20 ms, nothing is coming.
        for (int quiet = 0; connected_ && mosquitto_socket(mosq_) >= 0 && monotonicms() < until &&
                            (unacked_ > 0 || quiet < 2);) {
            pollfd p{mosquitto_socket(mosq_), POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                mosquitto_loop_read(mosq_, 16);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        mosquitto_disconnect(mosq_);
        flush(until + 200);
    }
    connected_ = false;
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
}

}  // namespace net
