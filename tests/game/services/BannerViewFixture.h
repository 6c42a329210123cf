#pragma once
#include <fstream>

#include "engine/ui/Button.h"
#include "engine/video/VideoPlayer.h"
#include "game/services/AdBanner.h"
#include "tests/game/services/PromoFixture.h"

namespace bs::test {

inline std::string PromoClip() {
    std::ifstream in(BS_BUILD_DIR "/assets/video/Promo.mp4", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The banner demo scene (the menu's banner and its MoreGame loader) over the local server, which serves
// the generated promotion clip, a slightly different copy of it for each version.
class BannerViewFixture : public PromoFixture {
protected:
    BannerViewFixture() : clip(PromoClip()) { SetClip("1"); }

    void SetClip(const std::string& version) {
        server.SetVersion(version);
        server.SetVideo(ClipOf(version));
    }
    // Bytes after the end of an MP4 are ignored by readers: each version stays a playable clip.
    std::string ClipOf(const std::string& version) const { return clip + "version " + version; }
    // CacheOf with this fixture's clips.
    Cache ClipCacheOf(const std::string& version, const std::string& videoVersion,
                      std::optional<std::string> bufferVersion = std::nullopt) const {
        Cache c = CacheOf(version, std::nullopt, bufferVersion);
        c.video = ClipOf(videoVersion);
        if (bufferVersion) c.buffer = ClipOf(*bufferVersion);
        return c;
    }

    void OpenBanner() {
        NewRun();
        InstallSceneFiles(*engine);
        ServiceSettings s;
        s.promotionUrl = server.DescriptorUrl();
        ServiceSettings::Set(s);
        Application::SetUrlHandler([this](const std::string& url) { opened.push_back(url); });
        log->Clear();
        ASSERT_TRUE(engine->Scenes().LoadScene("BannerDemo"));
        banner = engine->FindNode("AdBanner")->GetComponent<AdBanner>();
        player = engine->FindNode("Video")->GetComponent<VideoPlayer>();
    }
    // The menu opened again in the same run: a new banner view, the run's loader kept.
    void ReopenMenu() {
        log->Clear();
        ASSERT_TRUE(engine->Scenes().LoadScene("BannerDemo"));
        banner = engine->FindNode("AdBanner")->GetComponent<AdBanner>();
        player = engine->FindNode("Video")->GetComponent<VideoPlayer>();
    }
    // A promotion of its own: version, clip and store link.
    void SetPromotion(const std::string& version) {
        SetClip(version);
        server.SetStoreLink(LinkOf(version));
    }
    static std::string LinkOf(const std::string& version) { return "https://store.example/game-" + version; }
    // The version of the clip in the file the player plays ("" when it plays none).
    std::string ShownVersion() const {
        if (!player->IsPlaying() || player->Url().empty()) return "";
        std::string bytes = data.Read(player->Url().substr(data.Path().size() + 1));
        size_t at = bytes.rfind("version ");
        return at == std::string::npos ? "?" : bytes.substr(at + 8);
    }
    // What a tap opens now ("" for nothing).
    std::string TapOpens() {
        opened.clear();
        Tap();
        return opened.empty() ? "" : opened.back();
    }
    size_t PlayerErrors() const {
        size_t n = 0;
        for (auto& e : log->Entries())
            if (e.message.starts_with("VideoPlayer: cannot play")) ++n;
        return n;
    }
    void Tap() { banner->GetComponent<Button>()->Press(); }
    size_t Plays(const std::string& path) const { return Logged("Video should play: " + path); }

    std::string clip;
    AdBanner* banner = nullptr;
    VideoPlayer* player = nullptr;
    std::vector<std::string> opened;
};

}  // namespace bs::test
