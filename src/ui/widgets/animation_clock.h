#pragma once

#include <QElapsedTimer>

// One clock for every looping animation (spinners, sliding stripes), so indicators on screen
// move in step and a widget that is shown later joins the same phase.
namespace AnimationClock {

// About 30 frames a second: smooth enough for a spinner, and light on a busy machine.
inline constexpr int frameMs = 33;

// Where a loop of `periodMs` stands now, 0..1.
inline double phase(int periodMs) {
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(clock.elapsed() % periodMs) / periodMs;
}

}  // namespace AnimationClock
