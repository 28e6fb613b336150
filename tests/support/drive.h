// An input log driven again: a trip of a headless run driven again from the
// log it wrote, in a folder of its own, to the same record and end; and a log
// changed by hand made good again, as one who forges it would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/digest.h"
#include "files/inputlog.h"
#include "files/triprecord.h"
#include "platform/dos.h"
#include "platform/headless/headless.h"
#include "tests/support/folder.h"

namespace testsupport {

// An input log changed by hand made good again, as one who forges it would: the
// check of every sample and end line worked out anew over the bytes before it.
inline std::string reseal(const std::string& log) {
    std::string out;
    uint32_t crc = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if ((w.size() == 6 && w[2] == "sample") || (w.size() == 5 && w[2] == "end")) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", crc);
            line = line.substr(0, line.rfind(' ') + 1) + hex;
        }
        line += "\n";
        crc = files::crc32(line, crc);
        out += line;
    }
    return out;
}

// The trip of an input log driven again in a folder of its own that holds only
// the log and the files it names (copied from the current folder): the record,
// the end and the exit code it gives.
struct Driven {
    int code = -1;
    std::string record, end;
};
inline Driven driveagain(const std::string& log) {
    Driven d;
    char tmpl[] = "/tmp/trainsim-drive-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) return d;
    const std::filesystem::path dir = made;
    files::InputLog parsed;
    files::parseinputlog(log, parsed);
    for (const auto& f : parsed.header.files) {
        std::error_code ec;
        std::filesystem::copy_file(dos::hostname(f.name.c_str()), dir / f.name, ec);
    }
    writefile((dir / files::kInputLogName).string(), log);
    // In a process of its own, so that nothing of this one (the runner's clock,
    // the last fatal message) is touched.
    const pid_t pid = fork();
    if (pid == 0) _exit(headless::runaside(dir.string(), "vodim", {"--drive", files::kInputLogName}));
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) d.code = WEXITSTATUS(status);
    d.record = readfile((dir / files::kTripRecordName).string());
    d.end = readfile((dir / "trip.end").string());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return d;
}

// Every trip a test drives leaves its input log, and the log drives the trip
// again to the same record, byte for byte, and to the same end.
inline void expectdrivenagain(const std::string& logbefore) {
    const std::string log = readfile(files::kInputLogName);
    if (log.empty() || log == logbefore) return;
    files::InputLog parsed;
    const files::LogCheck c = files::parseinputlog(log, parsed);
    // A log the disk took only in part (a full disk) drives nothing.
    if (c.fault == files::LogFault::cut && c.line <= 2) return;
    if (c) {
        ADD_FAILURE() << "the trip's input log is " << files::logfaultword(c.fault) << " at line " << c.line << ": "
                      << c.why;
        return;
    }
    const Driven d = driveagain(log);
    EXPECT_TRUE(d.record == readfile(files::kTripRecordName))
        << "the trip driven again from its input log gives another record (" << d.record.size() << " bytes, not "
        << readfile(files::kTripRecordName).size() << ")";
    EXPECT_EQ(d.end, readfile("trip.end")) << "the trip driven again from its input log ends otherwise";
}


}  // namespace testsupport
