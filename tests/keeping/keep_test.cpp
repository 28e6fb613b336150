// Keeping the last trip: the safe names, the copy under its own name (never over
// another file), the same bytes never kept twice, a record without its trailer
// kept as incomplete, and the trip kept while the index cannot be written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/digest.h"
#include "files/journalname.h"
#include "keeping/keep.h"
#include "tests/keeping/trips.h"
#include "tests/support/folder.h"
#include "tests/support/records.h"

using journaltest::keptfiles;
using journaltest::record;
using journaltest::rows;
using journaltest::Trip;
using testsupport::readfile;
using testsupport::writefile;

namespace {

// Most tests lay down train.dat and trip.end, call keeplasttrip and compare its report with the
// files in the folder and the rows of the index. The two can differ on purpose: a trip file may be
// there without its row, and a later call then fills the row in.
class Keep : public testsupport::Folder {};

// Sets up the trip without keeping it and returns its bytes for comparison. A null end removes
// trip.end, since the word of an earlier trip would otherwise be taken for this one's.
std::string lasttrip(const Trip& t, const char* end = "esc") {
    const std::string bytes = record(t);
    writefile("train.dat", bytes);
    if (end) writefile("trip.end", std::string(end) + "\n");
    else std::filesystem::remove("trip.end");
    return bytes;
}

// The sample line's profile, which the analysis judges the trips by.
void lineprofile() {
    // copy_file throws when the target exists, so this can be called once in a test.
    std::filesystem::copy_file(std::string(SOURCE_DIR) + "/data/trprof.001", "trprof.001");
}

}  // namespace

// Names are turned into CP866 first, as safename expects. Unsafe characters at the start are
// dropped, those between letters become one underscore, and a name with nothing left becomes
// noname. The longest case is cut to 24 characters: 18 of the surname, the underscore and 5 more.
TEST(KeptNames, NoPathCharacterOfTheNameReachesTheFileName) {
    struct Case {
        const char* name;   // UTF-8
        const char* safe;
    } cases[] = {
        {"Иванов", "Ivanov"},
        {"ПЕТРОВ Иван", "PETROV_Ivan"},
        {"Щукин-Ёжиков", "Shchukin_Yozhikov"},
        {"Подъячий", "Podyachiy"},
        {"../x", "x"},
        {"a/b", "a_b"},
        {"..\\..\\etc", "etc"},
        {"/", "noname"},
        {"   ", "noname"},
        {"", "noname"},
        {"Константинопольский Александр", "Konstantinopolskiy_Aleks"},
    };
    for (const auto& c : cases) {
        const std::string safe = files::safename(cp866::fromutf8(c.name).c_str());
        EXPECT_EQ(safe, c.safe) << c.name;
        // The hyphen is left out of the allowed set on purpose, because it parts the fields of a
        // kept file's name.
        EXPECT_EQ(safe.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"),
                  std::string::npos)
            << c.name;
    }
}

TEST(KeptNames, TellDateTimeTaskNameAndEndAndGiveTheEndBack) {
    files::TripHeader h;
    files::namerecord(cp866::fromutf8("Петров").c_str(), h.name);
    h.task = 7;
    h.year = 2027, h.month = 1, h.day = 4, h.hours = 8, h.minutes = 5, h.seconds = 9;
    EXPECT_EQ(files::keptname(h, files::KeptEnd::done), "20270104-080509-task007-Petrov-done.dat");
    EXPECT_EQ(files::keptname(h, files::KeptEnd::incomplete, 3), "20270104-080509-task007-Petrov-incomplete-3.dat");
    // Copy 1 adds no number, 2 adds one digit and 12 adds two, so reading the end back must step
    // over a number of any of these lengths.
    for (auto e : {files::KeptEnd::done, files::KeptEnd::esc, files::KeptEnd::backing, files::KeptEnd::collision,
                   files::KeptEnd::disk, files::KeptEnd::recorderror, files::KeptEnd::clock,
                   files::KeptEnd::incomplete})
        for (int copy : {1, 2, 12}) EXPECT_EQ(files::keptendofname(files::keptname(h, e, copy)), e);
    // This name has a hyphen, but what follows it is no known end; the next has no hyphen to split
    // at. Both must give unknown rather than a wrong end.
    EXPECT_EQ(files::keptendofname("someone-elses.dat"), files::KeptEnd::unknown);
    EXPECT_EQ(files::keptendofname("nodash.dat"), files::KeptEnd::unknown);
}

