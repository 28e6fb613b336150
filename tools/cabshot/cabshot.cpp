// cabshot: the menu's picture lador.pcc, the simulator's screen during a trip,
// taken from a headless run of the real simulator on the sample data and reduced
// to fit beside the mode menu.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pcx.h"
#include "platform/programs.h"
#include "platform/vram.h"

namespace {

constexpr int kWidth = 330, kHeight = 190;  // from (300, 135) to the screen's edge, above the caption

// Task 2 from Берёзовка: brakes charged, the controller run up and held; at 240 s
// the train is well under way with the track strip full of the line ahead.
const char* kScript =
    "0 Enter\n1 1\n60 2\n70 Enter\n71 F10\n"
    "72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n86 F8\n87 F8\n";
constexpr double kMoment = 240;

// Each picture pixel stands for a block of the screen: the block's least common
// colour on the whole screen wins where it is present, so that text, needles and
// thin lines survive the reduction instead of the background swallowing them.
pcx::Picture reduce() {
    const int page = vram::visualpage & 1;
    long count[16] = {};
    for (int y = 0; y < vram::kHeight; ++y)
        for (int x = 0; x < vram::kWidth; ++x) ++count[vram::getpixel(page, x, y)];
    pcx::Picture pic;
    pic.width = kWidth;
    pic.height = kHeight;
    pic.pixels.resize(kWidth * kHeight);
    for (int ty = 0; ty < kHeight; ++ty)
        for (int tx = 0; tx < kWidth; ++tx) {
            int x0 = tx * vram::kWidth / kWidth, x1 = (tx + 1) * vram::kWidth / kWidth;
            int y0 = ty * vram::kHeight / kHeight, y1 = (ty + 1) * vram::kHeight / kHeight;
            int best = vram::getpixel(page, x0, y0);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    int c = vram::getpixel(page, x, y);
                    if (count[c] < count[best]) best = c;
                }
            pic.pixels[ty * kWidth + tx] = static_cast<uint8_t>(best);
        }
    return pic;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cabshot DATA_DIR PULT_PCC OUT_PCC\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path data = argv[1], pult = argv[2], out = fs::absolute(argv[3]);
    char tmpl[] = "/tmp/cabshot-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path dir = tmpl;
    for (const auto& e : fs::directory_iterator(data))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    fs::copy_file(pult, dir / "pult.pcc");
    std::ofstream(dir / "nzad.mis") << "2";
    const fs::path old = fs::current_path();
    fs::current_path(dir);

    headless::registerprogram("vodim", vodim::vodim_main);
    headless::Options opt;
    opt.keystext = kScript;
    opt.until = kMoment;
    headless::configure(opt);
    char name[] = "vodim";
    char* args[] = {name, nullptr};
    int code = headless::run("vodim", 1, args);
    fs::current_path(old);
    fs::remove_all(dir);
    if (code != 124) {
        std::fprintf(stderr, "cabshot: the trip ended before the picture was taken (exit code %d)\n", code);
        return 1;
    }
    pcx::Picture pic = reduce();
    if (!pcx::write(out.c_str(), pic)) {
        std::fprintf(stderr, "cabshot: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
