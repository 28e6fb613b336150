// The editor's text forms as `base import` reads them: a profile, a consist and
// a task from any UTF-8 text. Whatever a text gives, the text written of it
// reads back to the same record (the forms are lossless), a task's file reads
// back as its lines, and nothing reads outside a table.
#include <memory>
#include <string>

#include "files/consisttext.h"
#include "files/profiletext.h"
#include "files/tasktext.h"
#include "fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto p = std::make_unique<files::Profile>();
    if (!files::profilefromtext(text, *p)) {
        auto again = std::make_unique<files::Profile>();
        fuzzing::require(!files::profilefromtext(files::profiletext(*p), *again), "a profile's own text reads");
        fuzzing::require(files::profilebytes(*again) == files::profilebytes(*p), "a profile's text is lossless");
    }

    files::Consist c;
    if (!files::consistfromtext(text, c)) {
        files::Consist again;
        fuzzing::require(!files::consistfromtext(files::consisttext(c), again), "a consist's own text reads");
        fuzzing::require(files::consistbytes(again) == files::consistbytes(c), "a consist's text is lossless");
    }

    files::TaskLines t;
    if (!files::taskfromtext(text, t)) {
        files::TaskLines again;
        fuzzing::require(!files::taskfromtext(files::tasktext(t), again), "a task's own text reads");
        fuzzing::require(files::taskbytes(again) == files::taskbytes(t), "a task's text is lossless");
        // The file written reads back as the same lines (a code 10 would split one).
        files::TaskLines file;
        fuzzing::require(files::tasklines(files::taskbytes(t), file) && files::taskbytes(file) == files::taskbytes(t) &&
                             file.text == t.text && file.data == t.data,
                         "a task's file reads back as its lines");
    }
    return 0;
}