TEST_F(Keep, ATripIsCopiedUnderItsNameAndIndexedWithItsRow) {
    // Needed for the results checked below; without the profile the row would have none.
    lineprofile();
    const std::string bytes = lasttrip(Trip{}, "esc");
    const keeping::KeepReport r = keeping::keeplasttrip();
    EXPECT_EQ(r.kept, keeping::Kept::kept);
    EXPECT_EQ(r.index, keeping::JournalState::ok);
    EXPECT_EQ(r.file, "20270104-080000-task001-Ivanov-esc.dat");
    EXPECT_EQ(keptfiles(), std::vector<std::string>{r.file}) << "no temporary file is left";
    EXPECT_EQ(readfile("journal/" + r.file), bytes);
    EXPECT_EQ(readfile("train.dat"), bytes) << "the analysis and graphs rows still read the last trip";

    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    const keeping::JournalTrip& t = all[0];
    EXPECT_EQ(t.file, r.file);
    // The digest covers the whole record, header and trailer included, and is what later tells a
    // repeated trip.
    EXPECT_EQ(t.sha256, files::sha256(bytes));
    // The row holds the name as typed, in UTF-8, while the file name has it in Latin letters.
    EXPECT_EQ(t.name, "Иванов");
    EXPECT_EQ(t.task, 1);
    EXPECT_EQ(t.started, "2027-01-04 08:00:00");
    EXPECT_EQ(t.ended, "2027-01-04 09:15:30");
    EXPECT_EQ(t.ending, "esc");
    EXPECT_TRUE(t.results);
    // 19 * 30 gives 570.
    EXPECT_EQ(t.distance, 19 * 30);
    EXPECT_EQ(t.energy, 123);
    EXPECT_EQ(t.heat_max, 29);
}

// A missing profile costs only the results: the file is kept, the row is made, and the ending
// still comes from trip.end.
TEST_F(Keep, WithoutTheLineProfileATripIsKeptWithoutResults) {
    lasttrip(Trip{}, "done");
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].ending, "done");
    EXPECT_FALSE(all[0].results);
}

TEST_F(Keep, TheSameBytesAreNeverKeptTwice) {
    lasttrip(Trip{});
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::already);
    // Even when the simulator's word for the end is gone by now.
    std::filesystem::remove("trip.end");
    // With trip.end gone the ending would be unknown and the file name a different one. The trip
    // is still recognised, so it is matched by its bytes and not by its name.
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::already);
    EXPECT_EQ(keptfiles().size(), 1u);
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(Keep, ARecordWithoutItsTrailerIsKeptAsIncomplete) {
    Trip t;
    t.trailer = false;
    const std::string bytes = lasttrip(t, nullptr);
    const keeping::KeepReport r = keeping::keeplasttrip();
    EXPECT_EQ(r.kept, keeping::Kept::kept);
    EXPECT_EQ(r.file, "20270104-080000-task001-Ivanov-incomplete.dat");
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].ending, "incomplete");
    // With no trailer there is no end time, and the row says so with an empty text.
    EXPECT_EQ(all[0].ended, "");
    EXPECT_FALSE(all[0].results);
    // A header alone is a trip cut short too; less than a header is no trip.
    writefile("train.dat", bytes.substr(0, files::kHeaderBytes));
    // The bytes differ from the longer record, so this is a second trip and not a repeat, though
    // both have the same header.
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::kept);
    writefile("train.dat", bytes.substr(0, files::kHeaderBytes - 1));
    // One byte short of a header gives none, the same answer as no train.dat at all, and adds
    // nothing to the folder.
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::none);
    std::filesystem::remove("train.dat");
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::none);
    EXPECT_EQ(keptfiles().size(), 2u);
}

