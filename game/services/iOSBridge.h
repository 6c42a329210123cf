#pragma once

namespace bs {

// Calls that only mean something on iOS.
class iOSBridge {
public:
    // The iOS request for tracking authorization. Nothing here tracks the player, so it does nothing.
    static void RequestTrackingAuthorization() {}
};

}  // namespace bs
