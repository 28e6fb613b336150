// Little-endian fields at fixed offsets of a byte image: how every shared file
// lays down its integers and IEEE numbers (no padding, no byte-order mark).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace files {

// Turns integers and IEEE numbers into bytes at a given offset and back, lowest byte first, by
// shifts, so the result does not depend on the host's byte order. Each put has a get that undoes
// it; the real ones pass their bit pattern through an integer of the same width. Offsets are not
// checked: the caller provides room for the whole field.
inline void put8(unsigned char* b, std::size_t at, uint8_t v) { b[at] = v; }
inline void put16(unsigned char* b, std::size_t at, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    b[at] = static_cast<unsigned char>(u & 0xFF);
    b[at + 1] = static_cast<unsigned char>(u >> 8);
}
inline void put32(unsigned char* b, std::size_t at, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}
inline void putf32(unsigned char* b, std::size_t at, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put32(b, at, static_cast<int32_t>(u));
}
inline void putf64(unsigned char* b, std::size_t at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

inline uint8_t get8(const unsigned char* b, std::size_t at) { return b[at]; }
inline int16_t get16(const unsigned char* b, std::size_t at) {
    // The bytes FE FF join to 0xFFFE, which the signed type reads as -2.
    return static_cast<int16_t>(static_cast<uint16_t>(b[at] | b[at + 1] << 8));
}
inline int32_t get32(const unsigned char* b, std::size_t at) {
    uint32_t u = 0;
    // Widened before the shift: a byte of 128 or more moved up 24 places would not fit a signed
    // int.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return static_cast<int32_t>(u);
}
inline float getf32(const unsigned char* b, std::size_t at) {
    const uint32_t u = static_cast<uint32_t>(get32(b, at));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
inline double getf64(const unsigned char* b, std::size_t at) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(b[at + i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

}  // namespace files
