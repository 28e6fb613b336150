// Printing a whole document on the host: one job to the print spooler through
// its lp command (started without a shell; the text as UTF-8 with CR LF line
// ends), and a kept copy appended to printer.txt in the working folder (UTF-8,
// a form feed between two documents), so that nothing printed is lost where
// there is no printer.
#pragma once

#include <string>
#include <string_view>

namespace spool {

enum class Outcome {
    printed,  // the spooler took the job
    kept,     // it did not, but the kept copy holds the document
    lost,     // neither
};

struct Answer {
    Outcome outcome = Outcome::printed;
    bool nospooler = false;  // the spooler's command is not on this machine
    std::string reason;      // when it was not printed: the spooler's own words (UTF-8, one line)
};

constexpr const char* kKeptCopy = "printer.txt";
constexpr const char* kCommand = "lp";
constexpr int kAnswerSeconds = 30;  // a spooler silent for this long has refused the job

// The document (code page 866, lines ended by LF and CR in any order) as the
// spooler gets it: UTF-8, each line ended by CR LF.
std::string jobtext(std::string_view document);
// As the kept copy holds it: UTF-8, each line ended by LF.
std::string copytext(std::string_view document);

// Appends the document to the kept copy (after a form feed when the copy holds
// one already), then gives it to the spooler's command
// (looked up on PATH; the destination is the spooler's: LPDEST, PRINTER or its
// default) as one job with the title (UTF-8).
Answer submit(std::string_view document, const std::string& title, const char* keptcopy = kKeptCopy,
              const char* command = kCommand);

}  // namespace spool
