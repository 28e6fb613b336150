// The writers of the binary profile and consist files.
#include "tools/datagen/filewriters.h"

#include <cstring>

namespace filewriters {

namespace {

// The shift works on the unsigned copy, so a negative value brings in no sign bits: -2 becomes
// 0xFFFE and is stored as FE FF.
void put16(std::vector<unsigned char>& b, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    b.push_back(static_cast<unsigned char>(u & 0xFF));
    b.push_back(static_cast<unsigned char>(u >> 8));
}
void put32(std::vector<unsigned char>& b, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    // The shift binds tighter than the mask, so each pass takes one byte, lowest first: 0x01020304
    // gives 04 03 02 01.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i) & 0xFF));
}
void putfloat(std::vector<unsigned char>& b, float v) {
    int32_t w;
    // Copies the bit pattern; a cast would round the gradient to a whole number.
    std::memcpy(&w, &v, 4);
    put32(b, w);
}
// A text in a field of n bytes, cut or zero-padded.
void puttext(std::vector<unsigned char>& b, const std::string& s, std::size_t n) {
    // A text of n or more bytes fills the field and leaves no zero byte at its end.
    for (std::size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
}
// Saturates instead of wrapping: 40000 gives 32767, where the bare cast would give -25536.
int16_t count16(std::size_t n) { return static_cast<int16_t>(n > 32767 ? 32767 : n); }

}  // namespace

std::vector<unsigned char> profilebytes(const Profile& p) {
    std::vector<unsigned char> b;
    puttext(b, p.header, kProfileHeaderBytes);
    put32(b, p.start_km);
    put32(b, p.end_km);
    put16(b, count16(p.grades.size()));
    put16(b, count16(p.curves.size()));
    put16(b, count16(p.stations.size()));
    put16(b, count16(p.signals.size()));
    put16(b, count16(p.limits.size()));
    // Arrays are stored field by field, so two grades give length, length, gradient, gradient.
    // Merging the loops would change the layout.
    for (const auto& g : p.grades) put32(b, g.length);
    for (const auto& g : p.grades) putfloat(b, g.gradient);
    for (const auto& c : p.curves) put32(b, c.start);
    for (const auto& c : p.curves) put32(b, c.end);
    for (const auto& c : p.curves) put32(b, c.side);
    for (const auto& s : p.stations) put32(b, s.at);
    for (const auto& s : p.stations) {
        // At most 20 characters, so the zero byte always stands within the 21.
        puttext(b, s.name.substr(0, kMaxStationName), kStationNameBytes);
    }
    for (int32_t s : p.signals) put32(b, s);
    for (const auto& l : p.limits) put32(b, l.start);
    for (const auto& l : p.limits) put32(b, l.end);
    for (const auto& l : p.limits) put32(b, l.speed);
    return b;
}

std::vector<unsigned char> consistbytes(const Consist& c) {
    std::vector<unsigned char> b;
    puttext(b, c.header, kConsistHeaderBytes);
    put16(b, count16(c.cars.size()));
    // These eight zeros put the first car at offset 56 + 2 + 8 = 66.
    puttext(b, "", 8);   // record 0 is not used
    for (std::size_t i = 0; i < c.cars.size() && i < kMaxCars; ++i) {
        const Car& car = c.cars[i];
        const unsigned char r[8] = {0, car.type, 0, car.load, car.brake, car.shoe, 0, car.mode};
        b.insert(b.end(), r, r + 8);
    }
    // Only pads, as 150 cars end exactly at 58 + 151 * 8 = 1266.
    b.resize(kConsistBytes, 0);
    return b;
}

// A null f gives false and an empty vector true. The file stays open, and buffered bytes may still
// fail to reach it at flush or close.
bool writebytes(std::FILE* f, const std::vector<unsigned char>& bytes) {
    return f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace filewriters
