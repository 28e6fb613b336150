// The instructor's password and sessions. The password is kept only as a salted
// Argon2id hash made by libsodium (instructor.pwhash in the room's folder); a
// session is a cookie the service signs with a key of its own (session.key),
// so sessions outlive a restart of the service; setting a new password makes a
// new key, which ends every session. Login attempts are slowed after failures.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace classroom {

constexpr const char* kPasswordFile = "instructor.pwhash";
constexpr const char* kKeyFile = "session.key";
constexpr const char* kCookieName = "lador_session";
constexpr int64_t kSessionSeconds = 12 * 3600;
constexpr std::size_t kMinPassword = 8, kMaxPassword = 128;

// Makes the hash of a new password and a new session key in the folder; "" or
// what went wrong.
std::string setpassword(const std::string& folder, std::string_view password);
// Whether the folder has a password set.
bool haspassword(const std::string& folder);

class Auth {
public:
    // Reads the folder's hash and key; "" or what is missing.
    std::string open(const std::string& folder);

    // The password against the hash (slow on purpose). A source (an address)
    // that failed five times within a minute is refused for a minute without
    // a check. Gives a new session's cookie value, or "" when refused; `locked`
    // tells that the source must wait.
    std::string login(std::string_view password, const std::string& source, bool& locked);
    // Whether a cookie value is a live session of this key.
    bool valid(std::string_view token);
    // Ends one session.
    void logout(std::string_view token);

    uint64_t failures() const { return failures_; }

private:
    // A password set while the service runs takes effect at once: the files are
    // read again when the hash's file changed.
    void refresh();
    std::string read();

    std::string folder_;
    int64_t stamp_ = -1;  // the hash file's change time and size as last read
    std::string hash_;
    std::string key_;  // crypto_auth's key
    std::mutex lock_;
    std::set<std::string> ended_;  // logged out before their time
    struct Attempts {
        int64_t first = 0;
        int count = 0;
    };
    std::map<std::string, Attempts> attempts_;
    uint64_t failures_ = 0;
};

// The value of one cookie in a Cookie header, or "".
std::string cookievalue(const char* header, const char* name);

}  // namespace classroom
