// The trip analysis itogan: reads the last trip's record and the line's signals
// and limits, computes the ten results on the analysis screen, then shows the
// short report (PgDn: the page of the faults the trip met, the page of its
// task's pass marks) until Esc, printing the full report on F3.
#include <memory>
#include <new>
#include <vector>

#include "analysis/screens.h"
#include "analysis/texts.h"
#include "kit/kit.h"
#include "platform/conio.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/programs.h"
#include "results/pass.h"
#include "results/results.h"

namespace itogan {

namespace {

// A message centred on the cursor's row, a key, and the end with exit code 255.
[[noreturn]] void profilefailure(const char* message, int row) {
    if (row > 0) gotoxy(1, row);
    centreline(message, false);
    readkey();
    dos::exit(255);
}

}  // namespace

// itogan [RECORD]: the record is train.dat unless another (a kept trip) is named.
int itogan_main(int argc, char** argv) {
    if (!display::settext()) return 1;
    const char* name = argc > 1 ? argv[1] : files::kTripRecordName;
    clrscr();
    _setcursortype(_NOCURSOR);

    std::FILE* record = dos::fopen(name, "rb");
    if (!record) {
        clrscr();
        cputs(texts::kNoRecord);
        readkey();
        return 0;
    }
    // A record shorter than its header is incomplete like one cut further on.
    files::TripHeader header;
    const bool hasheader = files::readheader(record, header);

    std::unique_ptr<files::Profile> line(new (std::nothrow) files::Profile);
    if (!line) profilefailure(texts::kNoLimitMemory, 10);
    if (files::Fault fault = results::readline(*line)) profilefailure(fault.message, 0);

    analysisscreen();
    results::TripResults trip;
    const bool complete = hasheader && results::analysetrip(record, header, *line, trip, showcount) == 0;
    dos::fclose(record);
    if (!complete) {
        incompletescreen();
        return 0;
    }

    // The short report, then, PgDn after PgDn, the page of the faults the trip
    // met and the page of its task's pass marks.
    const results::PassMark pass = results::judgetrip(trip);
    enum Page { kShort, kFaults, kPass };
    std::vector<Page> pages{kShort};
    if (trip.hadfaults()) pages.push_back(kFaults);
    if (pass.marked) pages.push_back(kPass);
    std::size_t page = 0;
    auto show = [&] {
        switch (pages[page]) {
            case kShort: shortreport(trip, pass); break;
            case kFaults: faultpage(trip, line.get(), pass); break;
            case kPass: passpage(trip, pass); break;
        }
    };
    show();
    for (;;) {
        const int key = readkey();
        if (key == keys::kF3) {
            printreport(trip, line.get(), pass);
            show();
        } else if (key == keys::kEsc) {
            break;
        } else if (key == keys::kPgDn && page + 1 < pages.size()) {
            ++page;
            show();
        } else if (key == keys::kPgUp && page > 0) {
            --page;
            show();
        }
    }
    return 0;
}

}  // namespace itogan
