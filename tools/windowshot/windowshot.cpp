// windowshot SHOT.png OUT.png WIDTH HEIGHT [X Y W H ZOOM]: a 640x350 headless
// screenshot as a WIDTH x HEIGHT window shows it, scaled by the window's own code;
// with a rectangle of the window, only that part, each window pixel enlarged to a
// ZOOM x ZOOM block, for looking at single pixels.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/sdl/scale.h"

namespace {

// A 640x350 picture as 0xRRGGBB pixels; false when the file is no such PNG.
bool readshot(const char* name, std::vector<uint32_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, name)) return false;
    if (image.width != sdlscale::kSourceWidth || image.height != sdlscale::kSourceHeight) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    rgb.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint32_t>(bytes[3 * i]) << 16 | static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

int number(const char* s) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    return *end || v < 0 || v > 100000 ? -1 : static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 10) {
        std::fprintf(stderr, "usage: windowshot SHOT.png OUT.png WIDTH HEIGHT [X Y W H ZOOM]\n");
        return 2;
    }
    std::vector<uint32_t> shot;
    if (!readshot(argv[1], shot)) {
        std::fprintf(stderr, "windowshot: %s is no 640x350 PNG\n", argv[1]);
        return 1;
    }
    const int ww = number(argv[3]), wh = number(argv[4]);
    if (ww < 1 || wh < 1) {
        std::fprintf(stderr, "windowshot: a bad window size\n");
        return 2;
    }
    // The window: black bars around the largest 4:3 picture, as it is drawn.
    const sdlscale::Box box = sdlscale::fit(ww, wh);
    sdlscale::Sharp sharp;
    sharp.resize(box.w, box.h);
    std::vector<uint32_t> window(static_cast<size_t>(ww) * wh, 0);
    sharp.draw(shot.data(), 0, box.h - 1, window.data() + static_cast<long>(box.y) * ww + box.x, ww);
    int x = 0, y = 0, w = ww, h = wh, zoom = 1;
    if (argc == 10) {
        x = number(argv[5]), y = number(argv[6]), w = number(argv[7]), h = number(argv[8]), zoom = number(argv[9]);
        if (x < 0 || y < 0 || w < 1 || h < 1 || zoom < 1 || x + w > ww || y + h > wh || zoom > 64) {
            std::fprintf(stderr, "windowshot: the rectangle is not inside the window\n");
            return 2;
        }
    }
    std::vector<uint32_t> out(static_cast<size_t>(w) * zoom * h * zoom);
    for (int oy = 0; oy < h * zoom; ++oy)
        for (int ox = 0; ox < w * zoom; ++ox)
            out[static_cast<size_t>(oy) * w * zoom + ox] = window[static_cast<size_t>(y + oy / zoom) * ww + x + ox / zoom];
    if (!render::writepng(argv[2], out.data(), w * zoom, h * zoom)) {
        std::fprintf(stderr, "windowshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