// A missing trailer outweighs the word done, which becomes incomplete, but not the word clock,
// which stands without one. A trailer with no word gives unknown.
TEST_F(Keep, EndsAsTheSimulatorLeftThem) {
    struct Case {
        const char* word;
        bool trailer;
        const char* ending;
    } cases[] = {
        {"done", true, "done"},           {"backing", true, "backing"}, {"collision", true, "collision"},
        {"disk", true, "disk"},           {"recorderror", true, "recorderror"},
        {"clock", false, "clock"},        {nullptr, true, "unknown"},   {"done", false, "incomplete"},
    };
    int second = 0;
    for (const auto& c : cases) {
        Trip t;
        // A second of its own gives each case other bytes and another start, so none is taken for
        // a repeat and the rows have a definite order.
        t.second = second++;
        t.trailer = c.trailer;
        lasttrip(t, c.word);
        const keeping::KeepReport r = keeping::keeplasttrip();
        EXPECT_EQ(files::keptendofname(r.file), files::keptendofword(c.ending)) << r.file;
    }
    const auto all = rows();
    ASSERT_EQ(all.size(), std::size(cases));
    // Rows come newest first, so the cases are met from the far end: of the eight, case 0 is in
    // all[7] and case 7 in all[0].
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[all.size() - 1 - i].ending, cases[i].ending);
}

TEST_F(Keep, ATripStartedInTheSameSecondGetsANameOfItsOwn) {
    const std::string first = lasttrip(Trip{});
    keeping::keeplasttrip();
    Trip other;
    // The header and the ending make the file name, so both trips ask for the same one. Only their
    // digests show that they are two trips, and the later takes the number 2.
    other.samples = 5;    // other bytes, the same header
    const std::string second = lasttrip(other);
    // A temporary file left by a keeping that was cut short is no obstacle.
    writefile("journal/20270104-080000-task001-Ivanov-esc.dat.tmp", "left over");
    const keeping::KeepReport r = keeping::keeplasttrip();
    EXPECT_EQ(r.file, "20270104-080000-task001-Ivanov-esc-2.dat");
    EXPECT_EQ(readfile("journal/20270104-080000-task001-Ivanov-esc.dat"), first) << "never overwritten";
    EXPECT_EQ(readfile("journal/" + r.file), second);
    EXPECT_EQ(keptfiles().size(), 2u);
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(Keep, NamesWithPathCharactersStayInsideTheFolder) {
    // The safe forms of these five names all differ, with the two dots alone becoming noname, so
    // no copy number is needed although the trips share one start.
    for (const char* name : {"../x", "a/b", "/etc/passwd", "..", "C:\\x"}) {
        Trip t;
        t.name = name;
        lasttrip(t);
        const keeping::KeepReport r = keeping::keeplasttrip();
        EXPECT_EQ(r.kept, keeping::Kept::kept) << name;
        EXPECT_TRUE(std::filesystem::exists("journal/" + r.file)) << name;
        // All the trips start in the same second, so this also relies on the row added last coming
        // first among equal starts.
        EXPECT_EQ(rows().front().name, name) << "the index keeps the name as typed";
    }
    EXPECT_EQ(keptfiles().size(), 5u);
    // Nothing but the folder, the index and the files the test wrote.
    std::vector<std::string> here;
    for (const auto& e : std::filesystem::directory_iterator(".")) here.push_back(e.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(here.begin(), here.end());
    EXPECT_EQ(here, (std::vector<std::string>{"journal", "journal.db", "train.dat", "trip.end"}));
    EXPECT_FALSE(std::filesystem::exists("x"));
    EXPECT_FALSE(std::filesystem::exists("a"));
}

// The folder is made read-only, keeping is tried once, and the folder is made writable again
// before anything is checked, so that neither a failed check nor the skip can leave a locked
// folder behind.
TEST_F(Keep, AFolderThatTakesNoFilesKeepsNothingAndTheRecordStays) {
    const std::string bytes = lasttrip(Trip{});
    std::filesystem::create_directory("journal");
    // A folder nobody may write into: read-only, or immutable where the tests
    // run with the rights to write anyway.
    ::chmod("journal", 0555);
    const int fd = ::open("journal", O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // Write access that survives the chmod means the user may write regardless, and only then is
    // the immutable flag tried. The flags are read first because setting them replaces the whole
    // set, and the others must stay.
    const bool immutable = ::access("journal", W_OK) == 0 && fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = flags | FS_IMMUTABLE_FL)) == 0;
    // Either way of protecting will do. Where neither works the test is skipped, as keeping would
    // then rightly succeed.
    const bool protectedfolder = immutable || ::access("journal", W_OK) != 0;
    const keeping::KeepReport r = keeping::keeplasttrip();
    // This must come before the chmod below, since an immutable folder refuses a change of mode.
    if (immutable) ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = flags & ~FS_IMMUTABLE_FL));
    if (fd >= 0) ::close(fd);
    ::chmod("journal", 0755);
    if (!protectedfolder) GTEST_SKIP() << "no folder can be write-protected here";
    EXPECT_EQ(r.kept, keeping::Kept::notkept);
    EXPECT_EQ(readfile("train.dat"), bytes);
    EXPECT_TRUE(keptfiles().empty());
    // A trip that was not kept gets no row either, so the index names no file that is not there.
    EXPECT_TRUE(rows().empty());
}

