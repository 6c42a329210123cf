#pragma once
#include <string>

namespace bs {

// Where the game keeps files between runs (preferences, the promotion cache). Paths have no trailing '/'.
class DataFolder {
public:
    // The folder, created when missing: the override (the player's --data-dir), else $BANDSTAGE_DATA_DIR,
    // else $XDG_DATA_HOME/bandstage, else $HOME/.local/share/bandstage. "" (logged) when it cannot be made.
    static std::string Path();
    // The same choice without touching the disk.
    static std::string Resolve();
    // "" goes back to the environment.
    static void SetOverride(std::string path);
    static std::string Override();
};

}  // namespace bs
