// menupics OUTDIR: draws the menu's title picture lador1.pcc (the title over the
// top of the screen) with the graphics library and writes it as a PCX clip.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/pcx.h"
#include "platform/vram.h"

namespace menupics {

// ---------------------------------------------------------------- helpers

void fill(int x1, int y1, int x2, int y2, int colour) {
    setfillstyle(SOLID_FILL, colour);
    bar(x1, y1, x2, y2);
}

void pen(int colour) { setcolor(colour); }

void polygon(std::initializer_list<int> xy, int fillcolour, int outline) {
    setfillstyle(SOLID_FILL, fillcolour);
    setcolor(outline);
    fillpoly(static_cast<int>(xy.size() / 2), xy.begin());
}

// Two colours in a checkerboard: the EGA's way to a colour between them.
void dither(int x1, int y1, int x2, int y2, int a, int b) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) putpixel(x, y, (x + y) % 2 ? b : a);
}

// Sparse dots of one colour over what is there: every n-th pixel of a row.
void sprinkle(int x1, int y1, int x2, int y2, int colour, int n) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1 + (y * 3) % n; x <= x2; x += n) putpixel(x, y, colour);
}

// A text drawn several times side by side: strokes 2..3 pixels thick.
void boldtext(int x, int y, const char* s, int colour, int dx, int dy) {
    setcolor(colour);
    for (int j = 0; j <= dy; ++j)
        for (int i = 0; i <= dx; ++i) outtextxy(x + i, y + j, s);
}

// The same pseudo-random sequence on every run.
uint32_t seed = 12345;
int randomto(int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
}

bool save(const std::string& path, int width, int height) {
    pcx::Picture pic;
    pic.width = width;
    pic.height = height;
    pic.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pic.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(vram::getpixel(0, x, y));
    return pcx::write(path.c_str(), pic);
}

// ------------------------------------------------------------ title picture
// 640 x 130: an evening sky with the system's name, the catenary across the
// picture and a two-section freight locomotive under it, one pantograph raised.

constexpr int kTitleW = 640, kTitleH = 130;
constexpr int kWire = 58;        // contact wire
constexpr int kMessenger = 47;   // messenger wire at the masts
constexpr int kSag = 6;          // its sag in mid-span
constexpr int kRoof = 76;        // top of the locomotive body
constexpr int kBodyBottom = 102;
constexpr int kRail = 116;       // top of the rail head
constexpr int kMasts[] = {-104, 140, 384, 628};

int messengerat(int x) {
    for (int m = 0; m + 1 < static_cast<int>(std::size(kMasts)); ++m) {
        if (x < kMasts[m] || x > kMasts[m + 1]) continue;
        double t = static_cast<double>(x - kMasts[m]) / (kMasts[m + 1] - kMasts[m]);
        double u = 2 * t - 1;
        return kMessenger + static_cast<int>(std::lround(kSag * (1 - u * u)));
    }
    return kMessenger;
}

void sky() {
    fill(0, 0, kTitleW - 1, kTitleH - 1, BLUE);
    sprinkle(0, 78, kTitleW - 1, 89, LIGHTBLUE, 4);
    dither(0, 90, kTitleW - 1, 104, BLUE, LIGHTBLUE);
    fill(0, 100, kTitleW - 1, 106, LIGHTBLUE);
    sprinkle(0, 100, kTitleW - 1, 106, LIGHTCYAN, 5);
    for (int i = 0; i < 70; ++i) {
        int x = randomto(kTitleW), y = randomto(70);
        putpixel(x, y, i % 7 == 0 ? WHITE : i % 3 == 0 ? LIGHTCYAN : LIGHTGRAY);
    }
    // A crescent moon over the line ahead.
    setfillstyle(SOLID_FILL, YELLOW);
    setcolor(YELLOW);
    fillellipse(584, 20, 9, 8);
    setfillstyle(SOLID_FILL, BLUE);
    setcolor(BLUE);
    fillellipse(588, 17, 8, 7);
}

