// Printing the full report on the host: itogan on the headless screen and keys,
// its print job going to a stand-in lp put first on PATH, which records how it
// was started and what it was given; a refusing lp, no lp at all, and no room
// for the kept copy each tell the user on the printer screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/texts.h"
#include "files/tabletext.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/render.h"
#include "platform/spool.h"
#include "tests/results/trips.h"
#include "tests/support/backends.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"

namespace {

using testsupport::readfile;

// The headless backend in all but printing, which goes to the host's spooler as
// the window's backend sends it.
class Spooling final : public testsupport::Forwarding {
public:
    Spooling() : Forwarding(headless::instance()) {}
    spool::Answer printjob(std::string_view document, const std::string& title) override {
        return spool::submit(document, title);
    }
};

// PATH holds only the folder given, for the test's life.
class OnlyPath {
public:
    explicit OnlyPath(const std::string& dir) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", dir.c_str(), 1);
    }
    ~OnlyPath() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// A stand-in lp in bin/: each call numbered, its arguments one a line, its
// parent's process id and its standard input kept in calls/; it then says what
// it is told to and exits with the code given.
void standinlp(const std::string& say, int code) {
    std::filesystem::create_directories("bin");
    std::filesystem::create_directories("calls");
    const std::string calls = std::filesystem::absolute("calls").string();
    // Shell built-ins only, and cat by its full path: PATH holds bin/ alone.
    std::string cat = "/bin/cat";
    for (const char* c : {"/usr/bin/cat", "/bin/cat"})
        if (::access(c, X_OK) == 0) cat = c;
    std::string script = "#!/bin/sh\n"
                         "n=1\n"
                         "while [ -e '" + calls + "/job.'$n ]; do n=$((n+1)); done\n"
                         "printf '%s\\n' \"$@\" > '" + calls + "/args.'$n\n"
                         "echo $PPID > '" + calls + "/parent.'$n\n" +
                         cat + " > '" + calls + "/job.'$n\n";
    if (!say.empty()) script += "echo '" + say + "' >&2\n";
    script += "exit " + std::to_string(code) + "\n";
    testsupport::writefile("bin/lp", script);
    ::chmod("bin/lp", 0755);
}

// itogan on the trip with the keys, printing through the host's spooler; the
// console's text when the run ends.
std::string runspooling(const std::string& keys) {
    trips::Trip t;
    t.add({.x = 1000, .kmh = 30}).add({.x = 2000, .kmh = 40});
    trips::put(t, *trips::line());
    Spooling spooling;
    headless::Options opt;
    opt.shotsdir = "shots";
    EXPECT_EQ(testsupport::runbehind(spooling, itogan::itogan_main, "itogan", keys, opt), 0);
    return render::consoletext();
}

// "\r\n" ends every line of the job, and nothing else stands alone.
bool crlfonly(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
    }
    return true;
}

int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

const std::string kTitleUtf8 = "                  С П Р А В К А   О   П О Е З Д К Е.";

TEST(Printing, EachReportIsOneJobInUtf8StartedWithoutAShell) {
    testsupport::TempDir dir;
    standinlp("", 0);
    OnlyPath path(std::filesystem::absolute("bin").string());
    const std::string shown = runspooling("1 F3\n2 Enter\n3 F3\n4 Enter\n5 Esc\n");

    ASSERT_TRUE(std::filesystem::exists("calls/job.2"));
    EXPECT_FALSE(std::filesystem::exists("calls/job.3")) << "two reports, two jobs";
    for (const char* n : {"1", "2"}) {
        const std::string args = readfile(std::string("calls/args.") + n);
        EXPECT_EQ(args, "-t\nСправка о поездке\n") << "the title arrives as one argument, untouched";
        const std::string parent = readfile(std::string("calls/parent.") + n);
        EXPECT_EQ(std::stol(parent), static_cast<long>(getpid())) << "lp started by the program itself";
        const std::string job = readfile(std::string("calls/job.") + n);
        EXPECT_EQ(job.rfind("\r\n\r\n\r\n\r\n" + kTitleUtf8 + "\r\n", 0), 0u) << "UTF-8 from the first line";
        EXPECT_NE(job.find("\r\n    1.Расход/(рекуперация) электрической энергии (кВтч)"), std::string::npos);
        EXPECT_TRUE(crlfonly(job)) << "CR LF line ends only";
        EXPECT_EQ(job.substr(job.size() - 2), "\r\n");
    }
    const std::string kept = readfile("printer.txt");
    EXPECT_EQ(count(kept, kTitleUtf8), 2) << "both reports kept";
    EXPECT_EQ(kept.find('\r'), std::string::npos) << "the kept copy is a plain UTF-8 text";
    auto withoutcr = [](std::string s) {
        std::erase(s, '\r');
        return s;
    };
    EXPECT_EQ(kept, withoutcr(readfile("calls/job.1")) + "\f" + withoutcr(readfile("calls/job.2")))
        << "a form feed between the reports";
    // README's way to print only the last one: what follows the last form feed.
    std::string last, awk = "awk";
    for (const char* a : {"/usr/bin/awk", "/bin/awk"})
        if (::access(a, X_OK) == 0) awk = a;
    if (std::FILE* p = popen((awk + " 'BEGIN { RS = \"\\f\" } END { printf \"%s\", $0 }' printer.txt").c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) last.append(buf, n);
        pclose(p);
    }
    EXPECT_EQ(last, withoutcr(readfile("calls/job.2")));
    EXPECT_NE(shown.find("F3 - печать полной справки"), std::string::npos) << "back at the short report";
}

