// The journal's door to the analysis. Until the analysis program's own
// computation can be called from here, a small pass of its own stands in: the
// rules that need no line profile (distance, energy, slip, heating, backing,
// over-speed, forces); the speed-limit and signal counts stay 0 and the brake
// test counts as not done.
#include "journal/results.h"

#include <cstdio>

#include "files/triprecord.h"
#include "platform/dos.h"

namespace journal {

Verdict tripresults(const std::string& name, Results& out) {
    out = Results{};
    std::FILE* f = dos::fopen(name.c_str(), "rb");
    if (!f) return Verdict::unreadable;
    files::TripHeader h;
    if (!files::readheader(f, h)) {
        dos::fclose(f);
        return Verdict::unreadable;
    }
    int32_t samples = 0, slipping = 0, first = 0, last = 0, previous = 0;
    int64_t heat = 0;
    bool backing = false, over = false;
    for (;;) {
        float x;
        files::TripSample s;
        if (!files::readcoordinate(f, x)) break;
        const int32_t at = static_cast<int32_t>(x);
        if (at == 0) {
            files::TripTrailer t;
            const bool whole = files::readtrailerrest(f, t);
            dos::fclose(f);
            if (!whole) return Verdict::incomplete;
            out.distance = last - first;
            if (samples > 0) {
                out.heat_mean = static_cast<int16_t>(heat / samples);
                out.slip = static_cast<int16_t>(static_cast<int64_t>(slipping) * 100 / samples);
            }
            out.energy = static_cast<int32_t>(t.energy);
            out.regenerated = static_cast<int32_t>(t.regenerated);
            return Verdict::judged;
        }
        if (!files::readsamplerest(f, x, s)) break;
        if (samples++ == 0) first = at;
        last = at;
        if (s.slipping > 0) ++slipping;
        heat += s.overheat;
        if (s.overheat > out.heat_max) out.heat_max = s.overheat;
        if (at < previous && !backing) ++out.backing, backing = true;
        else if (at > previous) backing = false;
        previous = at;
        const double v = s.speed * 3.6;
        if (v > h.max_speed && !over) ++out.overspeed, over = true;
        else if (!(v > h.max_speed)) over = false;
        const double F = s.force / 2500000.0;
        if (F > h.max_tension && out.tensile < 50) ++out.tensile;
        else if (F < -h.max_compression && out.compressive < 50) ++out.compressive;
    }
    dos::fclose(f);
    return Verdict::incomplete;
}

}  // namespace journal