void land() {
    // Far hills, then the embankment with its ballast, sleepers and rail.
    polygon({0, 108, 0, 97, 40, 93, 95, 98, 150, 90, 210, 96, 260, 94, 300, 99, 360, 92, 430, 97, 500, 91,
             560, 96, 600, 93, 639, 97, 639, 108},
            BLACK, BLACK);
    fill(0, 108, kTitleW - 1, kTitleH - 1, BLACK);
    dither(0, 118, kTitleW - 1, 123, DARKGRAY, BLACK);
    fill(0, 124, kTitleW - 1, kTitleH - 1, BROWN);
    dither(0, 127, kTitleW - 1, kTitleH - 1, BROWN, BLACK);
    for (int x = 2; x < kTitleW; x += 12) fill(x, 118, x + 6, 120, BROWN);
    fill(0, kRail, kTitleW - 1, kRail, WHITE);
    fill(0, kRail + 1, kTitleW - 1, kRail + 1, LIGHTGRAY);
}

void mast(int x) {
    // A lattice steel mast behind the track, with the cantilever and insulators.
    pen(DARKGRAY);
    line(x - 2, kRail, x - 2, kMessenger - 4);
    line(x + 2, kRail, x + 2, kMessenger - 4);
    for (int y = kRail; y > kMessenger; y -= 6) {
        line(x - 2, y, x + 2, y - 3);
        line(x + 2, y - 3, x - 2, y - 6);
    }
    pen(LIGHTGRAY);
    line(x - 3, kMessenger - 5, x + 3, kMessenger - 5);
    line(x, kMessenger - 4, x, kMessenger);
    line(x + 2, kWire - 4, x + 2, kWire);
    pen(BROWN);
    line(x - 1, kMessenger - 3, x + 1, kMessenger - 3);
    line(x + 1, kWire - 6, x + 3, kWire - 6);
}

void catenary() {
    for (int x : kMasts) mast(x);
    pen(LIGHTGRAY);
    for (int x = 0; x + 1 < kTitleW; ++x) line(x, messengerat(x), x + 1, messengerat(x + 1));
    pen(CYAN);
    for (int m = 0; m + 1 < static_cast<int>(std::size(kMasts)); ++m)
        for (int k = 1; k < 8; ++k) {
            int x = kMasts[m] + (kMasts[m + 1] - kMasts[m]) * k / 8;
            if (x >= 0 && x < kTitleW) line(x, messengerat(x) + 1, x, kWire - 1);
        }
    pen(WHITE);
    line(0, kWire, kTitleW - 1, kWire);
}

// A diamond pantograph on the roof at x: its two frames, the head and the base.
void pantograph(int x, bool raised) {
    int top = raised ? kWire + 1 : kRoof - 7;
    int mid = raised ? (top + kRoof - 3) / 2 : kRoof - 5;
    int half = raised ? 10 : 15;
    // The far frame a little behind the near one.
    for (auto [d, colour] : {std::pair{2, DARKGRAY}, std::pair{0, LIGHTGRAY}}) {
        pen(colour);
        line(x + d - 7, kRoof - 3, x - half + d, mid);
        line(x - half + d, mid, x + d, top + 1);
        line(x + d, top + 1, x + half + d, mid);
        line(x + half + d, mid, x + d + 7, kRoof - 3);
    }
    pen(WHITE);
    line(x - 9, top, x + 9, top);
    putpixel(x - 10, top + 1, WHITE);
    putpixel(x + 10, top + 1, WHITE);
    pen(DARKGRAY);
    line(x - 8, kRoof - 2, x + 8, kRoof - 2);
    pen(BROWN);
    line(x - 6, kRoof - 1, x - 6, kRoof - 2);
    line(x + 6, kRoof - 1, x + 6, kRoof - 2);
    if (raised) {
        // The arc at the contact.
        putpixel(x, kWire - 1, WHITE);
        putpixel(x - 1, kWire - 2, LIGHTCYAN);
        putpixel(x + 1, kWire - 2, LIGHTCYAN);
        putpixel(x + 2, kWire - 3, YELLOW);
        putpixel(x - 2, kWire - 3, YELLOW);
        putpixel(x, kWire - 3, LIGHTCYAN);
    }
}

