// The trip record's faults part: its bytes, its writer and readers.
#include "files/tripfaults.h"

#include <cstring>

#include "files/bytes.h"
#include "files/digest.h"

namespace files {

namespace {

// Packs a trip's fault outcomes into one self-checking block of bytes and unpacks them again.
// Writing goes through faultsbytes, which lays the head, fixed-size entries and tail into one
// string. The two readers, one taking an open file and one a whole file's bytes from the end, both
// hand the block to decodepart, so they accept it by the same tests. encode and decode must keep
// the same offsets, since the CRC guards the bytes and not their meaning.
void encode(const FaultOutcome& o, unsigned char* b) {
    // No put below writes bytes 65..67; cleared here, equal outcomes give equal bytes and so an
    // equal CRC, whatever the buffer held.
    std::memset(b, 0, kFaultBytes);
    put8(b, 0, static_cast<uint8_t>(o.given.kind));
    put8(b, 1, static_cast<uint8_t>(o.given.start));
    put8(b, 2, static_cast<uint8_t>(o.given.end));
    put8(b, 3, static_cast<uint8_t>(o.reaction));
    put16(b, 4, o.given.target);
    put16(b, 6, o.detail);
    putf64(b, 8, o.given.figure);
    putf64(b, 16, o.given.start_at);
    putf64(b, 24, o.given.end_at);
    put32(b, 32, o.taken);
    put32(b, 36, o.started);
    putf32(b, 40, o.start_at);
    put32(b, 44, o.ended);
    putf32(b, 48, o.end_at);
    put32(b, 52, o.noticed);
    put32(b, 56, o.reacted);
    putf32(b, 60, o.reacted_at);
    put8(b, 64, o.from);
}

bool decode(const unsigned char* b, FaultOutcome& o) {
    const uint8_t kind = get8(b, 0), start = get8(b, 1), end = get8(b, 2), reaction = get8(b, 3), from = get8(b, 64);
    // Tested before the casts, so on false o is untouched and no enum gets a value outside its
    // list. noslip is the last reaction (8), so 9 is refused; a reaction added after it needs this
    // bound moved.
    if (kind >= kFaultKinds || start > 1 || end > 2 || reaction > static_cast<uint8_t>(Reaction::noslip) || from > 1)
        return false;
    o.given.kind = static_cast<FaultKind>(kind);
    o.given.start = static_cast<FaultStart>(start);
    o.given.end = static_cast<FaultEnd>(end);
    o.reaction = static_cast<Reaction>(reaction);
    o.given.target = get16(b, 4);
    o.detail = get16(b, 6);
    o.given.figure = getf64(b, 8);
    o.given.start_at = getf64(b, 16);
    o.given.end_at = getf64(b, 24);
    o.taken = get32(b, 32);
    o.started = get32(b, 36);
    o.start_at = getf32(b, 40);
    o.ended = get32(b, 44);
    o.end_at = getf32(b, 48);
    o.noticed = get32(b, 52);
    o.reacted = get32(b, 56);
    o.reacted_at = getf32(b, 60);
    o.from = from;
    return true;
}

// One fault makes 6 + 68 + 12 = 86 bytes, two make 154.
std::size_t partsize(std::size_t n) { return kFaultsHeadBytes + n * kFaultBytes + kFaultsTailBytes; }

// The faults of a whole part's bytes; false when they are not one.
bool decodepart(const unsigned char* b, std::size_t size, std::vector<FaultOutcome>& out) {
    out.clear();
    // The size is tested first, so the magic and the count are read only from a block that can
    // hold one fault.
    if (size < partsize(1) || std::memcmp(b, kFaultsMagic, 4) != 0) return false;
    const auto n = static_cast<uint16_t>(get16(b, 4));
    // The size must equal exactly what the count asks for, which keeps every offset used below
    // inside the block.
    if (n < 1 || n > kMaxTripFaults || size != partsize(n)) return false;
    const std::size_t body = kFaultsHeadBytes + static_cast<std::size_t>(n) * kFaultBytes;
    const auto crc = static_cast<uint32_t>(get32(b, body));
    // The CRC covers the head and the entries but not the tail, so the length and the closing
    // magic get their own test next.
    if (crc != crc32(std::string_view(reinterpret_cast<const char*>(b), body))) return false;
    if (static_cast<std::size_t>(get32(b, body + 4)) != size || std::memcmp(b + body + 8, kFaultsMagic, 4) != 0)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        FaultOutcome o;
        if (!decode(b + kFaultsHeadBytes + i * kFaultBytes, o)) {
            // Entries decoded before the bad one are dropped: the caller gets the whole list or an
            // empty one.
            out.clear();
            return false;
        }
        out.push_back(o);
    }
    return true;
}

}  // namespace

