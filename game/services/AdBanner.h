#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/BannerInfo.h"

namespace bs {

class BannerLoader;
class VideoPlayer;

// The promotion banner in the menu: plays the video the BannerLoader keeps (the newest file first),
// asks the loader for a fresh check, restarts when the loader reports a video ready, and opens the
// promoted game's store page when tapped.
class AdBanner : public Component {
public:
    Ref<VideoPlayer> videoPlayer;
    std::string nameLoader = "MoreGame";

    const std::string& Url() const { return _url; }
    void SetUrl(std::string url) { _url = std::move(url); }

    // Bound to the banner's button: opens Url (nothing before this run's descriptor has arrived).
    void ShowAdGame();

    // The loader found on the node named nameLoader.
    BannerLoader* Loader() const;

    // After every Awake of the scene, so that the menu's own loader is found whatever the order.
    void Start() override;
    void OnDisable() override;

    static void Describe(ComponentTypeBuilder<AdBanner>& t);

    // Whether the banner shows: only once a video plays, so a child never sees an empty frame.
    bool SurfaceShown() const;

private:
    void PlayVideo();
    void ShowSurface(bool shown);
    Routine PlayVideoRoutine(std::string url);
    void OnBannerLoaded();
    std::string StoreLink() const;

    Ref<BannerLoader> loader;
    std::string _url;
    std::optional<BannerInfo> _playing;  // the descriptor of the file the player was given
};

}  // namespace bs
