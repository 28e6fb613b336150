// The simulator's consist reader: trsost.NNN read and checked through files/,
// the totals, the per-vehicle brake data and the mass groups of the train model.
#include "sim/data/consist.h"

#include "platform/dos.h"
#include "sim/data/fatal.h"
#include "sim/data/task.h"
#include "sim/physics/train.h"

namespace vodim {

ConsistData consist;

void resetconsist() { consist = ConsistData{}; }

void readconsist() {
    resetconsist();
    char name[16];
    files::consistname(name, task.consist_number);
    // Opened for reading and writing: a write-protected consist counts as missing.
    std::FILE* f = dos::fopen(name, "r+b");
    if (!f) fatalerror(files::missingconsist().message);
    files::Consist file;
    const files::Fault fault = files::readconsist(f, file);
    dos::fclose(f);
    if (fault) fatalerror(fault.message);

    const files::ConsistTotals totals = files::consisttotals(file, task.sections);
    consist.cars = totals.cars;
    consist.group_count = totals.group_count;
    consist.total_mass = totals.total_mass;
    consist.total_axles = totals.total_axles;
    consist.train_length = totals.train_length;

    // Vehicles 1 and 2 carry the locomotive's brake data.
    for (int v = 1; v <= kLocoVehicles; ++v) {
        consist.axles[v] = 4;
        consist.brake_in_use[v] = 1;
        consist.shoe_type[v] = 1;
        consist.max_cylinder[v] = 1.8f;
    }
    for (int i = 1; i <= consist.cars; ++i) {
        const files::CarRecord& r = file.car[i];
        const int v = i + kLocoVehicles;
        switch (r.mode) {
            case 1: consist.max_cylinder[v] = 1.8f; break;   // empty
            case 2: consist.max_cylinder[v] = 2.9f; break;   // medium
            case 3: consist.max_cylinder[v] = 4.0f; break;   // loaded
            default: break;                                  // stays 0: never brakes
        }
        consist.shoe_type[v] = r.shoe;
        consist.brake_in_use[v] = r.brake;
        consist.axles[v] = files::kCarTypeTable[r.type].axles;
    }
    for (int k = 1; k <= consist.group_count; ++k) train.M[k] = totals.group_mass[k];

    train.slack = StandardGear::slack;
    train.loading_stiffness = StandardGear::loading;
    train.unloading_stiffness = StandardGear::unloading;
    train.transition_stiffness = StandardGear::transition;
    train.damping = StandardGear::damping;
    buildtrain();
}

}  // namespace vodim
