// The DOS services the programs use: files with DOS names, the clock and date,
// pauses, free disk space, the speaker, the printer stream, the command
// interpreter and the one way a program ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spool.h"

namespace dos {

// ---- Files -------------------------------------------------------------------
// DOS names are not case sensitive: an existing file whose name matches ignoring
// case is the one opened ("Train.dat" opens "train.dat"); a new file is created
// with the name as written. Modes as the C library's; a mode without "b" is text:
// reading it, CR LF is one line end and the CR is no character of the line.
// "wbx" creates a new file and fails where one of that name exists already.
std::FILE* fopen(const char* name, const char* mode);
int fclose(std::FILE* f);
// The files a program opened and has not closed; DOS closed them when the program
// ended, and so does its entry (platform/entry.h) from the mark taken at its start.
std::size_t openfiles();
void closefilesfrom(std::size_t mark);
// The files from the mark on are the running program's own (its entry sets it):
// fclose closes none of a program that started this one. A record that still
// names a file of an earlier program names one closed when that program ended,
// and the C library may have given its place to a file of the program that
// started this one. The mark before is given back.
std::size_t ownfilesfrom(std::size_t mark);
// A line read of at most n − 1 characters, as DOS's text mode gave it.
char* fgets(char* buf, int n, std::FILE* f);
// Whether the file exists (mode 0), like the C library's access; 0 when it does.
int access(const char* name, int mode);
// Deletes a file (never a folder); no error when it does not exist. 0 on success.
int remove(const char* name);
// Renames a file, replacing an existing file of the new name (matched ignoring
// case) in one step. 0 on success, else -1 with errno set.
int rename(const char* from, const char* to);
// Writes what the stream holds through to the disk, as DOS's commit did. 0 on success.
int commit(std::FILE* f);
// Renames a file only where no file of the new name (matched ignoring case)
// exists: -1 then, and the file keeps its old name. 0 on success.
int renamenew(const char* from, const char* to);
// Makes a folder; 0 when it is made or was there already.
int mkdir(const char* name);
// The names of the files (not the folders) in a folder, sorted; empty when it
// cannot be read.
std::vector<std::string> listfiles(const char* folder);
// The host path of a DOS name: the existing file matching ignoring case, or the
// name as written.
const char* hostname(const char* name);

// ---- Clock -------------------------------------------------------------------
struct time {
    unsigned char ti_min, ti_hour, ti_hund, ti_sec;
};
struct date {
    int da_year;
    char da_day, da_mon;
};
void gettime(time* t);
void getdate(date* d);
// Seconds since 1 January 1970 of the DOS clock (whole seconds).
long seconds();
// Milliseconds of the program's own clock (steady; the runner's under the headless
// runner): how long something took, never a time of day.
uint64_t clockms();
void delay(unsigned ms);

// ---- Disk --------------------------------------------------------------------
struct dfree {
    unsigned df_avail, df_total, df_bsec, df_sclus;
};
int getdisk();
// Free space of drive (0 = current, 1 = A, ...). A failed query sets df_sclus to
// 0xFFFF.
void getdfree(unsigned char drive, dfree* d);

// ---- Speaker -----------------------------------------------------------------
void sound(unsigned hz);
void nosound();

// ---- Printer -----------------------------------------------------------------
// The standard printer stream: bytes as printed (code page 866).
void printer(const char* bytes);
int printerf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A whole document (code page 866, as it would go to the printer stream) handed
// to the printer as one job; the title (UTF-8) names the job in the host's
// queue. The answer tells whether it was printed, only kept in printer.txt, or
// neither (platform/spool.h).
spool::Answer printjob(std::string_view document, const std::string& title);

// ---- Command interpreter -----------------------------------------------------
// Starts a command line and waits for it. "vodim.exe", "itogan" and "grafen"
// are this system's programs beside the running one (a ".exe" ending is dropped);
// "base" is looked up beside it first, then on PATH. No shell is involved.
// Returns the program's exit code, or -1 when it could not be started.
int system(const char* commandline);

// ---- Ending ------------------------------------------------------------------
// Ends the program with the exit code. Under the test harness and the headless
// runner this unwinds to the program's entry as a ProgramEnd.
[[noreturn]] void exit(int code);

struct ProgramEnd : std::exception {
    int code;
    explicit ProgramEnd(int c) : code(c) {}
    const char* what() const noexcept override { return "program end"; }
};

}  // namespace dos
