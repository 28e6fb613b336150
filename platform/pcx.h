// PCX pictures: the picture toolkit's calls the programs make (work buffer,
// display type, mode, show a file at x, y on a page) and a plain reader and
// writer of 16-colour EGA pictures for the asset generators and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcx {

// A 16-colour picture: one colour number 0..15 per pixel, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t palette[16][3] = {};  // the header's RGB palette (EGA colours)
};

// Reads a 16-colour PCX file (four bit planes of 1 bit, or one plane of 4 bits,
// run-length coded) through the DOS file layer. False on a missing or damaged
// file; the picture is then empty.
bool read(const char* name, Picture& pic);
// Writes a picture as four planes of 1 bit, run-length coded, with the standard
// EGA palette in its header. False when the file cannot be written.
bool write(const char* name, const Picture& pic);

// What the program has handed to the toolkit (the work buffer, display type and
// mode last accepted), for the tests of the start-up; reset() gives the start values.
struct Toolkit {
    void* buffer = nullptr;
    unsigned buffersize = 0;
    int display = 0;  // 0: none selected yet
    int mode = 0;     // 0: none set yet
};
extern Toolkit toolkit;
void reset();

// The toolkit's calls. Results: 0 done, negative on failure.
int setbuffer(void* buffer, unsigned size);
int setdisplay(int type);  // 5: "EGA 640x350x16"
int setmode(int mode);     // 1: graphics
// Shows the file with its top-left corner at (x, y) on the page (any x, not only
// byte columns), clipped to the screen. A missing or damaged file draws nothing.
int showfile(const char* name, int x, int y, int page);

}  // namespace pcx
