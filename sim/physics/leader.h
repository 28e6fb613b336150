// The leader train and the block signals: aspects, the stop at danger, the collision.
#pragma once

#include <cstdint>

namespace vodim {

// Signal aspects: the screen colour numbers, 99 for the two-colour indication.
constexpr int16_t ASPECT_GREEN = 2, ASPECT_YELLOW = 14, ASPECT_REDYELLOW = 99, ASPECT_RED = 4;

// The power-supply reader sets every field at start-up; the leader is
// kLeaderLength (600 m) long.
struct LeaderState {
    float leader_head = 0;              // m, path coordinate of the leader's head
    float leader_speed = 0;             // m/s, the task's km/h ÷ 3.6
    int16_t leader_signal = 0;          // first signal not yet passed by the leader's rear
    int16_t train_signal = 0;           // first signal not yet passed by our head
    int16_t signal_aspect = 1;          // code of the next signal ahead (1 until set)
};
extern LeaderState leader;

// Back to the start values (tests, and the program's start).
void resetleader();

// The aspect of a signal with d block sections to the leader's rear:
// 0 red, 1 red and yellow, 2 yellow, any other green.
int16_t aspectfor(int d);

// What one leaderstep saw, for the core's step: the train passed a signal at
// danger (both brake valves are then at emergency), or reached the leader's rear.
enum class LeaderEvent { none, forcedstop, collision };

// Once per record interval: supply zones, the leader's move, the signal
// indices and the aspect, the stop at danger, the collision test. next_signal
// is the track strip's first signal not yet drawn: until the strip shows the
// train's next signal, the leader waits.
LeaderEvent leaderstep(int16_t next_signal);

}  // namespace vodim
