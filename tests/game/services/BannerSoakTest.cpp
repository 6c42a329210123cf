#include <set>

#include "tests/game/services/PromoFixture.h"

namespace bs::test {
namespace {

// 1,000 descriptor checks against the local server, cycling through every fault on both downloads
// and a new version every third check, with a restart of the game every 50 checks. After each check
// the cache must hold only complete files the server served, a descriptor whose video is on disk, and,
// once one video arrived, a playable video under the cache name. The time-out is short so that the
// Slow fault costs little; a good answer that misses it on a loaded machine is just one more fault.
class BannerSoakTest : public PromoFixture {
protected:
    BannerSoakTest() {
        HttpOptions descriptor = BannerLoader::DescriptorOptions(), video = BannerLoader::VideoOptions();
        descriptor.timeoutSeconds = video.timeoutSeconds = 0.03;  // the Slow fault costs little
        BannerLoader::SetDownloadOptions(descriptor, video);
        server.SetSlowSeconds(0.06);
    }
};

TEST_F(BannerSoakTest, AThousandChecksThroughEveryFaultNeverLeaveABrokenCache) {
    const PromoFault descriptorFaults[] = {PromoFault::None,        PromoFault::Refused, PromoFault::NotFound,
                                           PromoFault::ServerError, PromoFault::Slow,    PromoFault::Truncated,
                                           PromoFault::InvalidJson};
    const PromoFault videoFaults[] = {
        PromoFault::None,    PromoFault::Refused,   PromoFault::NotFound,         PromoFault::ServerError,
        PromoFault::Slow,    PromoFault::Truncated, PromoFault::WrongContentType, PromoFault::MissingContentType,
        PromoFault::NotVideo};
    constexpr int CHECKS = 1000;
    std::set<std::string> served;
    bool hadVideo = false;
    int downloads = 0;
    StartRun(false);
    for (int i = 0; i < CHECKS; ++i) {
        std::string version = std::to_string(i / 3);
        SetVersion(version);
        served.insert(version);
        server.SetDescriptorFault(descriptorFaults[i % 7]);
        server.SetVideoFault(videoFaults[(i / 7) % 9]);
        if (i % 50 == 49) {
            StartRun(false);  // a restart: the loader's creation runs the check
        } else {
            ServiceSettings s;
            s.promotionUrl = server.DescriptorUrl();  // the Refused fault moves the address
            ServiceSettings::Set(s);
            loader->ReInitialize();
        }
        int before = loaded, videosBefore = server.VideoRequests();
        Settle();
        ASSERT_LE(server.VideoRequests() - videosBefore, 1) << "one video download per check at most";
        downloads += loaded - before;

        SCOPED_TRACE("check " + std::to_string(i) + ", descriptor " + PromoFaultName(descriptorFaults[i % 7]) +
                     ", video " + PromoFaultName(videoFaults[(i / 7) % 9]));
        ASSERT_TRUE(Strays().empty()) << Strays().front();
        Cache c = OnDisk();
        auto isServedVideo = [&](const std::optional<std::string>& bytes) {
            if (!bytes) return true;
            for (auto& v : served)
                if (*bytes == VideoOf(v)) return true;
            return false;
        };
        ASSERT_TRUE(isServedVideo(c.video)) << "the video file is one complete video";
        ASSERT_TRUE(isServedVideo(c.buffer)) << "the buffer is one complete video";
        if (c.version) {
            ASSERT_TRUE(served.count(*c.version)) << "descriptor " << *c.version;
            ASSERT_EQ(c.video, VideoOf(*c.version)) << "the descriptor beside the video is the video's own";
        }
        ASSERT_EQ(c.buffer.has_value(), c.bufferVersion.has_value()) << "a buffer always beside its descriptor";
        if (c.buffer) {
            ASSERT_EQ(c.buffer, VideoOf(*c.bufferVersion));
        }
        hadVideo = hadVideo || c.video.has_value();
        ASSERT_TRUE(!hadVideo || c.video) << "the last good video stays playable";
    }
    EXPECT_GT(downloads, 0);

    server.SetDescriptorFault(PromoFault::None);
    server.SetVideoFault(PromoFault::None);
    ResetTimeouts();
    StartRun();
    StartRun();
    std::string last = std::to_string((CHECKS - 1) / 3);
    EXPECT_EQ(OnDisk(), CacheOf(last, last)) << "a well server brings the cache up to date";
}

}  // namespace
}  // namespace bs::test
