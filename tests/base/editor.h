// Helpers of the editor's tests: a folder with the samples, the editor run
// headless on a key script with its screens kept as text, and the files read
// back through the simulator's own readers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "files/consist.h"
#include "files/profile.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/programs.h"
#include "tests/support/backends.h"
#include "tests/support/folder.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"

namespace editortest {

using testsupport::readfile;
using testsupport::writefile;

class Editor : public testsupport::Folder {
protected:
    void SetUp() override {
        Folder::SetUp();
        testsupport::copysamples();
        std::filesystem::create_directory("shots");
    }
    // Runs `base ARGS` on the script; the shots go to shots/.
    int base(const std::vector<std::string>& args, const std::string& script) {
        headless::Options opt;
        opt.shotsdir = "shots";
        return testsupport::runheadless("base", script, opt, args);
    }
    // Runs `base ARGS` in this process on the keys, writing no file of its own
    // (no shots): the screens as UTF-8 text, one before each key is read.
    static std::vector<std::string> screens(const std::vector<std::string>& args, const std::vector<std::string>& typed) {
        testsupport::WatchedKeys keyboard;
        for (const auto& k : typed) {
            if (k.rfind("text:", 0) == 0) {
                for (char c : cp866::fromutf8(k.substr(5))) keyboard.keys.push_back(keys::word(0, static_cast<uint8_t>(c)));
                continue;
            }
            static const std::pair<const char*, uint16_t> named[] = {
                {"Enter", keys::bios::kEnter}, {"Esc", keys::bios::kEsc},   {"Tab", keys::bios::kTab},
                {"Up", keys::bios::kUp},       {"Down", keys::bios::kDown}, {"Left", keys::bios::kLeft},
                {"Right", keys::bios::kRight}, {"Home", keys::bios::kHome}, {"End", keys::bios::kEnd},
                {"Ins", keys::bios::kIns},     {"Del", keys::bios::kDel},   {"F1", keys::bios::kF1},
                {"F2", keys::bios::kF2},       {"F3", keys::bios::kF3}};
            for (const auto& [name, word] : named)
                if (k == name) keyboard.keys.push_back(word);
        }
        std::vector<std::string> seen;
        keyboard.look = [&] {
            std::string s;
            for (int r = 0; r < console::kRows; ++r) {
                std::string row;
                for (int c = 0; c < console::kCols; ++c) row.push_back(static_cast<char>(console::cells[r][c] & 0xFF));
                s += cp866::toutf8(row) + "\n";
            }
            seen.push_back(s);
        };
        backend::install(&keyboard);
        std::vector<std::string> words{"base"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        try {
            platform::callprogram(base::base_main, static_cast<int>(argv.size()), argv.data());
        } catch (const headless::Stop&) {
        }
        backend::install(&headless::instance());
        return seen;
    }
    // The text of the screen the script's `shot NAME` took (UTF-8).
    static std::string screen(const std::string& name) { return readfile("shots/" + name + ".txt"); }
};

inline std::unique_ptr<files::Profile> readprofile(const char* name = files::kProfileName) {
    auto p = std::make_unique<files::Profile>();
    std::FILE* f = dos::fopen(name, "rb");
    EXPECT_NE(f, nullptr) << name;
    if (!f) return p;
    const files::Fault fault = files::readprofile(f, *p);
    dos::fclose(f);
    EXPECT_FALSE(fault) << cp866::toutf8(fault.message);
    return p;
}

inline files::Consist readconsist(const char* name) {
    files::Consist c;
    std::FILE* f = dos::fopen(name, "rb");
    EXPECT_NE(f, nullptr) << name;
    if (!f) return c;
    const files::Fault fault = files::readconsist(f, c);
    dos::fclose(f);
    EXPECT_FALSE(fault) << cp866::toutf8(fault.message);
    return c;
}

// A script of keys 0.1 s apart, from words: "Tab", "text:…", "shot NAME".
inline std::string keys(const std::vector<std::string>& words) {
    std::string s;
    double at = 0;
    for (const auto& w : words) {
        char t[32];
        std::snprintf(t, sizeof t, "%.1f ", at);
        s += t + w + "\n";
        at += 0.1;
    }
    return s;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace editortest