TEST_F(Keep, ATripKeptWhileTheIndexIsHeldGetsItsRowLater) {
    lasttrip(Trip{});
    keeping::keeplasttrip();
    Trip second;
    second.minute = 30;
    lasttrip(second);
    // Another program holds the index for writing all the while.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("journal.db", &other), SQLITE_OK);
    // An exclusive transaction shuts out other connections. It is released on this same thread
    // after keeplasttrip returns, so the call has to give up by itself and report locked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const keeping::KeepReport r = keeping::keeplasttrip();
    EXPECT_EQ(r.kept, keeping::Kept::kept);
    EXPECT_EQ(r.index, keeping::JournalState::locked);
    EXPECT_EQ(keptfiles().size(), 2u) << "the trip is kept all the same";
    // The lock must go before rows() can read the index. Nothing was written under it, so one row
    // is left, that of the first trip.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(rows().size(), 1u);
    // Kept again: it is there already, and now it has its row.
    EXPECT_EQ(keeping::keeplasttrip().kept, keeping::Kept::already);
    EXPECT_EQ(keptfiles().size(), 2u);
    // The answer already concerns the file only: the missing row is still added on that path,
    // which lets a later call mend the index.
    EXPECT_EQ(rows().size(), 2u);
}

// Three trips are kept at 08:00, 08:10 and 08:20, then the index is deleted, so all three rows
// must come from the files in the folder.
TEST_F(Keep, CatchingUpIndexesTheKeptFilesTheIndexLacks) {
    for (int m : {0, 10, 20}) {
        Trip t;
        t.minute = m;
        lasttrip(t, "done");
        keeping::keeplasttrip();
    }
    std::filesystem::remove("journal.db");
    EXPECT_EQ(keeping::catchup(), keeping::JournalState::ok);
    const auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].started, "2027-01-04 08:20:00");
    EXPECT_EQ(all[0].ending, "done") << "the end comes from the file's name";
    // A second catching up finds a row for each file and adds none, so it can be run again without
    // doubling the rows.
    EXPECT_EQ(keeping::catchup(), keeping::JournalState::ok);
    EXPECT_EQ(rows().size(), 3u);
}
