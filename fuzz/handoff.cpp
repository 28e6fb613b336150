// The hand-off files from the menu to the simulator: nzad.mis as the simulator
// reads the task number, name.mis as the menu reads it back into its name field
// and as the simulator copies it into the trip record's header.
#include <cstring>

#include "files/handoff.h"
#include "fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::InFolder here;
    const std::size_t mark = dos::openfiles();
    fuzzing::put(files::kTaskNumberName, data, size);
    fuzzing::put(files::kDriverName, data, size);

    int16_t number = 0;
    fuzzing::require(files::readtasknumber(number), "nzad.mis opens");

    char text[files::kNameRecordBytes];
    files::readnametext(text);
    fuzzing::require(text[files::kNameRecordBytes - 1] == 0, "the name field ends within its buffer");

    // The header's field: the file's first 29 bytes as they are, zeros after.
    char field[files::kNameRecordBytes];
    files::readnamerecord(field);
    char expected[files::kNameRecordBytes] = {};
    std::memcpy(expected, data, std::min<std::size_t>(size, files::kNameRecordBytes - 1));
    fuzzing::require(std::memcmp(field, expected, sizeof field) == 0, "the header's name field is the file's bytes");
    fuzzing::nofilesleft(mark);
    return 0;
}
