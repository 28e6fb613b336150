// The simulator's core: its start from the task files, the 0.1 s step with the
// interlocks and the section load, the control poll's force sampling, and the
// record interval's end with the end-of-trip checks and the clock.
#include "sim/core/core.h"

#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/supply.h"
#include "sim/data/task.h"
#include "sim/physics/brakes.h"
#include "sim/physics/catenary.h"
#include "sim/physics/faults.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"
#include "sim/record/record.h"

namespace vodim {

CoreState core;

void resetcore() {
    core = CoreState{};
    resettask();
    resetconsist();
    resetprofile();
    resetsupply();
    resettrain();
    resetbrakes();
    resetloco();
    resetcatenary();
    resetleader();
    resetcontrols();
    resetrecord();
    resetfaults();
}

// ---- Start ---------------------------------------------------------------------------

void starttrain(int16_t task_number) {
    core.task_number = task_number;
    readtask(task_number);
    // Reading the task sets the simulated clock to 00:00:00.
    core.hours = core.minutes = core.seconds = 0;
    readconsist();
    resetbrakes();
}

void startline() {
    readprofile();
    checktask();   // also puts the head at the start point
}

bool startrecord() { return openrecord(core.task_number); }

void startsupply() {
    readsupply();   // also places the zones, the leader and the first aspect
    catenarystart();
    // The force accumulators and the farthest point start afresh.
    for (int k = 1; k <= consist.group_count - 1; ++k) core.force_accum[k] = 0;
    core.largest_index = 1;
    core.farthest = static_cast<float>(train.path_coordinate);
    core.trip_time = 0;
    core.step = 0;
}

bool corestart(int16_t task_number) {
    starttrain(task_number);
    startline();
    if (!startrecord()) return false;
    startsupply();
    return true;
}

// ---- The step's pieces -----------------------------------------------------------------

// Interlocks of one step; P and C are read afresh at each test.
void interlocks() {
    CoreState& r = core;
    const ControlState& c = controls;
    auto P = [] { return pipepressure(); };
    auto C = [] { return lococylinderpressure(); };
    if (P() < 2.7 || C() > 0.5) r.brake_command_pending = 0;
    if (c.driver_valve == 6 || (c.driver_valve == 5 && P() > 2.7 && C() < 0.5)) {
        r.brake_command_pending = 1;
        r.traction_cut = 1;
    }
    if (r.brake_command_pending == 0 && c.main_handle == 1) r.traction_cut = 0;
    if (c.brake_handle > 1 && c.main_switch && r.electric_brake_block == 0 && c.driver_valve > 2 && P() > 2.7)
        setlococylinderpressure(0);
    if (c.brake_handle > 1 && !c.main_switch) setlococylinderpressure(1.8);
    if (C() > 1.3) {
        r.loco_brake_latch = 1;
        r.electric_brake_block = 1;
    }
    if (P() > 4.5 && C() < 0.5) r.loco_brake_latch = 0;
    if (r.loco_brake_latch == 0 && c.brake_handle <= 1) r.electric_brake_block = 0;
}

// The load of one section, in extended precision, rounded to single: n the
// sections, M1 the head group's mass (t), F the locomotive force of the last
// step and F1 coupling 1 (force units, 250 000 a kN); m the mass of a section.
float sectionload() {
    const long double n = static_cast<long double>(task.sections);
    const long double m = static_cast<long double>(kSectionMass);
    const long double M1 = static_cast<long double>(train.M[1]);
    const long double F = static_cast<long double>(train.locomotive_force);
    const long double F1 = static_cast<long double>(train.C[1]);
    return static_cast<float>(((M1 - m * n) * F / 250000.0L + F1 * m * n / 250000.0L) / (M1 * n));
}

// Every coupling's accumulator takes its force ÷ 5 (32-bit, toward zero): over
// an interval it holds the mean of the five polls.
void forcesampling() {
    for (int k = 1; k <= consist.group_count - 1; ++k)
        core.force_accum[k] = add32(core.force_accum[k], div32(train.C[k], 5));
}

// The farthest coordinate is a float, the head's a double: the comparisons
// widen the float.
bool backingcheck() {
    const double head = train.path_coordinate;
    if (core.farthest < head)
        core.farthest = static_cast<float>(head);
    else if (head + 50 < core.farthest)
        return true;
    return false;
}

// The end point in path metres, worked as the kilometres are held: the end km
// a float, so the product and the difference are floats; the profile's start
// km an int32, its metres a wrapping 32-bit product.
bool taskdone() {
    return (task.end_km * 1000 - mul32(profile.start_km, 1000)) * profile.direction < train.path_coordinate;
}

void largestforce() {
    core.largest_force = 0;
    core.largest_index = 1;
    for (int k = 1; k <= consist.group_count - 1; ++k) {
        if (abs32(core.force_accum[k]) > abs32(core.largest_force)) {
            core.largest_force = core.force_accum[k];
            core.largest_index = static_cast<int16_t>(k);
        }
        core.force_accum[k] = 0;
    }
}

// ---- The step ---------------------------------------------------------------------------

// The locomotive's step while a fault acts (sim/physics/faults.h): the slippery
// rails' factor on the adhesion, the dead sections' share of the force and of
// the current, every section dead cutting the traction in the section model.
void faultylocostep(float a) {
    const int16_t n = trunc16(task.sections);
    const int16_t f = fault_effects.dead_sections < n ? fault_effects.dead_sections : n;
    const double psit = static_cast<double>(task.adhesion) * fault_effects.adhesion;
    const bool alldead = f >= n;
    const double force = locostep(alldead ? n : static_cast<int16_t>(n - f), train.speed, static_cast<double>(a),
                                  train.head_grade, brakes.loco_shoe_force, psit,
                                  alldead ? static_cast<int16_t>(1) : core.traction_cut,
                                  alldead ? static_cast<int16_t>(1) : core.electric_brake_block);
    train.locomotive_force = f == 0 || alldead ? trunc32(force * 500000)
                                               : deadsectionsforce(force, n, f, train.speed, brakes.loco_shoe_force);
}

namespace {

// The simulated clock: 3 s a record interval; true when a minute is full.
bool clockstep(StepReport& r) {
    core.seconds = static_cast<int16_t>(core.seconds + 3);
    if (core.seconds <= 59) return false;
    core.seconds = static_cast<int16_t>(core.seconds - 60);
    core.minutes = static_cast<int16_t>(core.minutes + 1);
    if (core.minutes > 59) {
        core.minutes = static_cast<int16_t>(core.minutes - 60);
        core.hours = static_cast<int16_t>(core.hours + 1);
        // The clock runs while the hours are at most 24.
        if (core.hours > 24) r.end = End::clock;
    }
    return true;
}

}  // namespace

StepReport corebegin(const StepInput& in) {
    StepReport r;
    // A trip without faults passes them with this one test.
    if (in.faults.count > 0 || faults.count > 0) faultstep(core.steps + 1, in.faults);
    if (core.step == 0) {
        if (leaderstep(in.next_signal) == LeaderEvent::collision) {
            r.end = End::collision;
            return r;
        }
        profileforces();
    }
    core.step = static_cast<int16_t>(core.step + 1);
    core.steps += 1;
    core.trip_time += kStep;
    interlocks();
    const float a = sectionload();
    if (fault_effects.any) {
        faultylocostep(a);
    } else {
        const double force = locostep(trunc16(task.sections), train.speed, static_cast<double>(a), train.head_grade,
                                      brakes.loco_shoe_force, static_cast<double>(task.adhesion), core.traction_cut,
                                      core.electric_brake_block);
        train.locomotive_force = trunc32(force * 500000);
    }
    trainstep();
    airbrakestep();
    // The wheel-slip relay steps once a step; the console shows its lamp.
    sliprelay();
    if (faults.count > 0) faultwatch(core.steps);
    r.poll = core.step % kStepsPerPoll == 0;
    return r;
}

StepReport corefinish(const StepInput& in) {
    StepReport r;
    r.poll = core.step % kStepsPerPoll == 0;
    if (!r.poll) return r;
    if (faults.count > 0) faultpoll(core.steps, controls, in.controls);
    controls = in.controls;
    if (in.command == Command::endtrip) {
        r.end = End::esc;
        return r;
    }
    forcesampling();
    if (core.step < kStepsPerInterval) return r;

    core.step = 0;
    r.interval = true;
    energystep();
    const RecordReport record = writerecord(core.trip_time, core.largest_index, core.largest_force);
    // A burnt-out motor is no end of the trip; a sample that could not be
    // written ends it as a full disk does.
    r.burnouts = record.burnouts;
    if (!record.written) {
        r.end = End::recorderror;
        return r;
    }
    if (backingcheck()) {
        r.end = End::backing;
        return r;
    }
    if (taskdone()) {
        r.end = End::done;
        return r;
    }
    largestforce();
    r.minute = clockstep(r);
    return r;
}

StepReport corestep(const StepInput& in) {
    const StepReport begun = corebegin(in);
    if (begun.end != End::none) return begun;
    return corefinish(in);
}

void coreend() {
    energystep();
    closerecord(faultoutcomes());
}

}  // namespace vodim
