#include "game/services/AdBanner.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "game/services/BannerLoader.h"

namespace bs {

BannerLoader* AdBanner::Loader() const { return loader.Get(); }

void AdBanner::Start() {
    if (Node* n = Engine::Current().FindNode(nameLoader)) loader = n->GetComponent<BannerLoader>();
    _url = StoreLink();
    ShowSurface(false);
    PlayVideo();
    BannerLoader* live = BannerLoader::Instance();
    if (!live) return;
    live->ReInitialize();
    // The callback holds a Ref and checks it on each call, so it does nothing once the Ref no
    // longer yields a banner.
    live->OnBannerLoaded = [self = Ref<AdBanner>(this)] {
        if (AdBanner* b = self.Get()) b->OnBannerLoaded();
    };
}

void AdBanner::OnDisable() {
    if (BannerLoader::IsInstanciated()) BannerLoader::Instance()->OnBannerLoaded = nullptr;
}

void AdBanner::OnBannerLoaded() { PlayVideo(); }

// The store link of the video that plays, once this run's descriptor has arrived (before that, as
// offline, a tap opens nothing): this run's when it is of the same version (the same promotion, its
// link perhaps corrected), else the one that came with the video.
std::string AdBanner::StoreLink() const {
    BannerLoader* live = BannerLoader::Instance();
    if (!live || !live->HasBannerInfo() || !_playing) return {};
    BannerInfo run = live->GetBannerInfo();
    return run.VersionID == _playing->VersionID ? run.PlayMarketLink : _playing->PlayMarketLink;
}

void AdBanner::PlayVideo() {
    if (!GetNode() || !GetNode()->ActiveInHierarchy()) return;
    StopAllRoutines();
    BannerLoader* live = BannerLoader::Instance();
    if (!live) return;
    // The loader swaps a waiting buffer in before naming the file, so the name stays valid while the
    // player opens it; the link comes from the descriptor of that same file.
    std::optional<BannerLoader::CachedVideo> video = live->NewestVideo();
    if (!video) return;
    _playing = video->info;
    StartRoutine(PlayVideoRoutine(video->path));
}

Routine AdBanner::PlayVideoRoutine(std::string url) {
    VideoPlayer* player = videoPlayer.Get();
    if (!VideoPlayer::IsAcceptedUrl(url) || !player) {
        Log::Info("UriIsBroken: " + url);
        co_return;
    }
    player->SetSource(VideoSource::Url);
    if (!player->SetUrl(url)) {
        Log::Info("UriIsBroken: " + url);
        co_return;
    }
    _url = StoreLink();
    Log::Info(_url);
    player->Prepare();
    while (true) {
        player = videoPlayer.Get();
        if (!player) co_return;
        if (player->IsPrepared()) break;
        co_await NextFrame();
    }
    Log::Info("Video should play: " + url);
    player->Play();
    ShowSurface(true);
}

// The frame on the banner's node and the video's own picture; hidden, neither draws nor takes taps.
void AdBanner::ShowSurface(bool shown) {
    if (Image* frame = GetNode() ? GetNode()->GetComponent<Image>() : nullptr) frame->SetEnabled(shown);
    if (VideoPlayer* player = videoPlayer.Get())
        if (Image* picture = player->GetNode()->GetComponent<Image>()) picture->SetEnabled(shown);
}

bool AdBanner::SurfaceShown() const {
    Image* frame = GetNode() ? GetNode()->GetComponent<Image>() : nullptr;
    return frame && frame->Enabled();
}

void AdBanner::ShowAdGame() {
    // The video may have stayed while this run's descriptor arrived (its own video failing): the link
    // is the playing video's.
    _url = StoreLink();
    if (_url.empty()) return;
    // Only web and store links leave the game, and never through a shell.
    if (!Application::IsOpenableLink(_url)) {
        Log::Info("UriIsBroken: " + _url);
        return;
    }
    Application::OpenLink(_url);
}

void AdBanner::Describe(ComponentTypeBuilder<AdBanner>& t) {
    t.Field("videoPlayer", &AdBanner::videoPlayer)
        .Field("nameLoader", &AdBanner::nameLoader)
        .State("Url", &AdBanner::_url)
        .Method("ShowAdGame", &AdBanner::ShowAdGame);
}

}  // namespace bs
