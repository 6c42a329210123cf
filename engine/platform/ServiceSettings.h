#pragma once
#include <optional>
#include <string>

namespace bs {

// The switches of the outside services (analytics, ads, the promotion banner, links), read at start
// from "settings.json" in the data folder; the player's command line overrides the file. Main thread.
//
//   {"analytics": false, "promotionUrl": "http://127.0.0.1:8080/BannerInfo.json", "parentalGate": true}
struct ServiceSettings {
    bool analytics = true;      // false: no analytics event is written anywhere
    std::string promotionUrl;   // address of the promotion descriptor; "" fetches nothing
    bool parentalGate = false;  // an adult check before any link leaves the game
    std::string ads = "house";  // the ad backend: "house" (drawn by the game) or "none"

    static constexpr const char* FILE_NAME = "settings.json";

    // The settings of this run (defaults until Set).
    static const ServiceSettings& Current();
    static void Set(ServiceSettings settings);
    // Reads a settings file. Only a missing file gives the defaults. One that is there but unusable (not
    // a regular file, unreadable, over SMALL_FILE_BYTES, not a JSON object) gives Protective() and one
    // warning naming it and why. In a good object, a member of the wrong kind takes its protective value
    // with a warning and the other members keep theirs; unknown members are ignored with a warning, so a
    // typo is seen.
    static ServiceSettings Load(const std::string& path);
    // What holds when the settings cannot be trusted: no analytics, the parental gate on, no ads, no
    // promotion download.
    static ServiceSettings Protective();
    static void Reset() { Set(ServiceSettings{}); }
};

}  // namespace bs
