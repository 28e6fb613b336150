// The input log's layout: what the writer writes the reader gives back, every
// key code has a word, and a log that is cut, spoilt, edited, foreign or newer
// is told apart from a good one and from the log of a trip cut short.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <string>

#include "files/digest.h"
#include "files/inputlog.h"
#include "tests/support/folder.h"

namespace {

using testsupport::readfile;
using testsupport::TempDir;

files::InputLogHeader header() {
    files::InputLogHeader h;
    h.simulator = "0123456789abcdef";
    h.year = 2027, h.month = 1, h.day = 4, h.hours = 8, h.minutes = 5, h.seconds = 9, h.hundredths = 50;
    h.task = 12;
    std::memcpy(h.name, "\x88\xa2\xa0\xad\xae\xa2 \0\0x", 10);   // "Иванов", zeros, a stray byte
    h.files = {{"trz.012", std::string(64, 'a')}, {"trsost.003", std::string(64, 'b')}};
    return h;
}

// A log with an input of every kind, written and read back.
std::string writtenlog(bool ended) {
    files::InputLogWriter w;
    EXPECT_TRUE(w.open("train.log", header()));
    w.freekb(0, 0, 1000000);
    w.key(0, 1500, 13);
    w.click(6, 2100, 1, 530, 310);
    w.key(6, 2100, 317);
    w.key(12, 2700, '5');
    w.sample(30, 4000, 0, 0xdeadbeef);
    w.key(36, 4600, 0xA0);   // a Cyrillic letter: no word of its own
    w.freekb(36, 5000, -1);
    w.unwritten(60, 7000, 1);
    if (ended) {
        files::InputEvent e;
        e.hours = 8, e.minutes = 7, e.seconds = 1, e.hundredths = 2;
        w.end(60, 9000, e);
    }
    w.close();
    return readfile("train.log");
}

TEST(InputLog, WhatIsWrittenIsReadBack) {
    TempDir dir;
    const std::string bytes = writtenlog(true);
    files::InputLog log;
    const files::LogCheck c = files::parseinputlog(bytes, log);
    ASSERT_FALSE(c) << c.why << " at line " << c.line << "\n" << bytes;
    const files::InputLogHeader& h = log.header;
    EXPECT_EQ(h.simulator, "0123456789abcdef");
    EXPECT_EQ(h.year, 2027);
    EXPECT_EQ(h.month * 100 + h.day, 104);
    EXPECT_EQ(h.hours * 10000 + h.minutes * 100 + h.seconds, 80509);
    EXPECT_EQ(h.hundredths, 50);
    EXPECT_EQ(h.task, 12);
    EXPECT_EQ(std::string(h.name, files::kNameBytes), std::string("\x88\xa2\xa0\xad\xae\xa2 \0\0x", 10) + std::string(20, '\0'));
    ASSERT_EQ(h.files.size(), 2u);
    EXPECT_EQ(h.files[1].name, "trsost.003");
    ASSERT_EQ(log.events.size(), 10u);
    using K = files::InputKind;
    EXPECT_EQ(log.events[0].kind, K::freekb);
    EXPECT_EQ(log.events[0].kb, 1000000);
    EXPECT_EQ(log.events[1].key, 13);
    EXPECT_EQ(log.events[1].ms, 1500);
    EXPECT_EQ(log.events[2].kind, K::click);
    EXPECT_EQ(log.events[2].press * 1000000 + log.events[2].x * 1000 + log.events[2].y, 1530310);
    EXPECT_EQ(log.events[3].key, 317);
    EXPECT_EQ(log.events[4].key, '5');
    EXPECT_EQ(log.events[5].kind, K::sample);
    EXPECT_EQ(log.events[5].sample_crc, 0xdeadbeefu);
    EXPECT_EQ(log.events[6].key, 0xA0);
    EXPECT_EQ(log.events[7].kb, -1);
    EXPECT_EQ(log.events[8].kind, K::unwritten);
    EXPECT_EQ(log.events[9].kind, K::end);
    EXPECT_EQ(log.events[9].minutes * 100 + log.events[9].seconds, 701);
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(log.samples, 1);
    EXPECT_EQ(log.laststep, 60);
}

// The classroom's inputs: a pause with a key it dropped and a message box shown
// during it, then the resume; a message on its own; each read back, and each
// spoilt form of them caught.
TEST(InputLog, TheClassroomsPausesAndMessagesAreLogged) {
    TempDir dir;
    files::InputLogWriter w;
    ASSERT_TRUE(w.open("train.log", header()));
    w.pause(40, 5000);
    w.key(40, 5200, 'q');
    w.message(40, 5300, "\x8f\xe0\xae\xa2\xa5\xe0\xec\xe2\xa5\n \xe2\xae\xe0\xac\xae\xa7\xa0");
    w.key(40, 6000, 13);
    w.resume(40, 9000);
    w.message(41, 9100, "");
    w.close();
    const std::string good = readfile("train.log");
    files::InputLog log;
    const files::LogCheck c = files::parseinputlog(good, log);
    ASSERT_FALSE(c) << c.why << " at line " << c.line << "\n" << good;
    using K = files::InputKind;
    ASSERT_EQ(log.events.size(), 6u);
    EXPECT_EQ(log.events[0].kind, K::pause);
    EXPECT_EQ(log.events[0].step, 40);
    EXPECT_EQ(log.events[1].key, 'q');
    EXPECT_EQ(log.events[2].kind, K::message);
    EXPECT_EQ(log.events[2].text, "\x8f\xe0\xae\xa2\xa5\xe0\xec\xe2\xa5\n \xe2\xae\xe0\xac\xae\xa7\xa0");
    EXPECT_EQ(log.events[4].kind, K::resume);
    EXPECT_EQ(log.events[4].ms, 9000);
    EXPECT_EQ(log.events[5].text, " ");  // an empty message is logged as one blank
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const struct {
        const char* what;
        std::string bytes;
    } spoilt[] = {
        {"a message of odd length", replace("message 8f", "message 8")},
        {"a message not hexadecimal", replace("message 8f", "message zz")},
        {"a message too long", replace("message 20", "message " + std::string(2 * files::kMessageLogged + 2, 'a'))},
        {"a pause with a word", replace("40 5000 pause", "40 5000 pause now")},
        {"a resume before its pause's step", replace("40 9000 resume", "39 9000 resume")},
    };
    for (const auto& x : spoilt) {
        SCOPED_TRACE(x.what);
        files::InputLog l;
        EXPECT_EQ(files::parseinputlog(x.bytes, l).fault, files::LogFault::damaged);
    }
}

TEST(InputLog, EveryKeyCodeHasAWordThatGivesItBack) {
    for (int code = 1; code < 512; ++code) {
        const std::string w = files::keyword(code);
        int back = 0;
        ASSERT_TRUE(files::keyofword(w, back)) << code << " " << w;
        EXPECT_EQ(back, code) << w;
    }
    EXPECT_EQ(files::keyword(13), "Enter");
    EXPECT_EQ(files::keyword(319), "F5");
    EXPECT_EQ(files::keyword('/'), "/");
    EXPECT_EQ(files::keyword('#'), "code=35");
}

// The log of a trip cut short ends after a whole line: it is good, and holds
// the trip up to its last sample.
TEST(InputLog, ALogWithoutItsEndIsATripCutShort) {
    TempDir dir;
    files::InputLog log;
    EXPECT_FALSE(files::parseinputlog(writtenlog(false), log));
    EXPECT_FALSE(log.ended);
    EXPECT_EQ(log.laststep, 30);
}

// Each spoilt log, made from a good one, with the fault it must be read as.
TEST(InputLog, SpoiltLogsAreToldApart) {
    TempDir dir;
    const std::string good = writtenlog(true);
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    using F = files::LogFault;
    const struct {
        const char* what;
        std::string bytes;
        F fault;
    } cases[] = {
        {"empty", "", F::cut},
        {"inside the first line", good.substr(0, 10), F::cut},
        {"inside the header", good.substr(0, good.find("task")), F::cut},
        {"inside an input", good.substr(0, good.size() - 5), F::cut},
        {"a key script", "0 Enter\n1 F7\n", F::foreign},
        {"a picture", "\x89PNG\r\n\x1a\n", F::foreign},
        {"newer", replace("lador-kest-input-log 1", "lador-kest-input-log 2"), F::newer},
        {"a key changed before a check", replace("6 2100 key F3", "6 2100 key F4"), F::damaged},
        {"a step changed", replace("12 2700 key 5", "13 2700 key 5"), F::damaged},
        {"a sample's digest changed", replace("deadbeef", "deadbeee"), F::damaged},
        {"an unknown key", replace("key 5", "key Fnord"), F::damaged},
        {"the steps going back", replace("12 2700", "3 2700"), F::damaged},
        {"a line after the end", good + "61 9000 key Esc\n", F::damaged},
        {"a sample out of its step", replace("30 4000 sample 0", "36 4000 sample 0"), F::damaged},
        {"a carriage return", replace("key 5\n", "key 5\r\n"), F::damaged},
        {"an empty line", replace("key 5\n", "key 5\n\n"), F::damaged},
        {"a header line twice", replace("task 12\n", "task 12\ntask 13\n"), F::damaged},
        {"a bad name", replace("name 88", "name zz"), F::damaged},
        {"no file line",
         "lador-kest-input-log 1\nsimulator x\nstarted 2027-01-04 08:00:00.00\ntask 1\nname " + std::string(58, '0') +
             "\n0 0 key Enter\n",
         F::damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files::InputLog log;
        const files::LogCheck check = files::parseinputlog(c.bytes, log);
        EXPECT_EQ(check.fault, c.fault) << check.why << " at line " << check.line;
    }
}

// Whose trip a log is: its header names the trip of a record when the set-up's
// date and time, the task and the name are the record's; a log spoilt in those
// lines names none (and one spoilt later still names its trip).
TEST(InputLog, ALogNamesItsTripByItsHeader) {
    TempDir dir;
    const std::string good = writtenlog(true);
    files::TripHeader trip;
    const files::InputLogHeader h = header();
    std::memcpy(trip.name, h.name, sizeof trip.name);
    trip.task = h.task;
    trip.year = h.year, trip.month = h.month, trip.day = h.day;
    trip.hours = h.hours, trip.minutes = h.minutes, trip.seconds = h.seconds, trip.hundredths = h.hundredths;
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        return s.replace(s.find(from), from.size(), to);
    };
    const struct {
        const char* what;
        std::string bytes;
        bool named, ours;
    } cases[] = {
        {"the trip's", good, true, true},
        {"cut after its name", good.substr(0, good.find("file")), true, true},
        {"spoilt after its header", replace("key 5", "key Fnord"), true, true},
        {"another second", replace("08:05:09.50", "08:05:10.50"), true, false},
        {"another hundredth", replace("08:05:09.50", "08:05:09.51"), true, false},
        {"another task", replace("task 12", "task 13"), true, false},
        {"another name", replace("name 88", "name 89"), true, false},
        {"cut before its name", good.substr(0, good.find("name")), false, false},
        {"a bad start", replace("2027-01-04", "2027-13-04"), false, false},
        {"a bad name", replace("name 88", "name zz"), false, false},
        {"not a log", "0 Enter\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files::InputLog log;
        files::parseinputlog(c.bytes, log);
        EXPECT_EQ(log.named, c.named);
        EXPECT_EQ(log.named && files::logoftrip(log.header, trip), c.ours);
    }
}

// Lines for people may stand anywhere after the first, and are checked as
// bytes like every other: one slipped in before a check spoils the log.
TEST(InputLog, ACommentSlippedInIsCaught) {
    TempDir dir;
    std::string s = writtenlog(true);
    s.insert(s.find("0 0 free-kb"), "# a note\n");
    files::InputLog log;
    EXPECT_EQ(files::parseinputlog(s, log).fault, files::LogFault::damaged);
}

// A log on a disk that refuses its writes ends at its last whole line: the log
// of a trip cut short there.
TEST(InputLog, AFullDiskLeavesWholeLinesOnly) {
    TempDir dir;
    std::signal(SIGXFSZ, SIG_IGN);
    files::InputLogWriter w;
    ASSERT_TRUE(w.open("train.log", header()));
    w.key(0, 0, 13);
    const std::string before = readfile("train.log");
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit held = was;
    held.rlim_cur = before.size() + 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &held), 0);
    w.key(0, 10, 317);
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_TRUE(w.failed());
    w.key(6, 20, 318);   // nothing more after a failed line
    w.close();
    EXPECT_EQ(readfile("train.log"), before);
    files::InputLog log;
    EXPECT_FALSE(files::parseinputlog(before, log));
}

}  // namespace
