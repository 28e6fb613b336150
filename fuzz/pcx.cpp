// PCX pictures as the programs show them: the reader of 16-colour pictures and
// showfile placing one on a page at the places the programs use and at the
// screen's edges; a picture that reads is written and read back unchanged.
#include "fuzz/support/harness.h"
#include "platform/pcx.h"
#include "platform/vram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::InFolder here;
    const std::size_t mark = dos::openfiles();
    fuzzing::put("picture.pcc", data, size);
    pcx::Picture pic;
    const bool read = pcx::read("picture.pcc", pic);
    if (read) {
        fuzzing::require(pic.width >= 1 && pic.width <= vram::kWidth && pic.height >= 1 && pic.height <= vram::kHeight,
                         "a picture read fits the screen");
        fuzzing::require(pic.pixels.size() == static_cast<std::size_t>(pic.width) * pic.height,
                         "a picture has a colour for every pixel");
        for (uint8_t c : pic.pixels) fuzzing::require(c < 16, "every colour is one of 16");
        pcx::Picture back;
        fuzzing::require(pcx::write("back.pcc", pic), "a picture read can be written");
        fuzzing::require(pcx::read("back.pcc", back), "a picture written reads");
        fuzzing::require(back.width == pic.width && back.height == pic.height && back.pixels == pic.pixels,
                         "a picture written reads with the same pixels");
    } else {
        fuzzing::require(pic.width == 0 && pic.height == 0 && pic.pixels.empty(), "a damaged picture is empty");
    }
    // The menu's places, the cab's, and the corners beyond the screen.
    const struct {
        int x, y, page;
    } places[] = {{0, 0, 0}, {300, 135, 0}, {637, 347, 1}, {-5, -3, 1}, {0, 0, vram::kPages}};
    for (const auto& p : places) {
        const int result = pcx::showfile("picture.pcc", p.x, p.y, p.page);
        fuzzing::require(p.page >= vram::kPages ? result == -2 : result == (read ? 0 : -1),
                         "showfile answers as the reader does");
    }
    fuzzing::nofilesleft(mark);
    return 0;
}