// When the report does not reach the printer, the printer screen says so in one
// line (with the spooler's own words) and waits for a key before going back; the
// kept copy holds the report wherever it can be written.
TEST(Printing, TroubleIsToldOnThePrinterScreen) {
    using namespace itogan::texts;
    const struct {
        const char* what;
        bool lp;
        const char* say;
        bool copyroom;
        const char* line;
        const char* reason;
    } cases[] = {
        {"lp refuses", true, "lp: Error - no default destination available.", true, kRefused,
         "lp: Error - no default destination available."},
        {"no lp on PATH", false, "", true, kNoSpooler, "lp: No such file or directory"},
        {"no lp, and printer.txt cannot be written", false, "", false, kLost, "lp: No such file or directory"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        std::filesystem::create_directories("bin");
        if (c.lp) standinlp(c.say, 1);
        if (!c.copyroom) std::filesystem::create_directories("printer.txt");
        OnlyPath path(std::filesystem::absolute("bin").string());
        const std::string shown = runspooling("1 F3\n2 Enter\n2.5 shot trouble\n3 Enter\n4 Esc\n");
        const std::string trouble = readfile("shots/trouble.txt");
        EXPECT_NE(trouble.find(cp866::toutf8(c.line)), std::string::npos) << c.what << "\n" << trouble;
        EXPECT_NE(trouble.find(c.reason), std::string::npos) << c.what << "\n" << trouble;
        EXPECT_NE(trouble.find("Для продолжения нажмите любую клавишу ..."), std::string::npos) << c.what;
        EXPECT_NE(shown.find("F3 - печать полной справки"), std::string::npos) << c.what << ": the program goes on";
        if (c.copyroom) {
            EXPECT_EQ(count(readfile("printer.txt"), kTitleUtf8), 1) << c.what;
        }
    }
}

// lp's own words, however long, stay inside the window: broken at blanks into
// lines of the printer screen, and what three lines do not hold cut with
// "..."; the key line under them.
TEST(Printing, TheSpoolersWordsAreWrappedInsideTheWindow) {
    const std::string said =
        "lp: Error - no default destination available. Use lpoptions -d or lpadmin -d to set the names "
        "default destination that does exist on this system.";
    std::string longer;
    for (int i = 0; i < 30; ++i) longer += "word" + std::to_string(i) + " and more words ";
    const struct {
        std::string say;
        std::vector<std::string> rows;  // the rows of the window that hold the words, trimmed
    } cases[] = {
        {said,
         {"lp: Error - no default destination available. Use lpoptions -d or lpadmin -d",
          "to set the names default destination that does exist on this system."}},
        {longer, {}},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        standinlp(c.say, 1);
        OnlyPath path(std::filesystem::absolute("bin").string());
        runspooling("1 F3\n2 Enter\n2.5 shot trouble\n3 Enter\n4 Esc\n");
        const auto lines = files::text::splitlines(readfile("shots/trouble.txt"));
        ASSERT_EQ(lines.size(), 25u);
        std::vector<std::string> words;
        for (int row = 12; row < 25; ++row) {
            std::string l = lines[row];
            // Every row stays within the frame: 80 characters, the sides in place.
            std::size_t chars = 0;
            for (unsigned char ch : l) chars += (ch & 0xC0) != 0x80;
            EXPECT_EQ(chars, 80u) << l;
            if (l.find("lp:") == std::string::npos && l.find("word") == std::string::npos &&
                l.find("system") == std::string::npos)
                continue;
            l = l.substr(l.find_first_not_of(" ", 3));
            l = l.substr(0, l.find_last_not_of(" ║") + 1);
            words.push_back(l);
        }
        if (!c.rows.empty()) {
            EXPECT_EQ(words, c.rows);
        } else {
            ASSERT_EQ(words.size(), 3u) << "three rows of words at most";
            EXPECT_EQ(words.back().substr(words.back().size() - 4), " ...");
            EXPECT_EQ(words[0].rfind("word0 and more words word1", 0), 0u) << words[0];
        }
        // The key line stands alone two rows under the last row of words.
        const std::size_t key = 16 + words.size() + 1;
        EXPECT_NE(lines[key - 1].find("Для продолжения нажмите любую клавишу ..."), std::string::npos) << lines[key - 1];
        EXPECT_EQ(lines[key - 2].find_first_not_of(" ║"), std::string::npos) << lines[key - 2];
    }
}

// The job and the kept copy of one document, and the answer when both fail.
TEST(Spool, JobAndCopyTexts) {
    const std::string document = std::string("\n\r\n\r") + "Отчёт"_cp + "\n\n\r\tN 1\f\n";
    EXPECT_EQ(spool::jobtext(document), "\r\n\r\nОтчёт\r\n\r\n\tN 1\f\r\n");
    EXPECT_EQ(spool::copytext(document), "\n\nОтчёт\n\n\tN 1\f\n");

    testsupport::TempDir dir;
    std::filesystem::create_directories("empty");
    OnlyPath path(std::filesystem::absolute("empty").string());
    const spool::Answer lost = spool::submit(document, "t", "no/such/folder/printer.txt");
    EXPECT_EQ(lost.outcome, spool::Outcome::lost);
    EXPECT_TRUE(lost.nospooler);
    const spool::Answer kept = spool::submit(document, "t");
    EXPECT_EQ(kept.outcome, spool::Outcome::kept);
    spool::submit(document, "t");
    EXPECT_EQ(readfile("printer.txt"), spool::copytext(document) + "\f" + spool::copytext(document))
        << "appended after a form feed";
}

}  // namespace
