#pragma once
#include <string>

namespace bs {

// Hands a kept song to the grown-up outside the game. Only a page can: it saves the file through the
// browser's download, or offers it to the system's share sheet where the browser can share files.
class SongShare {
public:
    // This host can save or share songs at all (a page).
    static bool Available();
    // The browser offers a share sheet that takes files.
    static bool CanShareFiles();
    // Saves the file at path under fileName; false (logged) when the host cannot.
    static bool Save(const std::string& path, const std::string& fileName);
    // Shares it (the sheet opens); falls back to saving where files cannot be shared.
    static bool Share(const std::string& path, const std::string& fileName, const std::string& title);
};

}  // namespace bs
