// menupics OUTDIR: draws the menu's two pictures with the graphics library and
// writes them as PCX clips: lador1.pcc (the title over the top of the screen) and
// lador.pcc (a reduced cab screen during a trip, beside the mode menu).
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

// -------------------------------------------------------------- cab picture
// 330 x 190: the cab screen of a trip (640 x 350) drawn at a reduced scale; the
// coordinates below are those of the full screen.

constexpr int kCabW = 330, kCabH = 190;
constexpr double kScaleX = 330.0 / 640, kScaleY = 190.0 / 350;

int X(double x) { return static_cast<int>(std::lround(x * kScaleX)); }
int Y(double y) { return static_cast<int>(std::lround(y * kScaleY)); }

void cfill(double x1, double y1, double x2, double y2, int colour) { fill(X(x1), Y(y1), X(x2), Y(y2), colour); }
void cline(double x1, double y1, double x2, double y2) { line(X(x1), Y(y1), X(x2), Y(y2)); }

// Digits in a 3x5 pixel face: the readouts' values at the reduced size.
const char* const kDigits[] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                               "101101111001001", "111100111001111", "111100111101111", "111001001010010",
                               "111101111101111", "111101111001111"};

void digits(int x, int y, const char* s, int colour) {
    for (; *s; ++s) {
        if (*s >= '0' && *s <= '9') {
            const char* g = kDigits[*s - '0'];
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 3; ++c)
                    if (g[r * 3 + c] == '1') putpixel(x + c, y + r, colour);
            x += 4;
        } else if (*s == '.') {
            putpixel(x, y + 4, colour);
            x += 2;
        } else if (*s == ':') {
            putpixel(x, y + 1, colour);
            putpixel(x, y + 3, colour);
            x += 2;
        } else if (*s == '+') {
            for (int c = 0; c < 3; ++c) putpixel(x + c, y + 2, colour);
            putpixel(x + 1, y + 1, colour);
            putpixel(x + 1, y + 3, colour);
            x += 4;
        } else {
            x += 4;
        }
    }
}

// The profile and the train on it, with the line's marks below.
void trackstrip() {
    cfill(0, 0, 639, 149, BLACK);
    // The profile's break points: the train on a rise, a level stretch, a fall.
    const int px[] = {0, 120, 260, 330, 470, 560, 639};
    const int py[] = {70, 62, 40, 40, 52, 74, 80};
    pen(GREEN);
    for (int i = 0; i + 1 < 7; ++i) cline(px[i], py[i], px[i + 1], py[i + 1]);
    // The train band: 10 rows above the profile from column 0 to the head at 180.
    for (int x = 0; x <= 180; x += 2) {
        double yy = x <= 120 ? 70 - 8.0 * x / 120 : 62 - 22.0 * (x - 120) / 140;
        cline(x, yy, x, yy - 10);
    }
    pen(YELLOW);
    cline(180, 40 + 22.0 * 80 / 140 - 12, 180, 40 + 22.0 * 80 / 140 + 2);
    pen(LIGHTRED);
    cline(181, 40 + 22.0 * 80 / 140 - 12, 181, 40 + 22.0 * 80 / 140 + 2);
    // Gradient labels over the break points.
    pen(YELLOW);
    for (int i = 1; i < 6; ++i) cline(px[i] + 20, 3, px[i] + 44, 3);
    // Curves: the base line with its steps.
    pen(DARKGRAY);
    cline(0, 100, 210, 100);
    cline(210, 95, 330, 95);
    cline(330, 100, 420, 100);
    cline(420, 105, 520, 105);
    cline(520, 100, 639, 100);
    cline(210, 95, 210, 100);
    cline(330, 95, 330, 100);
    cline(420, 100, 420, 105);
    cline(520, 100, 520, 105);
    // Signals ahead.
    const int sig[] = {240, 410, 590};
    const int aspect[] = {GREEN, YELLOW, GREEN};
    for (int i = 0; i < 3; ++i) {
        pen(YELLOW);
        cline(sig[i], 110, sig[i], 116);
        fill(X(sig[i]) + 1, Y(110), X(sig[i]) + 2, Y(112), aspect[i]);
    }
    // A speed limit and a station.
    pen(LIGHTRED);
    cline(300, 121, 300, 128);
    cline(480, 121, 480, 128);
    cline(300, 124, 480, 124);
    digits(X(302), Y(114), "60", LIGHTRED);
    pen(LIGHTCYAN);
    cline(360, 132, 430, 132);
    cline(360, 134, 410, 134);
    // Kilometre posts: dotted from row 140 up to row 21, the number below.
    setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    pen(GREEN);
    for (int x : {90, 350, 610}) cline(x, 140, x, 21);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    digits(X(90) + 2, Y(141), "214", GREEN);
    digits(X(350) + 2, Y(141), "215", GREEN);
    digits(X(610) - 12, Y(141), "216", GREEN);
}

