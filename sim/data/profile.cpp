// The simulator's profile reader: trprof.001 read and checked through files/,
// the gradient table of the train model and the signal table of the leader derived.
#include "sim/data/profile.h"

#include "platform/dos.h"
#include "sim/data/fatal.h"
#include "sim/physics/fixed.h"

namespace vodim {

ProfileData profile;

void resetprofile() {
    if (profile.file) dos::fclose(profile.file);
    profile = ProfileData{};
}

void readprofile() {
    resetprofile();
    // The tables are fixed arrays, so no allocation can fail here.
    // Opened for reading and writing: a write-protected profile counts as missing.
    profile.file = dos::fopen(files::kProfileName, "r+b");
    if (!profile.file) fatalerror(files::missingprofile().message);
    if (files::Fault f = files::readprofile(profile.file, profile)) fatalerror(f.message);
    profile.direction = files::direction(profile);
    profile.length = files::length(profile);

    // The gradient table: one cell per 75 m, at most one element passed per cell
    // (so elements shorter than 75 m fall behind the line).
    const int Ngr = profile.grade_count;
    int k = 0;
    int32_t E = profile.grade_length[0];   // m, end of element k (a 32-bit sum, wrapping)
    for (int j = 0; j < kGradeFilledCells; ++j) {
        if (kGradeCellLength * j > E) {
            k = k + 1;
            if (k == Ngr) break;
            E = add32(E, profile.grade_length[k]);
        }
        profile.grade_table[j] = trunc32(profile.grade[k] * 2500);
    }

    // Stations: a 0 after the first means no further station; an end mark follows.
    const int Nst = profile.station_count;
    for (int i = 1; i < Nst; ++i)
        if (profile.station[i] == 0) profile.station[i] = kNoStation;
    profile.station[Nst] = kNoStation;
    profile.station_count = static_cast<int16_t>(Nst + 1);

    const int Nsg = profile.signal_count;
    for (int i = 0; i < Nsg; ++i) profile.signal[i] = static_cast<float>(profile.signal_at[i]);
    profile.signal[Nsg] = kSignalEnd;
    profile.signal_count = static_cast<int16_t>(Nsg + 1);
}

}  // namespace vodim
