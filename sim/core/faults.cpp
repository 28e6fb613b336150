// The trip's faults: taken, started and ended step by step, their effects on
// the physics, and the driver's answers.
#include "sim/core/faults.h"

#include <cmath>

#include "sim/data/consist.h"
#include "sim/data/profile.h"
#include "sim/data/task.h"
#include "sim/physics/faults.h"
#include "sim/physics/fixed.h"
#include "sim/physics/leader.h"
#include "sim/physics/loco.h"
#include "sim/physics/train.h"

namespace vodim {

// Holds the trip's fault list and takes each entry from waiting through acting to ended, noting
// the driver's first answer on the way. faultstep runs before the step's physics: it admits new
// faults, starts and ends them by step or head coordinate, and rebuilds the effects the physics
// reads. faultwatch judges the answer from the train's motion after the physics, faultpoll from
// the change of the controls at a poll, and both skip a fault that already has one. Entries stay
// in the list after they end, so faultoutcomes can report them all at the close of the trip.
FaultTable faults;

namespace {

using files::FaultEnd;
using files::FaultKind;
using files::FaultStart;
using files::Reaction;

constexpr double kMoving = 1 / 3.6;   // m/s: 1 km/h, the train is on its way

// A kilometre of the line as a path coordinate, m.
double pathof(double km) {
    // Multiplying by the direction makes coordinates grow the way the train runs: with the start
    // at km 100 and direction -1, km 98 gives (98000 - 100000) * -1 = 2000 m.
    return (km * 1000 - static_cast<double>(profile.start_km) * 1000) * profile.direction;
}

int32_t stepsof(double seconds) {
    // Ten steps a second, rounded to the nearest: 2.34 s gives 23. The limits are applied while
    // the value is still a double, because casting one beyond the int32 range is undefined; the
    // lower limit makes a zero duration last one step.
    const double s = std::llround(seconds * 10);
    return s < 1 ? 1 : s > 2147483647.0 ? 2147483647 : static_cast<int32_t>(s);
}

void react(TripFault& f, int32_t step, Reaction r, int16_t detail = 0) {
    f.reaction = r;
    f.detail = detail;
    f.reacted = step;
    f.reacted_at = static_cast<float>(train.path_coordinate);
}

// The physics' record from the faults acting now.
void effects() {
    FaultEffects& e = fault_effects;
    // Rebuilt from nothing instead of undoing the fault that ended, so overlapping faults stay
    // right: two leaks in one group add up, slippery factors multiply, and when one ends the
    // other's share remains.
    e = FaultEffects{};
    const int16_t sections = trunc16(task.sections);
    bool dead[5] = {};
    for (int i = 0; i < faults.count; ++i) {
        const TripFault& f = faults.list[i];
        if (!f.acting) continue;
        e.any = 1;
        const int g = f.index;
        switch (f.given.kind) {
            case FaultKind::leak:
                e.brakes = 1;
                e.leak[g] += f.given.figure;
                break;
            case FaultKind::rupture:
                e.brakes = 1;
                e.rupture[g] = 1;
                break;
            case FaultKind::stuck:
                e.brakes = 1;
                e.held[g] = 1;
                e.stuck[g] = static_cast<float>(f.given.figure);
                break;
            case FaultKind::cutout:
                e.brakes = 1;
                e.cutout[g] = 1;
                break;
            case FaultKind::traction:
                // Two traction faults on one section count as one dead section, and an index
                // outside the array or beyond the task's sections counts for nothing.
                if (g >= 1 && g <= 4 && g <= sections && !dead[g]) {
                    dead[g] = true;
                    ++e.dead_sections;
                }
                break;
            case FaultKind::catenary: e.catenary_dead = 1; break;
            case FaultKind::signal: e.danger[e.danger_count++] = static_cast<int16_t>(g); break;
            case FaultKind::slippery: e.adhesion *= f.given.figure; break;
        }
    }
}

bool signalahead(const TripFault& f) {
    // The signal is the next one ahead of the head: no signal stands between.
    const double head = train.path_coordinate;
    if (!(profile.signal[f.index] >= head)) return false;
    // The test for index 0 must come first, as that signal has no predecessor to read. With
    // signals at 1000 m and 2000 m and the head at 1500 m, only the second one is ahead.
    return f.index == 0 || profile.signal[f.index - 1] < head;
}

void begin(TripFault& f, int32_t step) {
    f.started = step;
    f.start_at = static_cast<float>(train.path_coordinate);
    f.acting = true;
    ++faults.acting;
    // A train standing when the fault starts must first reach 1 km/h before a standstill can count
    // as the driver's stop; faultwatch sets the flag later in that case.
    f.moving = std::fabs(train.speed) >= kMoving;
    // A dead line with the main handle at 0 and the controller run down asks
    // nothing of the driver.
    if (f.given.kind == FaultKind::catenary && controls.main_handle <= 1 && controls.controller_position == 0)
        react(f, step, Reaction::already);
}

void finish(TripFault& f, int32_t step) {
    f.ended = step;
    f.end_at = static_cast<float>(train.path_coordinate);
    f.acting = false;
    --faults.acting;
    if (f.given.kind == FaultKind::slippery && f.noticed < 0 && f.reaction == Reaction::none)
        f.reaction = Reaction::noslip;
}

}  // namespace

void resetfaults() {
    faults = FaultTable{};
    resetfaulteffects();
}

files::FaultContext faultcontext() {
    // The signal table's last entry is its end mark.
    return files::faultcontext(consist.cars, trunc16(task.sections), profile.signal_count - 1, profile.start_km,
                               profile.end_km);
}

bool faultroom() { return faults.count < files::kMaxTripFaults; }

void faultstep(int32_t step, const FaultOrders& taken) {
    // Orders beyond the table's room are dropped; a rejected order uses no slot, since the count
    // grows only after the check.
    for (int i = 0; i < taken.count && faultroom(); ++i) {
        // Whoever hands faults in has checked them; one that does not fit this
        // train and line (a log edited by hand) would act off the tables.
        if (files::checkfault(taken.given[i], faultcontext())) continue;
        TripFault& f = faults.list[faults.count++];
        f = TripFault{};
        f.given = taken.given[i];
        f.from = taken.from[i];
        f.taken = step;
        f.start_step = f.given.start == FaultStart::time ? stepsof(f.given.start_at) : 0;
        f.start_path = f.given.start == FaultStart::place ? pathof(f.given.start_at) : 0;
        f.steps = f.given.end == FaultEnd::duration ? stepsof(f.given.end_at) : 0;
        f.end_path = f.given.end == FaultEnd::place ? pathof(f.given.end_at) : 0;
        // The index is what the effects and the watch look up: a car becomes its group, a signal
        // numbered from 1 becomes a table index from 0 (target 3 reads signal[2]), and other
        // targets stay as given.
        f.index = files::faulthascar(f.given.kind)          ? static_cast<int16_t>(groupofcar(f.given.target))
                  : f.given.kind == FaultKind::signal ? static_cast<int16_t>(f.given.target - 1)
                                                           : f.given.target;
    }
    bool changed = false;
    const double head = train.path_coordinate;
    for (int i = 0; i < faults.count; ++i) {
        TripFault& f = faults.list[i];
        if (f.started < 0) {
            // Reaching or exceeding the mark is enough, so a fault taken after its time or place
            // begins in this very step.
            const bool due = f.given.start == FaultStart::time ? step >= f.start_step : head >= f.start_path;
            if (!due) continue;
            begin(f, step);
            changed = true;
        }
        // An ended fault keeps its start step, so it stops here and can't begin again.
        if (!f.acting) continue;
        // A fault started at step 100 for 50 steps acts on the physics of steps 100 to 149 and
        // ends at 150. A place end already behind the head ends the fault in the step that began
        // it.
        const bool over = (f.given.end == FaultEnd::duration && step - f.started >= f.steps) ||
                          (f.given.end == FaultEnd::place && head >= f.end_path);
        if (over) {
            finish(f, step);
            changed = true;
        }
    }
    if (changed) effects();
}

void faultwatch(int32_t step) {
    const double v = train.speed;
    for (int i = 0; i < faults.count; ++i) {
        TripFault& f = faults.list[i];
        if (f.started < 0 || f.reaction != Reaction::none) continue;
        if (std::fabs(v) >= kMoving) f.moving = true;
        switch (f.given.kind) {
            case FaultKind::stuck:
            case FaultKind::cutout:
                // The fault need not still be acting: a stop made after it has ended counts too.
                if (f.moving && v == 0) react(f, step, Reaction::stop);
                break;
            case FaultKind::signal:
                if (!f.acting) break;
                // The signal counts as passed only if the fault began with the head at or before
                // it; one set behind the head is never passed.
                if (train.path_coordinate > profile.signal[f.index] && f.start_at <= profile.signal[f.index]) {
                    react(f, step, Reaction::passed);
                } else if (f.moving && v == 0 && signalahead(f)) {
                    react(f, step, Reaction::stop);
                }
                break;
            case FaultKind::slippery:
                if (f.noticed < 0 && f.acting && loco.slipping_axles > 0) {
                    f.noticed = step;
                    // Sand already on is an answer at once, because faultpoll sees only the moment
                    // it is switched on.
                    if (controls.sanding) react(f, step, Reaction::sanding);
                }
                break;
            default: break;
        }
    }
}

// Needs the positions from before the poll, so it must run before the new ones are stored.
void faultpoll(int32_t step, const ControlState& before, const ControlState& after) {
    const bool valve = after.driver_valve != before.driver_valve && after.driver_valve >= 3;
    // True for a move from above 1 to 1 or 0, and for 1 to 0. A move from 5 to 4 is only a
    // lowering, which answers a traction fault but not a leak.
    const bool tozero = (after.main_handle <= 1 && before.main_handle > 1) ||
                        (after.main_handle == 0 && before.main_handle != 0);
    const bool down = after.main_handle < before.main_handle;
    const bool lowered = after.controller_position < before.controller_position;
    const bool sand = after.sanding && !before.sanding;
    for (int i = 0; i < faults.count; ++i) {
        TripFault& f = faults.list[i];
        if (f.started < 0 || f.reaction != Reaction::none) continue;
        switch (f.given.kind) {
            case FaultKind::leak:
            case FaultKind::rupture:
                // When valve and handle both move in one poll, the valve is the answer recorded.
                if (valve) react(f, step, Reaction::valve, after.driver_valve);
                else if (tozero) react(f, step, Reaction::handle, after.main_handle);
                break;
            case FaultKind::traction:
                if (down) react(f, step, Reaction::lowered, after.main_handle);
                break;
            case FaultKind::catenary:
                if (f.acting && tozero) react(f, step, Reaction::handle, after.main_handle);
                break;
            case FaultKind::slippery:
                // Until a slip has been noticed, sanding or lowering is no answer to this fault.
                if (f.noticed < 0) break;
                if (sand) react(f, step, Reaction::sanding);
                else if (down || lowered) react(f, step, Reaction::lowered, after.main_handle);
                break;
            default: break;
        }
    }
}

std::vector<files::FaultOutcome> faultoutcomes() {
    std::vector<files::FaultOutcome> out;
    for (int i = 0; i < faults.count; ++i) {
        // Works on a copy, so the table keeps its own reaction.
        files::FaultOutcome o = faults.list[i];
        // Slippery rails that lasted to the end without a slip asked nothing.
        if (o.given.kind == FaultKind::slippery && o.started >= 0 && o.noticed < 0 && o.reaction == Reaction::none)
            o.reaction = Reaction::noslip;
        out.push_back(o);
    }
    return out;
}

}  // namespace vodim
