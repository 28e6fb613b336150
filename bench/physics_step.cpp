// Benchmark of one simulation step of the physics (locomotive, train chain, air
// brakes) for the longest train: 19 mass groups, 150 cars.
#include <benchmark/benchmark.h>

#include "sim/core/core.h"
#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/controls.h"
#include "sim/physics/fixed.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"

using namespace vodim;

namespace {

constexpr int kStepsPerBatch = 300;  // 30 s of a trip from the same start

// The physics keeps its state in globals that the steps change in place; this holds a copy of
// them, so that each batch starts from the same point. The consist, profile, supply and task are
// not in it: what startstate puts there stays through every restore.
struct Snapshot {
    TrainState train;
    BrakeState brakes;
    LocoState loco;
    RegenState regen;
    CoreState core;
    ControlState controls;
    CatenaryState catenary;
};

// A 150-car train running at 54 km/h under power on a 4 ‰ rise, brakes
// charged, in the middle of a feeding zone.
Snapshot startstate() {
    // The benchmarks share these globals in one process, so whatever an earlier run left is
    // cleared before the train is set up.
    resettrain();
    resetbrakes();
    resetloco();
    resetcatenary();
    resetconsist();
    resetprofile();
    resetsupply();
    resettask();
    core = CoreState{};
    controls = ControlState{};

    task.sections = 2;
    task.adhesion = 1.0f;
    task.charging_pressure = 5.0;
    consist.cars = 150;
    consist.group_count = 19;
    for (int i = 1; i < kVehicleSlots; ++i) {
        consist.axles[i] = 4;
        consist.brake_in_use[i] = 1;
        consist.shoe_type[i] = i % 3 == 0 ? 2 : 1;
        consist.max_cylinder[i] = i <= 2 ? 1.8f : 4.0f;
    }
    train.M[1] = 190 + 3 * 80 + 60;
    for (int k = 2; k <= 19; ++k) train.M[k] = 5 * 80 + 60;
    buildtrain();
    for (int j = 0; j < kGradeCells; ++j) profile.grade_table[j] = 10000;  // 4 ‰
    // The zone runs from 0 to 50000 and the train starts at 20000; 30 s at about 15 m/s is some
    // 450 m, so a batch stays well inside it.
    supply.substation[0] = 0;
    supply.substation[1] = 50000;
    supply.substation_count = 2;
    catenary.no_load_voltage = 25000;
    catenary.voltage_sag = 1000;
    train.path_coordinate = 20000;

    controls.main_switch = 1;
    controls.main_handle = 5;
    controls.reverser = 2;
    controls.direction = 1;
    controls.controller_position = 24;
    controls.driver_valve = 2;
    controls.direct_valve = 2;

    // The pipe starts level with the charging pressure of 5.0 set in the task, the same in all
    // three levels of p, so no pressure difference is built into the start.
    brakes.E = 5.0;
    for (int level = 0; level < 3; ++level)
        for (int k = 0; k < kPipeSlots; ++k) brakes.p[level][k] = 5.0f;
    for (int k = 0; k < kPipeSlots; ++k) brakes.A[k] = 5.0f;

    // Running at 15 m/s with every gear stretched a little beyond its slack.
    for (int level = 0; level < 2; ++level)
        for (int k = 1; k <= 19; ++k) {
            train.S[level][k] = 75000000;
            train.X[level][k] = 13000000;
        }
    train.speed = 15;
    // BM_TrainStep makes no such call of its own, so this is the only one before its steps.
    profileforces();

    // The values go in by position, in the order of Snapshot's fields. A field added there needs
    // its global both here and in restore, or it carries over from batch to batch.
    return {train, brakes, loco, regen, core, controls, catenary};
}

// Runs inside the timed loop, so the cost of the copying is spread over the 300 steps of a batch.
void restore(const Snapshot& s) {
    train = s.train;
    brakes = s.brakes;
    loco = s.loco;
    regen = s.regen;
    core = s.core;
    controls = s.controls;
    catenary = s.catenary;
}

// One simulation step as the main loop makes it, without the cab and pacing;
// never inlined, so that an instruction count can take it as the unit.
[[gnu::noinline]] void physicsstep() {
    // The locomotive goes first, working from the speed, head gradient and shoe force left by the
    // step before; its force must be stored before trainstep runs.
    const float a = sectionload();
    const double force = locostep(static_cast<int16_t>(task.sections), train.speed, a, train.head_grade,
                                  brakes.loco_shoe_force, task.adhesion, core.traction_cut, core.electric_brake_block);
    // The force becomes a whole number in units of 1/500000: 60.5 gives 30250000.
    train.locomotive_force = trunc32(force * 500000);
    trainstep();
    airbrakestep();
}

void BM_PhysicsStep(benchmark::State& state) {
    const Snapshot start = startstate();
    for (auto _ : state) {
        restore(start);
        for (int i = 0; i < kStepsPerBatch; ++i) {
            // Ten calls a batch, at steps 0, 30 and so on to 270, which is every 3 s of the trip.
            if (i % 30 == 0) profileforces();
            physicsstep();
        }
        benchmark::DoNotOptimize(train.path_coordinate);
    }
    // Time per simulation step.
    state.counters["step"] = benchmark::Counter(static_cast<double>(kStepsPerBatch),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// The train chain alone: with no locostep between the steps, the locomotive force is not worked
// out again as the speed changes.
void BM_TrainStep(benchmark::State& state) {
    const Snapshot start = startstate();
    for (auto _ : state) {
        restore(start);
        for (int i = 0; i < kStepsPerBatch; ++i) trainstep();
        benchmark::DoNotOptimize(train.path_coordinate);
    }
    state.counters["step"] = benchmark::Counter(static_cast<double>(kStepsPerBatch),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrainStep)->Unit(benchmark::kMicrosecond);

void BM_AirBrakeStep(benchmark::State& state) {
    const Snapshot start = startstate();
    for (auto _ : state) {
        restore(start);
        for (int i = 0; i < kStepsPerBatch; ++i) airbrakestep();
        benchmark::DoNotOptimize(brakes.p[NOW][19]);
    }
    state.counters["step"] = benchmark::Counter(static_cast<double>(kStepsPerBatch),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_AirBrakeStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
