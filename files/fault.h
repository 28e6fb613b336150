// What a reader or a check of a shared file found wrong. The readers never end
// the program: each program reacts in its own way (the simulator through its
// fatal error with the message, the editor naming the row, the analysis with its
// own screens).
#pragma once

namespace files {

struct Fault {
    int code = 0;               // 0: nothing wrong; else the file's own code (see its header)
    const char* message = "";   // code page 866, the text the simulator shows for it
    int row = -1;               // 0-based row of the table concerned; −1: the file as a whole
    explicit operator bool() const { return code != 0; }
};

}  // namespace files
