/*
 * Plays the clip of the scroller's current panel, restarting it on each request. Awake adds a
 * player to s_live and OnDestroy takes it out, so the list holds bare pointers to live players,
 * which Of searches by scene. Requests made while MySongs::Playing is set are dropped, not queued.
 */
#include "game/scenes/MainMenuSFX.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/scenes/MainMenuScenePreview.h"
#include "game/scenes/MySongs.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

MainMenuSFX* MainMenuSFX::Instance = nullptr;

MainMenuSFX* MainMenuSFX::Of(const Node* node) {
    const Scene* scene = node ? node->GetScene() : nullptr;
    // Searched from the back, so the latest woken of two players in one scene wins.
    for (auto it = s_live.rbegin(); it != s_live.rend(); ++it)
        if ((*it)->GetNode()->GetScene() == scene) return *it;
    return nullptr;
}

void MainMenuSFX::Awake() {
    Instance = this;
    if (std::find(s_live.begin(), s_live.end(), this) == s_live.end()) s_live.push_back(this);
    _audioSource = GetComponent<AudioSource>();
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
}

void MainMenuSFX::OnDestroy() {
    // A menu woken later may have taken Instance over, and it keeps it.
    if (Instance == this) Instance = nullptr;
    std::erase(s_live, this);
}

void MainMenuSFX::OnPanelSelected(int) {
    if (MySongs::Playing) return;  // a song of the child's own plays: the menu waits
    const auto& panels = scroll->Panels();
    int current = scroll->CurrentPanel();
    if (current < 0 || size_t(current) >= panels.size() || !panels[size_t(current)]) {
        Log::Warning("MainMenuSFX: the scroller has no panel " + std::to_string(current) + " yet", this);
        return;
    }
    auto* preview = panels[size_t(current)]->GetComponent<MainMenuScenePreview>();
    // A panel without a preview leaves the clip that is playing alone.
    if (!preview) return;
    _audioSource->SetClip(preview->Sfx());
    _audioSource->Stop();
    _audioSource->Play();
}

void MainMenuSFX::SetCurrentSFX(std::shared_ptr<const AudioClip>, bool isDefault) {
    if (isDefault) OnPanelSelected(0);
}

void MainMenuSFX::Describe(ComponentTypeBuilder<MainMenuSFX>& t) {
    t.Field("scroll", &MainMenuSFX::scroll).Method("OnPanelSelected", &MainMenuSFX::OnPanelSelected);
}

}  // namespace bs
