// The benchmarks' long trip: task 1 stretched over the whole line (to km 492,
// the leader far ahead and fast) and the keys that drive it: charge the brakes,
// main switch on, reverser forward, the controller up to about position 17 and
// held, so that the train runs for an hour and more with gradients, signals,
// stations and speed limits passing by, until Esc at the runner's second given.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace benchsupport {

inline void writehourtask(const std::filesystem::path& dir) {
    std::ifstream in(std::string(SOURCE_DIR) + "/data/trz.001", std::ios::binary);
    std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto swap = [&](const std::string& from, const std::string& to) {
        auto at = t.find(from);
        if (at != std::string::npos) t.replace(at, from.size(), to);
    };
    swap("429.300 ", "492.000 ");
    swap("440.000 ", "480.000 ");
    swap("60.0    ", "120.0   ");
    std::ofstream(dir / "trz.001", std::ios::binary) << t;
}

inline std::string hourscript(int escape_at) {
    return "0 Enter\n1 1\n60 2\n70 Enter\n71 F10\n"
           "72 F7\n73 F7\n74 F7\n75 F7\n76 F7\n77 F7\n85 F8\n86 F8\n" +
           std::to_string(escape_at) + " Esc\n";
}

}  // namespace benchsupport
