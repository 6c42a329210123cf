#include "game/scenes/Settings.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Application.h"

namespace bs {

void Settings::SettingsOpen() { GetNode()->SetActive(true); }
void Settings::SettingsClose() { GetNode()->SetActive(false); }
// Application::OpenURL refuses anything but http and https and hands the address to the platform's
// handler as one argument, never through a shell.
void Settings::OpenPrivacyPolicy() { Application::OpenURL(privacyUrl); }
void Settings::OpenTermsOfUse() { Application::OpenURL(termsOfUseUrl); }

void Settings::ToggleFullscreen() { Application::ToggleFullscreen(); }

void Settings::Describe(ComponentTypeBuilder<Settings>& t) {
    t.Field("privacyUrl", &Settings::privacyUrl)
        .Field("termsOfUseUrl", &Settings::termsOfUseUrl)
        .Method("SettingsOpen", &Settings::SettingsOpen)
        .Method("SettingsClose", &Settings::SettingsClose)
        .Method("OpenPrivacyPolicy", &Settings::OpenPrivacyPolicy)
        .Method("OpenTermsOfUse", &Settings::OpenTermsOfUse)
        .Method("ToggleFullscreen", &Settings::ToggleFullscreen);
}

}  // namespace bs
