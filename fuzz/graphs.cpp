// The trip record as the graphs viewer reads and draws it: the first page, then
// the keys that page, move the marker and change the channel, whatever the
// bytes say (a coordinate going back, values beyond any band, not-a-number).
#include "files/triprecord.h"
#include "fuzz/support/harness.h"
#include "graphs/grafen.h"
#include "kit/kit.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::InFolder here;
    static const bool screen = [] {
        fuzzing::nokeys();
        startgraphics(kit::Program::grafen);
        return true;
    }();
    (void)screen;
    const std::size_t mark = dos::openfiles();
    fuzzing::put(files::kTripRecordName, data, size);
    grafen::reset();
    grafen::openrecord(files::kTripRecordName);
    grafen::drawscreen(0);
    grafen::Viewer& v = grafen::viewer;
    v.cursor = 0;
    v.channel = grafen::kController;
    grafen::showcursor(grafen::Marker::draw, v.cursor, v.channel);
    const int keys[] = {keys::kRight, keys::kCtrlRight, keys::kUp,   keys::kRight, keys::kPgDn, keys::kUp,
                        keys::kCtrlRight, keys::kUp,    keys::kLeft, keys::kPgDn,  keys::kUp,   keys::kDown,
                        keys::kCtrlLeft,  keys::kHome,  keys::kRight};
    for (int k : keys) {
        grafen::showcursor(grafen::Marker::erase, v.cursor, v.channel);
        fuzzing::require(grafen::onkey(k), "only Esc leaves");
        grafen::showcursor(grafen::Marker::draw, v.cursor, v.channel);
        fuzzing::require(v.cursor >= v.first && (v.last < v.first || v.cursor <= v.last),
                         "the marker stays on the page");
    }
    grafen::reset();
    fuzzing::nofilesleft(mark);
    return 0;
}
