// build/bin/browse [--size WxH] [--trust PEM] STEP…: a headless Chromium run
// through steps, for screenshots and checks by hand or from scripts. --trust
// takes a server's certificate of the key in the PEM file (the classroom's
// server.pem) without knowing its authority. Steps:
//   open URL          the page goes there
//   eval SCRIPT       prints the script's value as JSON
//   wait SCRIPT [S]   until the script gives true (at most S seconds, default 20)
//   shot FILE.png     a screenshot of the page
//   sleep S           waits S seconds
// Exit code 0 when every step succeeded, 1 at the first that did not.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/browser/browser.h"

int main(int argc, char** argv) {
    int width = 1920, height = 1080, i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--size") == 0) {
        if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width < 100 || height < 100) {
            std::fprintf(stderr, "browse: --size needs WIDTHxHEIGHT\n");
            return 2;
        }
        i += 2;
    }
    std::string trust;
    if (i + 1 < argc && std::strcmp(argv[i], "--trust") == 0) {
        trust = argv[i + 1];
        i += 2;
    }
    browser::Browser b(width, height, trust);
    if (!b.ok()) {
        std::fprintf(stderr, "browse: %s\n", b.error().c_str());
        return 1;
    }
    for (; i < argc; ++i) {
        const std::string step = argv[i];
        auto arg = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* a = arg();
        if (!a) {
            std::fprintf(stderr, "browse: %s needs its argument\n", step.c_str());
            return 2;
        }
        bool good = true;
        if (step == "open") {
            good = b.open(a);
        } else if (step == "eval") {
            std::printf("%s\n", b.eval(a).dump().c_str());
        } else if (step == "wait") {
            double s = 20;
            if (i + 1 < argc && std::strtod(argv[i + 1], nullptr) > 0) s = std::strtod(argv[++i], nullptr);
            good = b.waitfor(a, s);
        } else if (step == "shot") {
            good = b.screenshot(a);
        } else if (step == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(std::strtod(a, nullptr) * 1000)));
        } else {
            std::fprintf(stderr, "browse: unknown step %s\n", step.c_str());
            return 2;
        }
        if (!good) {
            std::fprintf(stderr, "browse: %s %s failed\n", step.c_str(), a);
            return 1;
        }
    }
    return 0;
}