const char* reactionword(Reaction r) {
    switch (r) {
        case Reaction::none: return "none";
        case Reaction::valve: return "valve";
        case Reaction::handle: return "handle";
        case Reaction::lowered: return "lowered";
        case Reaction::stop: return "stop";
        case Reaction::sanding: return "sanding";
        case Reaction::already: return "already";
        case Reaction::passed: return "passed";
        case Reaction::noslip: return "noslip";
    }
    return "none";
}

double reactionseconds(const FaultOutcome& o) {
    if (o.reacted < 0 || o.started < 0) return -1;
    // With start at step 100, first slip at 130 and answer at 145, slippery rails give 1.5 s and
    // another kind 4.5 s. Slippery rails with no slip noted count from the start.
    const int32_t from = o.given.kind == FaultKind::slippery && o.noticed >= 0 ? o.noticed : o.started;
    // The steps as a record holds them, whatever they are: no 32-bit overflow.
    return (static_cast<int64_t>(o.reacted) - from) / 10.0;
}

std::string faultsbytes(const std::vector<FaultOutcome>& faults) {
    if (faults.empty()) return {};
    // Faults beyond the limit are left out, the earliest kept, because the readers refuse a larger
    // count.
    const std::size_t n = faults.size() > static_cast<std::size_t>(kMaxTripFaults) ? kMaxTripFaults : faults.size();
    std::string s(partsize(n), '\0');
    auto* b = reinterpret_cast<unsigned char*>(s.data());
    std::memcpy(b, kFaultsMagic, 4);
    put16(b, 4, static_cast<int16_t>(n));
    for (std::size_t i = 0; i < n; ++i) encode(faults[i], b + kFaultsHeadBytes + i * kFaultBytes);
    const std::size_t body = kFaultsHeadBytes + n * kFaultBytes;
    // Taken only once the head and all entries are in place; a byte changed in them after this
    // makes the readers refuse the part.
    put32(b, body, static_cast<int32_t>(crc32(std::string_view(s.data(), body))));
    put32(b, body + 4, static_cast<int32_t>(s.size()));
    std::memcpy(b + body + 8, kFaultsMagic, 4);
    return s;
}

bool writefaults(std::FILE* f, const std::vector<FaultOutcome>& faults) {
    const std::string s = faultsbytes(faults);
    // Comes before the null test, so a trip without faults succeeds even with no file.
    if (s.empty()) return true;
    if (!f) return false;
    const bool whole = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    return std::fflush(f) == 0 && whole;
}

FaultsRead readfaults(std::FILE* f, std::vector<FaultOutcome>& faults) {
    faults.clear();
    unsigned char head[kFaultsHeadBytes];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    // Not one byte left means a trip without faults; 1 to 5 bytes are a part cut short.
    if (got == 0) return FaultsRead::none;
    if (got < sizeof head || std::memcmp(head, kFaultsMagic, 4) != 0) return FaultsRead::damaged;
    const auto n = static_cast<uint16_t>(get16(head, 4));
    // Bounded before the buffer is sized, so a damaged count cannot ask for more than the largest
    // part.
    if (n < 1 || n > kMaxTripFaults) return FaultsRead::damaged;
    std::string part(partsize(n), '\0');
    // The head goes back in front, as the CRC and the length count from its first byte.
    std::memcpy(part.data(), head, sizeof head);
    const std::size_t rest = part.size() - sizeof head;
    if (std::fread(part.data() + sizeof head, 1, rest, f) != rest) return FaultsRead::damaged;
    // Nothing may follow the part.
    unsigned char more;
    if (std::fread(&more, 1, 1, f) != 0) return FaultsRead::damaged;
    return decodepart(reinterpret_cast<const unsigned char*>(part.data()), part.size(), faults) ? FaultsRead::read
                                                                                                : FaultsRead::damaged;
}

std::size_t recordsize(const unsigned char* b, std::size_t size, std::vector<FaultOutcome>* faults) {
    std::vector<FaultOutcome> found;
    if (faults) faults->clear();
    // The size test also keeps size - 4 and size - 8 from wrapping below zero.
    if (size < static_cast<std::size_t>(kFaultsTailBytes) ||
        std::memcmp(b + size - 4, kFaultsMagic, 4) != 0)
        return size;
    const auto part = static_cast<uint32_t>(get32(b, size - 8));
    // A length above the size would point before the buffer; one too small is refused by
    // decodepart. In a file of 1000 bytes ending with two faults, part is 154 and the record
    // before it 846 bytes.
    if (part > size || !decodepart(b + size - part, part, found)) return size;
    if (faults) *faults = std::move(found);
    return size - part;
}

}  // namespace files
