// New passwords and private files.
#include "net/secret.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace net {

// Makes random passwords, and replaces a file so that its name holds either the old text or the
// whole new one. The two functions share no state.
std::string newpassword() {
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned n = sizeof kAlphabet - 1;
    std::string p;
    while (p.size() < 20) {
        unsigned char b[32];
        if (getrandom(b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) continue;
        // The 56 letters fit four times into 224, so bytes 224 to 255 are dropped; 5 and 61 both
        // give kAlphabet[5].
        for (unsigned char x : b)
            if (x < 256 - 256 % n && p.size() < 20) p += kAlphabet[x % n];  // no letter favoured
    }
    return p;
}

bool writeprivate(const std::string& path, const std::string& text, mode_t mode) {
    const std::string tmp = path + ".new";
    ::unlink(tmp.c_str());
    // O_EXCL refuses a name that is taken again after the unlink, so the text goes only into a
    // file made here.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0;   // whatever the umask took away
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) ok = false;
        else at += static_cast<std::size_t>(n);
    }
    // fsync and close run even after a failed write, so the descriptor is released, while ok stays
    // false.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
    ::unlink(tmp.c_str());
    return false;
}

}  // namespace net
