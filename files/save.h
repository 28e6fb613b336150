// Saving a file whole or not at all: the new bytes go to a temporary file in the
// same folder, which is written through to the disk and then renamed into the
// file's place. A failure on the way (disk full, no permission) leaves the old
// file as it was and the temporary file removed.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Gives "" when saved, else why not, in code page 866 (the file's name and the reason).
std::string savefile(const char* name, std::string_view bytes);

}  // namespace files