void bogie(int c) {
    fill(c - 19, kBodyBottom + 3, c + 19, kBodyBottom + 8, BLACK);
    pen(DARKGRAY);
    rectangle(c - 19, kBodyBottom + 3, c + 19, kBodyBottom + 8);
    for (int w : {c - 11, c + 11}) {
        setfillstyle(SOLID_FILL, BLACK);
        setcolor(LIGHTGRAY);
        fillellipse(w, kRail - 6, 6, 6);
        putpixel(w, kRail - 6, LIGHTGRAY);
        pen(DARKGRAY);
        line(w - 3, kRail - 6, w + 3, kRail - 6);
    }
    pen(LIGHTGRAY);
    // Springs over the axle boxes.
    for (int s : {c - 11, c + 11}) line(s - 2, kBodyBottom + 1, s + 2, kBodyBottom + 3);
    line(c - 19, kBodyBottom + 8, c + 19, kBodyBottom + 8);
}

// One section from x0 to x1; the cab at the end `cableft` says.
void section(int x0, int x1, bool cableft) {
    const int nose = cableft ? x0 : x1, tail = cableft ? x1 : x0;
    const int d = cableft ? 1 : -1;  // from the cab end inwards
    const int lo = std::min(x0, x1), hi = std::max(x0, x1);
    // Body with a sloped cab front and the roof over it.
    polygon({nose, kBodyBottom, nose, kRoof + 12, nose + 4 * d, kRoof + 4, nose + 11 * d, kRoof, tail, kRoof, tail,
             kBodyBottom},
            GREEN, LIGHTGREEN);
    fill(std::min(nose + 11 * d, tail) + (cableft ? 0 : 1), kRoof - 2, std::max(nose + 11 * d, tail) - (cableft ? 1 : 0),
         kRoof - 1, LIGHTGRAY);
    pen(BLACK);
    line(lo + 1, kBodyBottom - 4, hi - 1, kBodyBottom - 4);
    // The stripe along the body.
    fill(lo + 1, kRoof + 16, hi - 1, kRoof + 17, LIGHTRED);
    // The windscreen on the slope, the cab's side window and door.
    polygon({nose + 1 * d, kRoof + 11, nose + 4 * d, kRoof + 5, nose + 10 * d, kRoof + 2, nose + 10 * d, kRoof + 11},
            LIGHTCYAN, BLACK);
    const int wx = nose + 13 * d;
    fill(std::min(wx, wx + 9 * d), kRoof + 4, std::max(wx, wx + 9 * d), kRoof + 11, LIGHTCYAN);
    pen(BLACK);
    rectangle(std::min(wx, wx + 9 * d), kRoof + 4, std::max(wx, wx + 9 * d), kRoof + 11);
    const int door = nose + 26 * d;
    pen(LIGHTGREEN);
    rectangle(std::min(door, door + 8 * d), kRoof + 3, std::max(door, door + 8 * d), kBodyBottom - 5);
    putpixel(door + 6 * d, kRoof + 14, YELLOW);
    // The machine room: two long louvre grilles and small windows over them.
    const int a = nose + 40 * d, b = tail - 6 * d;
    const int gl = std::min(a, b), gr = std::max(a, b), gm = (gl + gr) / 2;
    for (auto [l, r] : {std::pair{gl, gm - 3}, std::pair{gm + 3, gr}}) {
        fill(l, kRoof + 8, r, kRoof + 14, DARKGRAY);
        pen(BLACK);
        for (int y = kRoof + 9; y <= kRoof + 13; y += 2) line(l + 1, y, r - 1, y);
        pen(LIGHTGREEN);
        rectangle(l - 1, kRoof + 7, r + 1, kRoof + 15);
        for (int x = l + 6; x + 4 <= r; x += 22) fill(x, kRoof + 3, x + 4, kRoof + 5, LIGHTCYAN);
    }
    // Roof equipment: insulators and the high-voltage bus.
    pen(LIGHTGRAY);
    line(lo + 20, kRoof - 5, hi - 20, kRoof - 5);
    for (int x = lo + 24; x < hi - 20; x += 30) {
        pen(BROWN);
        line(x, kRoof - 4, x, kRoof - 3);
        fill(x + 8, kRoof - 5, x + 16, kRoof - 3, DARKGRAY);
    }
    // Underframe, equipment boxes and bogies.
    fill(lo, kBodyBottom, hi, kBodyBottom + 2, BLACK);
    pen(DARKGRAY);
    line(lo, kBodyBottom + 2, hi, kBodyBottom + 2);
    const int len = hi - lo;
    const int c1 = nose + d * len * 21 / 100, c2 = nose + d * len * 79 / 100;
    fill(std::min(c1, c2) + 24, kBodyBottom + 3, std::max(c1, c2) - 24, kBodyBottom + 8, DARKGRAY);
    pen(BLACK);
    for (int x = std::min(c1, c2) + 30; x < std::max(c1, c2) - 24; x += 12) line(x, kBodyBottom + 4, x, kBodyBottom + 7);
    bogie(c1);
    bogie(c2);
    // The buffer beam with its buffers and the snow plough at the cab end.
    fill(std::min(nose, nose + 8 * d), kBodyBottom, std::max(nose, nose + 8 * d), kBodyBottom + 3, BLACK);
    fill(std::min(nose, nose - 3 * d), kBodyBottom + 1, std::max(nose, nose - 3 * d), kBodyBottom + 2, LIGHTGRAY);
    polygon({nose - 1 * d, kBodyBottom + 4, nose + 9 * d, kBodyBottom + 4, nose + 5 * d, kRail - 2, nose - 3 * d,
             kRail - 2},
            DARKGRAY, BLACK);
    // Buffer lamps: white ahead, red behind.
    const int lamp = cableft ? RED : WHITE;
    fill(nose + (cableft ? 1 : -2), kBodyBottom - 9, nose + (cableft ? 2 : -1), kBodyBottom - 8, lamp);
}

