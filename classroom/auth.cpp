// The instructor's password (libsodium's crypto_pwhash_str) and the signed
// session cookies (crypto_auth): "EXPIRY.NONCE.MAC", all in hex.
#include "classroom/auth.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "classroom/setup.h"
#include "net/config.h"
#include "net/secret.h"

namespace classroom {

namespace {

// Keeps the instructor's password as a hash file and proves sessions by a signature, so the
// service stores no list of live sessions, only of those logged out. setpassword writes the two
// files; Auth loads them in open and loads them again from login and valid when the hash file's
// stamp has changed. login checks the password and signs a token, and valid checks the signature,
// the expiry and the logouts. The state is shared between threads under lock_, which read expects
// to be held already and refresh takes itself.
constexpr int64_t kLockWindow = 60;   // s in which five failures lock a source out
constexpr int kLockFailures = 5;

std::string hex(const unsigned char* b, std::size_t n) {
    std::string s(n * 2, '0');
    // sodium_bin2hex also writes a closing zero, hence the size plus one; it lands on the string's
    // own terminator.
    sodium_bin2hex(s.data(), s.size() + 1, b, n);
    return s;
}

int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

std::string setpassword(const std::string& folder, std::string_view password) {
    // sodium_init gives 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0) return "libsodium cannot start";
    if (password.size() < kMinPassword) return "the password is shorter than 8 characters";
    if (password.size() > kMaxPassword) return "the password is longer than 128 characters";
    // The hash is a zero-terminated text that carries its own salt and cost settings, so nothing
    // else has to be stored to check a password.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return "not enough memory to make the password's hash";
    unsigned char key[crypto_auth_KEYBYTES];
    crypto_auth_keygen(key);
    // The key goes first because refresh watches only the hash file: once that changes, the new
    // key must already be there to be read with it.
    if (!net::writeprivate(folder + "/" + kKeyFile, hex(key, sizeof key) + "\n", 0600))
        return "cannot write " + folder + "/" + kKeyFile;
    if (!net::writeprivate(folder + "/" + kPasswordFile, std::string(hash) + "\n", 0600))
        return "cannot write " + folder + "/" + kPasswordFile;
    return "";
}

bool haspassword(const std::string& folder) {
    struct stat st {};
    // An empty file does not count as a password.
    return ::stat((folder + "/" + kPasswordFile).c_str(), &st) == 0 && st.st_size > 0;
}

std::string Auth::open(const std::string& folder) {
    if (sodium_init() < 0) return "libsodium cannot start";
    folder_ = folder;
    std::lock_guard<std::mutex> hold(lock_);
    return read();
}

namespace {

int64_t stampof(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return -1;
    // Time in nanoseconds and size are folded into one number that is only compared for equality;
    // -1 stands for a missing file.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + st.st_size;
}

}  // namespace

// With the lock held.
std::string Auth::read() {
    // Taken before the file is read, so a change that comes during the reading still differs from
    // the stamp at the next refresh.
    stamp_ = stampof(folder_ + "/" + kPasswordFile);
    std::string hash = net::readwhole(folder_ + "/" + kPasswordFile);
    while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return "no instructor's password in " + folder_ + " (set one with: classroom password --room " + folder_ + ")";
    std::string k = net::readwhole(folder_ + "/" + kKeyFile);
    while (!k.empty() && (k.back() == '\n' || k.back() == '\r')) k.pop_back();
    unsigned char key[crypto_auth_KEYBYTES];
    std::size_t n = 0;
    // A key file that is missing, not hex or of the wrong length gets a fresh key, and cookies
    // signed with an earlier key stop being valid.
    if (sodium_hex2bin(key, sizeof key, k.c_str(), k.size(), nullptr, &n, nullptr) != 0 || n != sizeof key) {
        crypto_auth_keygen(key);
        if (!net::writeprivate(folder_ + "/" + kKeyFile, hex(key, sizeof key) + "\n", 0600))
            return "cannot write " + folder_ + "/" + kKeyFile;
    }
    hash_ = hash;
    key_.assign(reinterpret_cast<const char*>(key), sizeof key);
    ended_.clear();
    return "";
}

void Auth::refresh() {
    std::lock_guard<std::mutex> hold(lock_);
    if (stampof(folder_ + "/" + kPasswordFile) != stamp_) read();
}

std::string Auth::login(std::string_view password, const std::string& source, bool& locked) {
    locked = false;
    // Must come before the lock below: refresh takes the same mutex, which cannot be locked twice
    // by one thread.
    refresh();
    std::string hash;
    {
        std::lock_guard<std::mutex> hold(lock_);
        Attempts& a = attempts_[source];
        // A new entry has first at 0 and so starts a window here. The minute counts from the first
        // failure: five failures at 0, 10, 20, 30 and 40 s refuse the source up to second 60, and
        // second 61 starts afresh.
        if (now() - a.first > kLockWindow) a = Attempts{now(), 0};
        if (a.count >= kLockFailures) {
            locked = true;
            return "";
        }
        if (attempts_.size() > 10000) attempts_.clear();  // a flood of sources forgets them all
        hash = hash_;
    }
    // The slow hash runs on a copy, outside the lock, so other requests need not wait for it. An
    // empty or overlong password skips the hash but still counts as a failure.
    const bool right = !password.empty() && password.size() <= kMaxPassword &&
                       crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    std::lock_guard<std::mutex> hold(lock_);
    if (!right) {
        ++failures_;
        // Looked up again because the entry may have been cleared while the lock was free; a new
        // one starts its window now.
        Attempts& a = attempts_[source];
        if (a.count == 0) a.first = now();
        ++a.count;
        return "";
    }
    attempts_.erase(source);
    unsigned char nonce[16];
    randombytes_buf(nonce, sizeof nonce);
    // The expiry is in decimal seconds: a login at 1000 gives 44200. The random part keeps two
    // logins in the same second from getting the same token.
    const std::string body = std::to_string(now() + kSessionSeconds) + "." + hex(nonce, sizeof nonce);
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                reinterpret_cast<const unsigned char*>(key_.data()));
    return body + "." + hex(mac, sizeof mac);
}

bool Auth::valid(std::string_view token) {
    refresh();
    // The last dot parts the MAC from the signed text, which has a dot of its own.
    const std::size_t last = token.rfind('.');
    if (last == std::string_view::npos || token.size() > 256) return false;
    const std::string_view body = token.substr(0, last), machex = token.substr(last + 1);
    unsigned char mac[crypto_auth_BYTES];
    std::size_t n = 0;
    if (sodium_hex2bin(mac, sizeof mac, machex.data(), machex.size(), nullptr, &n, nullptr) != 0 || n != sizeof mac)
        return false;
    std::string key;
    {
        std::lock_guard<std::mutex> hold(lock_);
        key = key_;
    }
    // Checked before the expiry is parsed, so the number below comes from text signed with this
    // key.
    if (crypto_auth_verify(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                           reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return false;
    const std::size_t dot = body.find('.');
    const std::string expiry(body.substr(0, dot));
    char* end = nullptr;
    const long long until = std::strtoll(expiry.c_str(), &end, 10);
    if (*end || until < now()) return false;
    std::lock_guard<std::mutex> hold(lock_);
    return !ended_.count(std::string(token));
}

void Auth::logout(std::string_view token) {
    std::lock_guard<std::mutex> hold(lock_);
    if (ended_.size() < 100000) ended_.insert(std::string(token));
}

std::string cookievalue(const char* header, const char* name) {
    if (!header) return "";
    const std::string h(header), n = std::string(name) + "=";
    std::size_t at = 0;
    while (at < h.size()) {
        while (at < h.size() && (h[at] == ' ' || h[at] == ';')) ++at;
        const std::size_t end = std::min(h.find(';', at), h.size());
        // Compared only at the start of a pair, so a longer name ending in the same letters does
        // not match: "a=1; b=2" asked for b gives "2".
        if (h.compare(at, n.size(), n) == 0) return h.substr(at + n.size(), end - at - n.size());
        at = end;
    }
    return "";
}

}  // namespace classroom
