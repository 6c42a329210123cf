#pragma once

namespace bs {

// How long the player has been starting: milliseconds since the program's own code began to run (its
// static initialisation, before main), so the start-up line counts everything the program itself does.
class StartupClock {
public:
    static double Milliseconds();
};

}  // namespace bs
