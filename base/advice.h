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
// The sections the train is driven with (the tasks' counts, 2..4).
std::vector<Advice> consistadvice(const files::Consist& c, const std::vector<int>& sections);

}  // namespace base
