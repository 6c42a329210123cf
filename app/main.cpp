/*
 * Sets the heap policy first, then parses the arguments and lets Player run the game; its exit
 * code becomes the program's.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Player.h"
#include "engine/core/HeapPolicy.h"

int main(int argc, char** argv) {
    bs::UseCompactHeap();
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = bs::ParseCommandLine(args);
    if (!options) {
        std::cerr << "bandstage: " << options.error().message << "\n\n" << bs::UsageText();
        // The same value as Player::EXIT_USAGE.
        return 2;
    }
    bs::Player player(std::move(*options));
    return player.Run();
}