// A round dial with its scale ticks and the needle at the fraction f of the sweep.
void dial(double cx, double cy, int face, double start, double end, double f) {
    const double rx = 22, ry = 17;
    setfillstyle(SOLID_FILL, face);
    setcolor(DARKGRAY);
    fillellipse(X(cx), Y(cy), X(rx), Y(ry));
    const double sweep = 360 - (end - start);
    pen(BLACK);
    for (int k = 0; k <= 6; ++k) {
        double a = (start - sweep * k / 6) * M_PI / 180;
        cline(cx + 18 * std::cos(a), cy - 14 * std::sin(a), cx + 21 * std::cos(a), cy - 16 * std::sin(a));
    }
    double a = (start - sweep * f) * M_PI / 180;
    pen(RED);
    cline(cx, cy, cx + 16 * std::cos(a), cy - 12 * std::sin(a));
    putpixel(X(cx), Y(cy), BLACK);
}

int digitswidth(const char* s) {
    int w = 0;
    for (; *s; ++s) w += *s == '.' || *s == ':' ? 2 : 4;
    return w - 1;
}

// A readout's bar, centred where the full screen has it and as wide as its value.
void readout(double x1, double y1, double x2, double y2, int back, const char* value, int colour) {
    const int w = digitswidth(value);
    const int left = X((x1 + x2) / 2) - (w + 3) / 2;
    fill(left, Y(y1), left + w + 2, Y(y1) + 6, back);
    digits(left + 1, Y(y1) + 1, value, colour);
    (void)y2;
}

void lamp(double x, double y, int colour) {
    setfillstyle(SOLID_FILL, colour);
    setcolor(BLACK);
    fillellipse(X(x), Y(y), 3, 2);
}

