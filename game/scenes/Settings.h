#pragma once
#include <string>

#include "engine/core/Component.h"

namespace bs {

// The settings panel: opens and closes, and opens the privacy policy and the terms of use in the
// system's browser (web addresses only), and switches fullscreen.
class Settings : public Component {
public:
    std::string privacyUrl;
    std::string termsOfUseUrl;

    void SettingsOpen();
    void SettingsClose();
    void OpenPrivacyPolicy();
    void OpenTermsOfUse();
    // Into or out of fullscreen (behind the parental gate when it is on).
    void ToggleFullscreen();

    static void Describe(ComponentTypeBuilder<Settings>& t);
};

}  // namespace bs
