// What the simulator accepts but drives badly: the warnings the editor gives
// before saving (the user may save anyway).
#pragma once

#include <string>
#include <vector>

#include "files/consist.h"
#include "files/profile.h"

namespace base {

// A mass group lighter than this cannot be carried steadily by the draft-gear
// model: its couplings swing up without bound on a steep line.
constexpr int kLightGroupMass = 164;   // t

struct Advice {
    std::string text;   // code page 866
    int row = -1;       // the table's row concerned (the profile: sheet as well)
    int sheet = -1;
};

std::vector<Advice> profileadvice(const files::Profile& p);
// The sections the train is driven with (the tasks' counts, 2..4). A car whose
// air distributor mode is none of 1..3 comes first (it never brakes), then a
// light mass group.
std::vector<Advice> consistadvice(const files::Consist& c, const std::vector<int>& sections);

// The cars that never brake, as neighbours with the same reason (and mode):
// "вагоны 35-36" and why, "тормоз выключен: вагоны не тормозят". `base check`
// names every one of them; the editor warns of the modes.
struct NoBrakeCars {
    int first = 0, last = 0;   // car numbers
    files::NoBrake why = files::NoBrake::brakes;
    int mode = 0;              // the distributor mode they hold
    std::string cars(bool capital = false) const;  // "вагон 5", "вагоны 5-9"
    std::string reason() const;
};
std::vector<NoBrakeCars> nobrakecars(const files::Consist& c);

}  // namespace base
