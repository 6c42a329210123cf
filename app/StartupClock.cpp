#include "app/StartupClock.h"

#include <chrono>

namespace bs {

namespace {
// Set while the program's objects are initialised, before main runs.
const std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();
}  // namespace

double StartupClock::Milliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_started).count();
}

}  // namespace bs
