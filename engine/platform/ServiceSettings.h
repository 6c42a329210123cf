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
    // Reads a settings file; a missing file gives the defaults, a damaged one the defaults and a warning.
    // Unknown members are ignored with a warning, so a typo is seen.
    static ServiceSettings Load(const std::string& path);
    static void Reset() { Set(ServiceSettings{}); }
};

}  // namespace bs
