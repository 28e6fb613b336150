// The catenary model: zone flags, feeding zone, and the voltage at the pantograph.
#include "sim/physics/catenary.h"

#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/faults.h"
#include "sim/physics/train.h"

namespace vodim {

CatenaryState catenary;

void resetcatenary() { catenary = CatenaryState{}; }

void catenarystart() {
    catenary.no_load_voltage = task.catenary_voltage;
    catenary.voltage_sag = task.voltage_sag;
    catenary.extra_drop = task.voltage_drop;
    catenary.load_current = task.load_current;
    catenary.zone = supply.current;
}

namespace {

constexpr double kSubstationOhms = 3.5;   // Ω, a substation's own resistance
constexpr double kLineOhms = 0.43;        // Ω per km of catenary and rail
constexpr double kDeadSection = 0.1;      // km each side of a substation without voltage

// Substations read; the table's own bound whatever the count says.
int substations() {
    int n = supply.substation_count;
    return n < 0 ? 0 : n > kMaxSubstations ? kMaxSubstations : n;
}

}  // namespace

void supplyzones() {
    CatenaryState& c = catenary;
    const double x = train.path_coordinate;
    c.drop_flag = c.drop_start < x && x < c.drop_end;
    c.one_end_flag = c.one_end_start < x && x < c.one_end_end;
    // At most one zone per call; past the last substation there is no zone ahead.
    const int i = c.zone;
    if (i >= 0 && i + 1 < substations() && x > supply.substation[i + 1]) c.zone = i + 1;
}

double catenaryvoltage() {
    // A substation that tripped (an instructor's fault) leaves the line dead.
    if (fault_effects.any && fault_effects.catenary_dead) return 0;
    const CatenaryState& c = catenary;
    const int i = c.zone;
    // Outside the substations' table there is no feeding zone and no voltage.
    if (i < 0 || i + 1 >= substations()) return 0;
    const float from = supply.substation[i];
    const float to = supply.substation[i + 1];
    // Distances in km from substation i.
    const float L = (to - from) / 1000;
    const double x = (train.path_coordinate - from) / 1000;
    float y = 0;
    float J = 0;
    if (from < c.load_position && c.load_position < to) {
        y = (c.load_position - from) / 1000;
        J = c.load_current;
    }
    const float extra = c.drop_flag ? c.extra_drop : 0;
    // Within 100 m of either substation the pantograph is under a dead section.
    if (x <= kDeadSection || x >= L - kDeadSection) return 0;
    const double Rl = 2 * kSubstationOhms + kLineOhms * L;
    const float U0 = c.no_load_voltage;
    const float Us = c.voltage_sag;
    double g, drop, noload;
    if (c.one_end_flag) {
        // Fed from substation i alone.
        g = 1;
        const double Dl = (kSubstationOhms + kLineOhms * y) * J;
        drop = y < x ? Dl : Dl / y * x;
        noload = U0 + 4 * Us * x * x / (3 * L * L) - 8 * Us * x / (3 * L);
    } else {
        g = ((L - x) * kLineOhms + kSubstationOhms) / Rl;
        const double Dl = ((L - y) * kLineOhms + kSubstationOhms) * (kSubstationOhms + kLineOhms * y) * J / Rl;
        drop = y >= x ? Dl / y * x : Dl - Dl / (L - y) * (x - y);
        noload = U0 + 4 * Us * x * x / (L * L) - 4 * Us * x / L;
    }
    const double Rx = (kLineOhms * x + kSubstationOhms) * g;
    double U = noload - extra - drop - c.loco_current * Rx;
    if (U < 0) U = 0;
    return U;
}

}  // namespace vodim
