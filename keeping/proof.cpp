// Proving kept trips through the headless runner beside this program.
#include "keeping/proof.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/inputlog.h"
#include "files/journalname.h"
#include "files/triprecord.h"
#include "platform/dos.h"

namespace keeping {

namespace {

namespace fs = std::filesystem;

std::string bytesof(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The runner beside this program (build/bin), or beside its folder's sibling
// bin/ (a test binary in build/tests).
fs::path runner() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const fs::path& p : {self / "headless", self.parent_path() / "bin" / "headless"})
        if (fs::exists(p, ec)) return p;
    return {};
}

// Runs the runner in the folder: `headless vodim --keys train.log`, its
// standard error into err.txt. The exit code, −1 when it could not run. The
// child sets its output by descriptors alone: what this program's streams hold
// unwritten is written once, by this program.
int drive(const fs::path& bin, const fs::path& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = ::open("/dev/null", O_WRONLY);
        if (err < 0 || none < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 1) < 0) _exit(127);
        execl(bin.c_str(), bin.c_str(), "vodim", "--keys", files::kInputLogName, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The first sample where two records part (−1: the header); the record's
// samples count from its header on.
int firstdifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i < static_cast<std::size_t>(files::kHeaderBytes)) return -1;
    return static_cast<int>((i - files::kHeaderBytes) / files::kSampleBytes);
}

}  // namespace

ProofReport prove(const std::string& record) {
    ProofReport r;
    const std::string logpath = files::keptpath(files::keptlogname(record));
    files::InputLog log;
    const files::LogCheck c = files::readinputlog(logpath.c_str(), log);
    if (c.fault == files::LogFault::missing) return {Proof::nolog, -1, ""};
    if (c) return {Proof::badlog, -1, std::string(files::logfaultword(c.fault)) + " at line " + std::to_string(c.line)};
    const fs::path bin = runner();
    if (bin.empty()) return {Proof::unchecked, -1, "no headless runner beside the program"};
    char tmpl[] = "/tmp/lador-verify-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) return {Proof::unchecked, -1, "no private folder"};
    const fs::path dir = made;
    std::error_code ec;
    for (const auto& f : log.header.files) fs::copy_file(dos::hostname(f.name.c_str()), dir / f.name, ec);
    fs::copy_file(dos::hostname(logpath.c_str()), dir / files::kInputLogName, ec);
    const int code = drive(bin, dir);
    const std::string got = bytesof(dir / files::kTripRecordName), err = bytesof(dir / "err.txt");
    fs::remove_all(dir, ec);
    const std::string kept = bytesof(dos::hostname(files::keptpath(record).c_str()));
    if (code < 0 || code == 127) return {Proof::unchecked, -1, "the runner did not run"};
    if (code == 255 && err.find("другой версией") != std::string::npos) return {Proof::version, -1, ""};
    if (code == 255 && err.find("изменен после поездки") != std::string::npos) return {Proof::files, -1, err};
    if (got == kept) return {Proof::verified, -1, ""};
    // The log of a trip cut short holds it to its last sample line; the record
    // may have one sample more, written just before the trip was cut.
    if (!log.ended && got.size() <= kept.size() && kept.compare(0, got.size(), got) == 0 &&
        kept.size() - got.size() <= static_cast<std::size_t>(files::kSampleBytes) &&
        !files::hastrailer(reinterpret_cast<const unsigned char*>(kept.data()), kept.size()))
        return {Proof::verified, -1, ""};
    return {Proof::differs, firstdifference(got, kept), ""};
}

std::string prooftext(const ProofReport& r) {
    switch (r.proof) {
        case Proof::verified: return "verified";
        case Proof::differs:
            return r.sample < 0 ? "differs from its log in the header" : "differs from its log from sample " + std::to_string(r.sample);
        case Proof::nolog: return "no input log";
        case Proof::badlog: return "the input log is " + r.why;
        case Proof::version: return "recorded by another version of the simulator";
        case Proof::files: return "a file of the trip has changed since";
        case Proof::unchecked: return "not checked: " + r.why;
    }
    return "?";
}

}  // namespace keeping
