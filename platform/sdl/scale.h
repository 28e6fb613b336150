// Sharp scaling of the 640x350 screen to any picture size: first by the whole
// factor at or above the picture's size, each source pixel a block of equal
// pixels, then down to the picture's size by area (below the screen's own size,
// linear filtering). Every stroke of the screen so keeps the same weight wherever
// it lies, and the picture is as sharp as the size allows.
// Pure arithmetic on 0xRRGGBB pixels; the window draws with it.
#pragma once

#include <cstdint>
#include <vector>

namespace sdlscale {

constexpr int kSourceWidth = 640, kSourceHeight = 350;

// The whole factor at or above out ÷ source (at least 1): the blocks each source
// pixel becomes before they are brought down to out pixels.
int blockfactor(int source, int out);

// A rectangle of the window, in pixels.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 picture inside a w x h window, centred (the screen was shown
// on a 4:3 monitor whatever its pixels).
Box fit(int w, int h);

// Window pixels to screen pixels: the screen pixel under window pixel (wx, wy) of
// a w x h window, held to the screen's edges.
void tologic(int w, int h, int wx, int wy, int& x, int& y);

class Sharp {
public:
    // Sets the picture's size (at least 1 x 1).
    void resize(int w, int h);
    int width() const { return static_cast<int>(cols_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }
    // The picture rows that source rows first..last take part in; false when none.
    bool affected(int first, int last, int& pfirst, int& plast) const;
    // Picture rows pfirst..plast from src (640 x 350), written to out, whose rows
    // are pitch pixels apart; out points at the picture's row 0, column 0.
    void draw(const uint32_t* src, int pfirst, int plast, uint32_t* out, int pitch);

private:
    // One output pixel along an axis: source pixels a and b, b weighing w/256.
    struct Tap {
        int16_t a, b;
        uint16_t w;
    };
    static std::vector<Tap> taps(int source, int out);
    void line(const uint32_t* src, uint32_t* out) const;

    std::vector<Tap> cols_, rows_;
    std::vector<uint32_t> upper_, lower_;
};

}  // namespace sdlscale