void locomotive() {
    section(332, 476, true);
    section(482, 626, false);
    // The gangway between the sections.
    fill(477, kRoof + 3, 481, kBodyBottom - 1, DARKGRAY);
    pen(BLACK);
    for (int y = kRoof + 4; y < kBodyBottom; y += 3) line(477, y, 481, y);
    fill(476, kBodyBottom - 3, 482, kBodyBottom - 2, BLACK);
    pantograph(360, true);
    pantograph(600, false);
    // The headlight over the windscreen and its beam ahead.
    setfillstyle(SOLID_FILL, YELLOW);
    setcolor(WHITE);
    fillellipse(619, kRoof + 1, 2, 1);
    for (int x = 628; x < kTitleW; ++x)
        for (int y = kRoof + 1 - (x - 626) / 3; y <= kRoof + 1 + (x - 626) / 3; ++y)
            if ((x + y) % 2 == 0) putpixel(x, y, YELLOW);
}

void title() {
    const char* name = "ЛАДОР КЕСТ"_cp;
    const char* line2 = "ТРЕНАЖЕР ДЛЯ ОБУЧЕНИЯ МАШИНИСТОВ"_cp;
    settextstyle(SMALL_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(9, 2, 9, 2);  // capitals 27 pixels high
    int x = 16, y = 3;
    // Shadow, red edge, then the yellow letters.
    boldtext(x + 3, y + 3, name, BLACK, 2, 1);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) boldtext(x + dx, y + dy, name, RED, 2, 1);
    boldtext(x, y, name, YELLOW, 2, 1);
    int w = textwidth(name) + 2;
    setusercharsize(4, 3, 4, 3);  // capitals 8 pixels high
    int w2 = textwidth(line2);
    int x2 = x + (w - w2) / 2;
    boldtext(x2 + 1, 36, line2, BLACK, 1, 0);
    boldtext(x2, 35, line2, LIGHTCYAN, 1, 0);
}

void titlepicture() {
    setviewport(0, 0, kTitleW - 1, kTitleH - 1, 1);
    sky();
    land();
    catenary();
    locomotive();
    title();
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
}

}  // namespace menupics

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: menupics OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    headless::configure({});
    backend::install(&headless::instance());
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        std::fprintf(stderr, "menupics: the graphics library did not start\n");
        return 1;
    }
    cleardevice();
    menupics::titlepicture();
    if (!menupics::save(dir + "/lador1.pcc", menupics::kTitleW, menupics::kTitleH)) {
        std::fprintf(stderr, "menupics: cannot write %s/lador1.pcc\n", dir.c_str());
        return 1;
    }
    closegraph();
    return 0;
}
