// The keys of the PC keyboard that the programs know, in both of the forms they
// travel in: the BIOS word the backends put into the keyboard buffer (scan code
// << 8 | character, character 0 for keys without one), and the code `readkey`
// gives the programs (the character 1..255, or 256 + the scan code). Every key
// code of the system is written here and nowhere else.
#pragma once

#include <cstdint>

namespace keys {

// The BIOS word of a key from its scan code and character.
constexpr uint16_t word(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

// BIOS words, as the keyboard buffer holds them.
namespace bios {
constexpr uint16_t kEsc = word(0x01, 27);
constexpr uint16_t kBackspace = word(0x0E, 8);
constexpr uint16_t kTab = word(0x0F, 9);
constexpr uint16_t kEnter = word(0x1C, 13);
constexpr uint16_t kSpace = word(0x39, ' ');
constexpr uint16_t kF1 = word(0x3B, 0);
constexpr uint16_t kF2 = word(0x3C, 0);
constexpr uint16_t kF3 = word(0x3D, 0);
constexpr uint16_t kF4 = word(0x3E, 0);
constexpr uint16_t kF5 = word(0x3F, 0);
constexpr uint16_t kF6 = word(0x40, 0);
constexpr uint16_t kF7 = word(0x41, 0);
constexpr uint16_t kF8 = word(0x42, 0);
constexpr uint16_t kF9 = word(0x43, 0);
constexpr uint16_t kF10 = word(0x44, 0);
constexpr uint16_t kHome = word(0x47, 0);
constexpr uint16_t kUp = word(0x48, 0);
constexpr uint16_t kPgUp = word(0x49, 0);
constexpr uint16_t kLeft = word(0x4B, 0);
constexpr uint16_t kRight = word(0x4D, 0);
constexpr uint16_t kEnd = word(0x4F, 0);
constexpr uint16_t kDown = word(0x50, 0);
constexpr uint16_t kPgDn = word(0x51, 0);
constexpr uint16_t kIns = word(0x52, 0);
constexpr uint16_t kDel = word(0x53, 0);
constexpr uint16_t kCtrlLeft = word(0x73, 0);
constexpr uint16_t kCtrlRight = word(0x74, 0);
}  // namespace bios

// The readkey code of a BIOS word.
constexpr int readkeycode(uint16_t word) {
    return (word & 0xFF) ? (word & 0xFF) : 256 + (word >> 8);
}

// readkey codes, as the programs compare them.
constexpr int kBackspace = readkeycode(bios::kBackspace);
constexpr int kTab = readkeycode(bios::kTab);
constexpr int kEnter = readkeycode(bios::kEnter);
constexpr int kEsc = readkeycode(bios::kEsc);
constexpr int kSpace = readkeycode(bios::kSpace);
constexpr int kF1 = readkeycode(bios::kF1);
constexpr int kF2 = readkeycode(bios::kF2);
constexpr int kF3 = readkeycode(bios::kF3);
constexpr int kF4 = readkeycode(bios::kF4);
constexpr int kF5 = readkeycode(bios::kF5);
constexpr int kF6 = readkeycode(bios::kF6);
constexpr int kF7 = readkeycode(bios::kF7);
constexpr int kF8 = readkeycode(bios::kF8);
constexpr int kF9 = readkeycode(bios::kF9);
constexpr int kF10 = readkeycode(bios::kF10);
constexpr int kHome = readkeycode(bios::kHome);
constexpr int kUp = readkeycode(bios::kUp);
constexpr int kPgUp = readkeycode(bios::kPgUp);
constexpr int kLeft = readkeycode(bios::kLeft);
constexpr int kRight = readkeycode(bios::kRight);
constexpr int kEnd = readkeycode(bios::kEnd);
constexpr int kDown = readkeycode(bios::kDown);
constexpr int kPgDn = readkeycode(bios::kPgDn);
constexpr int kIns = readkeycode(bios::kIns);
constexpr int kDel = readkeycode(bios::kDel);
constexpr int kCtrlLeft = readkeycode(bios::kCtrlLeft);
constexpr int kCtrlRight = readkeycode(bios::kCtrlRight);

// The names of the keys without a single printable character, as the key
// scripts and the simulator's input log write them.
struct KeyName {
    const char* name;
    uint16_t word;   // the BIOS word
};
inline constexpr KeyName kKeyNames[] = {
    {"Enter", bios::kEnter}, {"Esc", bios::kEsc}, {"Space", bios::kSpace}, {"Backspace", bios::kBackspace},
    {"Tab", bios::kTab},     {"F1", bios::kF1},   {"F2", bios::kF2},       {"F3", bios::kF3},
    {"F4", bios::kF4},       {"F5", bios::kF5},   {"F6", bios::kF6},       {"F7", bios::kF7},
    {"F8", bios::kF8},       {"F9", bios::kF9},   {"F10", bios::kF10},     {"Up", bios::kUp},
    {"Down", bios::kDown},   {"Left", bios::kLeft}, {"Right", bios::kRight}, {"Home", bios::kHome},
    {"End", bios::kEnd},     {"PgUp", bios::kPgUp}, {"PgDn", bios::kPgDn}, {"Ins", bios::kIns},
    {"Del", bios::kDel},     {"Ctrl+Left", bios::kCtrlLeft}, {"Ctrl+Right", bios::kCtrlRight},
};

}  // namespace keys
