// The graphs viewer grafen: opens the trip record, draws the first page with the
// marker on its first sample, and acts on the keys until Esc; F6 opens the
// replay at the marker.
#include <string>

#include "files/inputlog.h"
#include "files/journalname.h"
#include "graphs/grafen.h"
#include "graphs/texts.h"
#include "kit/kit.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/programs.h"

namespace grafen {

Viewer viewer;

void reset() {
    closerecord();
    viewer = Viewer{};
}

namespace {

// Said in the middle of the plot when the record holds no sample.
constexpr int kNoTripX = (kPlotLeft + kPlotRight) / 2, kNoTripY = 160;

void saynotrip() {
    settextjustify(CENTER_TEXT, TOP_TEXT);
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    setcolor(YELLOW);
    outtextxy(kNoTripX, kNoTripY, texts::kNoTrip);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
}

bool exists(int32_t n) {
    Sample s;
    return readsample(s, n) > 0;
}

}  // namespace

void drawscreen(int32_t n) {
    cleardevice();
    drawaxes();
    viewer.first = n;
    viewer.last = graphpage(n);
    if (viewer.last < viewer.first) saynotrip();
}

std::string replaycommand() {
    const Viewer& v = viewer;
    if (!v.whole_header) return "";
    const std::string log = files::keptlogname(v.name);
    files::InputLog l;
    const files::LogCheck c = files::readinputlog(log.c_str(), l);
    // A spoilt log of this trip is the replay's to explain; one of another
    // trip, or one that names none, is no log of this record.
    if (c.fault == files::LogFault::missing || !l.named || !files::logoftrip(l.header, v.header)) return "";
    return "vodim --replay " + log + " --at " + std::to_string(files::kStepsPerSample * (int64_t{v.cursor} + 1));
}

void replayatmarker() {
    const std::string command = replaycommand();
    if (command.empty()) {
        keyline(texts::kNoLogLine);
        viewer.saying = true;
        return;
    }
    dos::system(command.c_str());
    // The cab had the screen: the page is drawn again, the marker where it was.
    setgraphmode(getgraphmode());
    drawscreen(viewer.first);
}

bool onkey(int key) {
    Viewer& v = viewer;
    if (v.saying) {
        keyline();
        v.saying = false;
    }
    switch (key) {
        case keys::kEsc:
            closerecord();
            closegraph();
            return false;
        case keys::kHome: {
            // The page from sample 1, as it always was; with fewer than two
            // samples, from sample 0 (sample 1 may lie past the end of the data).
            const int32_t from = exists(0) && exists(1) ? 1 : 0;
            drawscreen(from);
            v.cursor = from;
            break;
        }
        case keys::kPgDn: {
            // The next page starts at this page's last sample. A page without a
            // sample has no next one; a page holding one sample while more follow
            // (the next lies over 5000 m on) would lead to itself: it moves on.
            int32_t from = v.last < v.first ? v.first : v.last;
            if (v.last == v.first && exists(v.last + 1)) from = v.last + 1;
            drawscreen(from);
            v.cursor = from;
            break;
        }
        case keys::kLeft:
            if (v.cursor > v.first) --v.cursor;
            break;
        case keys::kRight:
            if (v.cursor < v.last) ++v.cursor;
            break;
        case keys::kCtrlLeft:
            if (v.first + 10 < v.cursor) v.cursor -= 10;
            break;
        case keys::kCtrlRight:
            if (v.last - 15 > v.cursor) v.cursor += 10;
            break;
        case keys::kUp: v.channel = v.channel == kChannels ? 1 : v.channel + 1; break;
        case keys::kDown: v.channel = v.channel == 1 ? kChannels : v.channel - 1; break;
        case keys::kF6: replayatmarker(); break;
        default: break;
    }
    return true;
}

int grafen_main(int argc, char** argv) {
    reset();
    // A kept trip may be named on the command line (a host name, in UTF-8).
    const std::string name = argc > 1 ? cp866::fromutf8(argv[1]) : std::string(kRecordName);
    openrecord(name.c_str());
    startgraphics(kit::Program::grafen);
    drawscreen(0);
    viewer.cursor = 0;
    viewer.channel = kController;
    showcursor(Marker::draw, viewer.cursor, viewer.channel);
    while (true) {
        const int key = readkey();
        showcursor(Marker::erase, viewer.cursor, viewer.channel);
        if (!onkey(key)) return 0;
        showcursor(Marker::draw, viewer.cursor, viewer.channel);
    }
}

}  // namespace grafen
