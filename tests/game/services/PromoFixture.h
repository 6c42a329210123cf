#pragma once
#include <optional>
#include <string>

#include "tests/game/services/ServicesFixture.h"
#include "tools/promo/PromoServer.h"

namespace bs::test {

// The real local promotion server on loopback, a data folder that lasts the whole test, and one
// MoreGame loader per run of the game.
class PromoFixture : public ServicesFixture {
protected:
    // Seconds. Generous, so that a loaded sanitizer machine never times out a good answer; the Slow
    // fault holds longer still.
    static constexpr double TIMEOUT = 1.0;

    PromoFixture() {
        server.Start();
        server.SetSlowSeconds(TIMEOUT + 0.5);
        SetVersion("1");
        ResetTimeouts();
    }
    void ResetTimeouts() {
        BannerLoader::ResetDownloadOptions();
        HttpOptions descriptor = BannerLoader::DescriptorOptions(), video = BannerLoader::VideoOptions();
        descriptor.timeoutSeconds = video.timeoutSeconds = TIMEOUT;
        video.maxBodyBytes = 1u << 20;
        BannerLoader::SetDownloadOptions(descriptor, video);
    }
    ~PromoFixture() override {
        EndRun();  // requests in flight go before the server does
        server.Stop();
    }

    // A new promotion on the server: its version and a video of its own.
    void SetVersion(const std::string& version) {
        server.SetVersion(version);
        server.SetVideo(VideoOf(version));
    }
    static std::string VideoOf(const std::string& version) {
        std::string v = "VIDEO v" + version + " ";
        while (v.size() < 3000) v += char('a' + v.size() % 26);
        return v;
    }

    // Starts a run of the game with the menu's loader and waits until its checks are over.
    BannerLoader* StartRun(bool settle = true) {
        NewRun();
        ServiceSettings s;
        s.promotionUrl = server.DescriptorUrl();
        ServiceSettings::Set(s);
        log->Clear();
        loaded = 0;
        loader = Node::Create("MoreGame")->AddComponent<BannerLoader>();
        loader->OnBannerLoaded = [this] { ++loaded; };
        if (settle) Settle();
        return loader;
    }

public:
    // The cache as the loader left it: descriptor version (nullopt: no file), video and buffer bytes.
    struct Cache {
        std::optional<std::string> version;
        std::optional<std::string> video;
        std::optional<std::string> buffer;
        bool operator==(const Cache&) const = default;
    };
    Cache OnDisk() const {
        Cache c;
        if (data.Has("BannerInfo.json")) {
            auto info = BannerInfo::Parse(data.Read("BannerInfo.json"));
            c.version = info ? info->VersionID : "<damaged>";
        }
        if (data.Has("Banner.mp4")) c.video = data.Read("Banner.mp4");
        if (data.Has("Banner_buff.mp4")) c.buffer = data.Read("Banner_buff.mp4");
        return c;
    }
    static Cache CacheOf(std::optional<std::string> version, std::optional<std::string> videoVersion,
                         std::optional<std::string> bufferVersion = std::nullopt) {
        Cache c;
        c.version = std::move(version);
        if (videoVersion) c.video = VideoOf(*videoVersion);
        if (bufferVersion) c.buffer = VideoOf(*bufferVersion);
        return c;
    }

protected:
    // Files that are not one of the three cache files (a temporary file left behind, for one).
    std::vector<std::string> Strays() const {
        std::vector<std::string> out;
        for (auto& f : data.Files())
            if (f != "BannerInfo.json" && f != "Banner.mp4" && f != "Banner_buff.mp4") out.push_back(f);
        return out;
    }

    DataDir data;
    PromoServer server;
    BannerLoader* loader = nullptr;
    int loaded = 0;
};

inline void PrintTo(const PromoFixture::Cache& c, std::ostream* os) {
    auto show = [](const std::optional<std::string>& s) {
        return s ? "\"" + s->substr(0, 12) + "\"" : std::string("none");
    };
    *os << "{descriptor " << show(c.version) << ", video " << show(c.video) << ", buffer " << show(c.buffer) << "}";
}

}  // namespace bs::test
