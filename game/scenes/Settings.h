#pragma once
#include <string>

#include "engine/core/Component.h"

namespace bs {

// The settings panel: opens and closes, and opens the privacy policy and the terms of use in the
// system's browser (web addresses only).
class Settings : public Component {
public:
    std::string privacyUrl;
    std::string termsOfUseUrl;

    void SettingsOpen();
    void SettingsClose();
    void OpenPrivacyPolicy();
    void OpenTermsOfUse();

    static void Describe(ComponentTypeBuilder<Settings>& t);
};

}  // namespace bs
