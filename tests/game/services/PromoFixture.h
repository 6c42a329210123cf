#pragma once
#include <optional>
#include <string>

#include "tests/game/services/ServicesFixture.h"
#include "tests/support/CraftedMp4.h"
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
    // A small real clip; bytes after the end of an MP4 are ignored by readers, so each version's differ.
    static std::string VideoOf(const std::string& version) {
        static const std::string clip = CraftedMp4{}.Bytes();
        return clip + "version " + version;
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
    // The cache as the loader left it: each video's bytes and the version of the descriptor beside it
    // (nullopt: no file).
    struct Cache {
        std::optional<std::string> version;
        std::optional<std::string> video;
        std::optional<std::string> buffer;
        std::optional<std::string> bufferVersion;
        bool operator==(const Cache&) const = default;
    };
    std::optional<std::string> VersionIn(const std::string& name) const {
        if (!data.Has(name)) return std::nullopt;
        auto info = BannerInfo::Parse(data.Read(name));
        return info ? info->VersionID : "<damaged>";
    }
    Cache OnDisk() const {
        Cache c;
        c.version = VersionIn("BannerInfo.json");
        c.bufferVersion = VersionIn("Banner_buff.json");
        if (data.Has("Banner.mp4")) c.video = data.Read("Banner.mp4");
        if (data.Has("Banner_buff.mp4")) c.buffer = data.Read("Banner_buff.mp4");
        return c;
    }
    // A cache whose video (and buffer) each sit beside the descriptor of their own version.
    static Cache CacheOf(std::optional<std::string> version, std::optional<std::string> videoVersion,
                         std::optional<std::string> bufferVersion = std::nullopt) {
        Cache c;
        c.version = std::move(version);
        if (videoVersion) c.video = VideoOf(*videoVersion);
        if (bufferVersion) c.buffer = VideoOf(*bufferVersion);
        c.bufferVersion = bufferVersion;
        return c;
    }

protected:
    // Files that are not one of the three cache files (a temporary file left behind, for one).
    std::vector<std::string> Strays() const {
        std::vector<std::string> out;
        for (auto& f : data.Files())
            if (f != "BannerInfo.json" && f != "Banner.mp4" && f != "Banner_buff.mp4" && f != "Banner_buff.json")
                out.push_back(f);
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
    auto clip = [](const std::optional<std::string>& s) {
        if (!s) return std::string("none");
        size_t at = s->rfind("version ");
        return at == std::string::npos ? "<" + std::to_string(s->size()) + " bytes>" : "\"" + s->substr(at) + "\"";
    };
    *os << "{descriptor " << show(c.version) << ", video " << clip(c.video) << ", buffer " << clip(c.buffer)
        << ", buffer descriptor " << show(c.bufferVersion) << "}";
}

}  // namespace bs::test