void console() {
    cfill(0, 150, 639, 349, LIGHTGRAY);
    pen(DARKGRAY);
    cline(0, 150, 639, 150);
    // The two graphs of the train: coupler forces above, brake cylinders below.
    cfill(4, 153, 204, 251, BLACK);
    cfill(4, 258, 204, 347, BLACK);
    pen(DARKGRAY);
    cline(10, 206, 176, 206);
    cline(10, 330, 176, 330);
    pen(BLUE);
    double y = 206;
    for (int k = 0; k < 12; ++k) {
        double x = 176 - k * 14.0, ny = 206 - 26 * std::sin(k * 0.55) * std::exp(-k * 0.08);
        cline(x, y, x - 14, ny);
        y = ny;
    }
    pen(LIGHTCYAN);
    y = 206;
    for (int k = 0; k < 12; ++k) {
        double x = 176 - k * 14.0, ny = 206 - 26 * std::sin(k * 0.55) * std::exp(-k * 0.08);
        cline(x, y - 1, x - 14, ny - 1);
        y = ny;
    }
    pen(LIGHTMAGENTA);
    double p = 300;
    for (int k = 0; k < 12; ++k) {
        double x = 176 - k * 14.0, np = 300 + k * 2.4;
        cline(x, p, x, np);
        cline(x, np, x - 14, np);
        p = np;
    }
    // The cab signal and the lamp column.
    setfillstyle(SOLID_FILL, GREEN);
    setcolor(BLACK);
    fillellipse(X(223), Y(166), 5, 4);
    lamp(222, 216, DARKGRAY);
    lamp(222, 237, DARKGRAY);
    lamp(222, 259, LIGHTGREEN);
    lamp(222, 280, DARKGRAY);
    // The dials and their readouts.
    struct Dial {
        double cx, cy;
        int face;
        double start, end, f;
        double rx1, ry1, rx2, ry2;
        const char* value;
    } dials[] = {
        {269, 192, WHITE, 225, 315, 0.62, 256, 211, 281, 220, "912"},
        {332, 192, WHITE, 225, 315, 0.0, 321, 211, 343, 220, "0"},
        {394, 192, WHITE, 225, 315, 0.55, 383, 211, 406, 220, "830"},
        {455, 192, WHITE, 90, 135, 0.52, 449, 211, 463, 220, "17"},
        {515, 192, WHITE, 225, 315, 0.0, 504, 211, 526, 220, "0"},
        {269, 257, WHITE, 225, 315, 0.83, 259, 276, 280, 285, "25.0"},
        {331, 257, WHITE, 225, 315, 0.0, 322, 275, 343, 283, "0.0"},
        {392, 257, WHITE, 225, 315, 0.51, 383, 275, 402, 283, "5.1"},
        {452, 257, WHITE, 225, 315, 0.52, 442, 275, 462, 283, "5.2"},
    };
    for (const auto& d : dials) {
        dial(d.cx, d.cy, d.face, d.start, d.end, d.f);
        readout(d.rx1, d.ry1, d.rx2, d.ry2, BLACK, d.value, WHITE);
    }
    // The speed dial: a half circle over its readout.
    setfillstyle(SOLID_FILL, WHITE);
    setcolor(DARKGRAY);
    sector(X(594), Y(191), 0, 180, X(30), Y(26));
    pen(BLACK);
    for (int k = 0; k <= 6; ++k) {
        double a = M_PI - M_PI * k / 6;
        cline(594 + 25 * std::cos(a), 191 - 22 * std::sin(a), 594 + 29 * std::cos(a), 191 - 25 * std::sin(a));
    }
    pen(RED);
    cline(594, 191, 594 + 22 * std::cos(M_PI * 0.7), 191 - 19 * std::sin(M_PI * 0.7));
    readout(579, 198, 608, 205, BLACK, "48.6", WHITE);
    // The clock, the largest force, the position and the train speed.
    readout(570, 155, 620, 164, DARKGRAY, "0:14:27", WHITE);
    readout(496, 232, 533, 240, WHITE, "+12", BLUE);
    readout(487, 255, 539, 264, WHITE, "215.340", BLUE);
    readout(494, 280, 530, 288, WHITE, "48.6", BLUE);
    // The handle scales with their marks.
    pen(BLACK);
    cline(215, 315, 470, 315);
    cline(215, 345, 470, 345);
    for (int x : {458, 443, 428, 410, 392, 374, 356, 338}) cline(x, 311, x, 315);
    for (int x : {341, 363, 385, 407, 429, 451}) cline(x, 341, x, 345);
    for (int k = 1; k <= 12; ++k) cline(228 + 5 * k, 342, 228 + 5 * k, 345);
    pen(RED);
    for (double x : {356.0, 451.0, 238.0, 249.0}) {
        double top = x == 451.0 || x == 238.0 ? 337 : 307;
        cline(x - 3, top, x + 3, top);
        cline(x - 1, top + 2, x + 1, top + 2);
        cline(x, top, x, top + 5);
    }
    // The sanding lamp.
    lamp(532, 334, DARKGRAY);
    // The two brake valves: scale fields and the handles.
    for (double hy : {235.0, 302.0}) {
        cfill(560, hy - 14, 635, hy - 10 + 32, WHITE);
        pen(DARKGRAY);
        for (int k = 0; k < 5; ++k) cline(560 + 15 * k, hy - 14, 560 + 15 * k, hy + 22);
        int pts[] = {X(613), Y(hy + 3), X(613), Y(hy - 3), X(580), Y(hy - 6), X(580), Y(hy - 1), X(613), Y(hy + 3)};
        setfillstyle(SOLID_FILL, RED);
        setcolor(BLACK);
        fillpoly(5, pts);
        setfillstyle(SOLID_FILL, DARKGRAY);
        fillellipse(X(609), Y(hy), 4, 3);
        setfillstyle(SOLID_FILL, RED);
        setcolor(RED);
        fillellipse(X(609), Y(hy), 2, 1);
    }
}

void cabpicture() {
    setviewport(0, 0, kCabW - 1, kCabH - 1, 1);
    trackstrip();
    console();
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    // A thin frame: the picture is a screen.
    setcolor(DARKGRAY);
    rectangle(0, 0, kCabW - 1, kCabH - 1);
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
    cleardevice();
    menupics::cabpicture();
    if (!menupics::save(dir + "/lador.pcc", menupics::kCabW, menupics::kCabH)) {
        std::fprintf(stderr, "menupics: cannot write %s/lador.pcc\n", dir.c_str());
        return 1;
    }
    closegraph();
    return 0;
}
