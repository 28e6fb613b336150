// A file read whole, and saved whole or not at all. Reading: every byte, or for
// a DOS text file the bytes before its first Ctrl-Z (as DOS's text mode gave
// them); what the input log's reader, the keeping of trips and the editor read
// files with. Saving: the new bytes go to a temporary file in the same folder,
// which is written through to the disk and then renamed into the file's place;
// a failure on the way (disk full, no permission) leaves the old file as it was
// and the temporary file removed.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// What a whole read keeps: every byte, or a text file's up to its Ctrl-Z.
enum class Whole { bytes, text };
// The rest of an open file; nothing when reading failed.
std::optional<std::string> readwhole(std::FILE* f, Whole whole = Whole::bytes);
// The file of a DOS name (matched ignoring case, through the platform's file
// opening); nothing when it cannot be opened or read to its end.
std::optional<std::string> readwhole(const char* name, Whole whole = Whole::bytes);

// Gives "" when saved, else why not, in code page 866 (the file's name and the reason).
std::string savefile(const char* name, std::string_view bytes);

}  // namespace files
