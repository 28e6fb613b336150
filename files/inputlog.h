// The input log train.log: everything that reached the simulator from outside
// during one trip, written beside train.dat line by line as it is taken, so that
// the trip can be driven again exactly (the same bytes of train.dat) and watched
// again. A versioned UTF-8 text with LF line ends:
//
//   lador-kest-input-log 1
//   simulator 5e0b8d41c2a9f703          the build identity of the arithmetic
//   started 2027-01-04 08:00:00.00      DOS date and time at the cab set-up
//   task 1                              the task number as the simulator read it
//   name 46696e67...00                  the record header's name: 29 bytes, hex
//   file trz.001 <sha-256>              the files the trip was driven on, in the
//   file trsost.001 <sha-256>           order read: task, consist, profile,
//   file trprof.001 <sha-256>           power supply
//   file energ.dat <sha-256>
//   STEP MS WHAT...                     then one line per input, in the order taken
//
// STEP is the simulation step (0.1 s) at which the simulator took the input (0
// before the first step), MS the wall-clock milliseconds since the log began
// (how long a window stood open; not needed to drive the trip again). WHAT:
//   key NAME                  a key (Enter, F7, a printable character, code=N)
//   click left|right X Y      the press a control poll took, at its position
//   free-kb N|fail            the free-space answer, where it changed
//   pause                     the classroom's instructor paused the trip here; the
//                             keys taken until "resume" (at the same step) went nowhere
//   resume                    and resumed it
//   message HEX               the instructor's message box shown here: its rows in
//                             code page 866, hexadecimal, the rows joined by LF
//   fault plan|live LINE      a fault the trip took at the start of this step:
//                             from the task's plan (at step 1) or sent live (a
//                             script, the classroom); LINE as files/faultplan.h
//                             writes it
//   sample N SCRC LCRC        sample N of train.dat was written: the CRC-32 of
//                             its 42 bytes, and of the log's bytes before this line
//   unwritten N               sample N could not be written (the disk refused it)
//   unwritten header          train.dat could not be made or its header written
//   end HH:MM:SS.hh LCRC      the trip ended with its trailer at that time of day;
//   end clock LCRC            or when the clock ran out; or through a fatal error
//   end fatal LCRC
// A log without its end line is one of a trip cut short: it holds the trip up to
// its last sample line. Lines beginning with "#" say things for people only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "files/faultplan.h"
#include "files/triprecord.h"

namespace files {

constexpr const char* kInputLogName = "train.log";
constexpr const char* kInputLogMagic = "lador-kest-input-log";
constexpr int kInputLogVersion = 1;
constexpr int kNameLogged = kNameBytes - 1;   // bytes of the name field the log keeps
constexpr int kStepsPerSample = 30;           // a sample every record interval of 3 s

struct LoggedFile {
    std::string name;     // as the simulator opened it (code page 866)
    std::string sha256;   // of its bytes as read
};

struct InputLogHeader {
    std::string simulator;       // the simulator's build identity
    int16_t year = 0;
    uint8_t month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    int16_t task = 0;
    char name[kNameBytes] = {};  // the record header's name field, byte 29 zero
    std::vector<LoggedFile> files;
};

enum class InputKind { key, click, freekb, sample, unwritten, end, fault, pause, resume, message };
constexpr std::size_t kMessageLogged = 256;   // bytes of a logged message's rows at most
enum class TripClose { trailer, clock, fatal };

struct InputEvent {
    int32_t step = 0;
    int64_t ms = 0;
    InputKind kind = InputKind::key;
    int key = 0;                  // key: the readkey code
    int press = 0;                // click: +1 right, −1 left
    int x = 0, y = 0;             // click: the press position
    int32_t kb = 0;               // free-kb: KB, −1 when the query failed
    int32_t sample = 0;           // sample, unwritten: its index in train.dat (−1 the header)
    uint32_t sample_crc = 0;      // sample: CRC-32 of its bytes
    std::string text;             // message: the rows, code page 866, joined by LF
    TripClose close = TripClose::trailer;                            // end
    uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;     // end: the trailer's time
    FaultSpec fault;              // fault: what came
    uint8_t from = 0;             // fault: 0 the plan, 1 sent live
};

struct InputLog {
    InputLogHeader header;
    std::vector<InputEvent> events;   // in the order taken
    bool ended = false;               // the end line is there
    int32_t samples = 0;              // sample lines
    // The last step the log holds whole: the end's step, else that of the last
    // sample line (0 when there is none).
    int32_t laststep = 0;
    bool named = false;               // its header's start, task and name were read
};

// What is wrong with a log. cut: it stops inside a line (or inside its
// header); damaged: a line that is not of the layout, or bytes that are not
// what their check says; foreign: not an input log at all; newer: a log of a
// newer layout than this program knows.
enum class LogFault { none, missing, foreign, newer, damaged, cut };
struct LogCheck {
    LogFault fault = LogFault::none;
    int line = 0;        // 1-based line of the fault, 0 for the file as a whole
    std::string why;     // English, for the command line and the tests
    explicit operator bool() const { return fault != LogFault::none; }
};
// The word of a fault, for the journal ("cut", "damaged", …).
const char* logfaultword(LogFault f);

// The log in the bytes; on a fault, what was read before it stays in log.
LogCheck parseinputlog(std::string_view bytes, InputLog& log);
// The log of a file (dos names, matched ignoring case).
LogCheck readinputlog(const char* name, InputLog& log);

// Whether a log's header names the trip of a record's header: the same date and
// time of the set-up, task and name.
bool logoftrip(const InputLogHeader& log, const TripHeader& record);

// The log's word of a readkey code, and back (false: no key of the log).
std::string keyword(int code);
bool keyofword(std::string_view word, int& code);

// Writes a log: the header at open, then each line as it comes, flushed to the
// file at once, so that a trip cut short leaves all it took.
class InputLogWriter {
public:
    InputLogWriter() = default;
    ~InputLogWriter() { close(); }
    InputLogWriter(const InputLogWriter&) = delete;
    InputLogWriter& operator=(const InputLogWriter&) = delete;

    // Creates the file (over an old one) and writes the header; false when it
    // cannot be made.
    bool open(const char* name, const InputLogHeader& h);
    void key(int32_t step, int64_t ms, int code);
    void click(int32_t step, int64_t ms, int press, int x, int y);
    void freekb(int32_t step, int64_t ms, int32_t kb);
    void fault(int32_t step, int64_t ms, const FaultSpec& f, uint8_t from);
    void sample(int32_t step, int64_t ms, int32_t n, uint32_t sample_crc);
    void unwritten(int32_t step, int64_t ms, int32_t n);   // n −1: the header
    void pause(int32_t step, int64_t ms);
    void resume(int32_t step, int64_t ms);
    void message(int32_t step, int64_t ms, std::string_view rows);
    void end(int32_t step, int64_t ms, const InputEvent& how);
    void close();
    // A line could not be written whole (the disk is full): the log ends before it.
    bool failed() const { return failed_; }

private:
    void line(const std::string& text);
    std::FILE* file_ = nullptr;
    uint32_t crc_ = 0;
    long whole_ = 0;   // bytes of whole lines written
    bool failed_ = false;
};

}  // namespace files
