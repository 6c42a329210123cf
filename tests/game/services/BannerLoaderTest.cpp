/*
 * Drives BannerLoader through successive runs of the game against a local promotion server and
 * checks what each run leaves in the data folder. A test sets the served version or a fault, calls
 * StartRun, then compares OnDisk() with CacheOf(descriptor version, video version, buffer
 * version), where an omitted third argument means no buffer. The data folder outlives StartRun, so
 * each run begins with the cache the previous one left, while the logged messages and the loaded
 * count begin afresh. Faults and versions must therefore be set before StartRun, and server
 * request counts, which keep growing, are compared with a value taken earlier.
 */
#include "engine/io/AtomicFile.h"
#include "engine/io/Resources.h"
#include "tests/game/services/PromoFixture.h"

namespace bs::test {
namespace {

using BannerLoaderTest = PromoFixture;

// --- the descriptor's text ---

TEST(BannerInfoTest, ADescriptorIsReadOrRefusedAsAFormatError) {
    // The unknown key Other must be ignored: a server may add fields without making the descriptor
    // unreadable.
    const std::string good =
        R"({"VersionID": "7", "PlayMarketLink": "https://s/p", "AppStoreLink": "https://s/a", "VideoURI": "https://v/b.mp4", "Other": 1})";
    Result<BannerInfo> info = BannerInfo::Parse(good);
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_EQ(*info, (BannerInfo{"7", "https://s/p", "https://s/a", "https://v/b.mp4"}));
    // In order: empty text, text that is not JSON, an array instead of an object, a number where
    // the version must be a string, and an object without its closing brace.
    const char* bad[] = {"", "not json", "[1, 2]", R"({"VersionID": 7})", R"({"VersionID": "7")"};
    for (const char* text : bad) {
        Result<BannerInfo> r = BannerInfo::Parse(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().kind, ErrorKind::Format) << text;
        // rfind with position 0 can match at the very start alone, so this is a starts-with test.
        // Other tests here look for the same prefix as the cause after "json file Damaged".
        EXPECT_EQ(r.error().message.rfind("banner descriptor: ", 0), 0u) << r.error().message;
    }
}

// --- the cache table, row by row, across runs of the game ---

TEST_F(BannerLoaderTest, FirstRunCachesTheDescriptorAndDownloadsTheVideo) {
    StartRun();
    EXPECT_EQ(OnDisk(), CacheOf("1", "1"));
    EXPECT_EQ(data.Read("BannerInfo.json"), server.DescriptorText()) << "the text as received";
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Logged("Links Ready"), 1u);
    EXPECT_EQ(Logged("video/mp4"), 1u) << "the answer's content type";
    EXPECT_EQ(Logged("Video Downloaded in: " + (data / "Banner.mp4")), 1u);
    EXPECT_EQ(loader->GetBannerInfo().PlayMarketLink, "https://store.example/bandstage-friends");
    EXPECT_TRUE(loader->VersionValidated());
    EXPECT_TRUE(Strays().empty());
}

TEST_F(BannerLoaderTest, SameVersionOnTheNextRunDownloadsNothing) {
    StartRun();
    // The first run has already fetched the video once, so the count is remembered and compared
    // rather than expected to be zero.
    int videos = server.VideoRequests();
    StartRun();
    EXPECT_EQ(server.VideoRequests(), videos);
    EXPECT_EQ(Logged("This Video Version Already Exists"), 1u);
    EXPECT_EQ(loaded, 1) << "raised as soon as the descriptor has been fetched";
    EXPECT_EQ(OnDisk(), CacheOf("1", "1"));
}

TEST_F(BannerLoaderTest, ANewVersionWaitsInTheBufferAndReplacesTheVideoAtTheNextStart) {
    StartRun();
    SetVersion("2");
    StartRun();
    // Three runs carry a new version in: the first caches 1, this one finds 2 on the server and
    // puts it in the buffer, and the next start moves the buffer over the video.
    EXPECT_EQ(OnDisk(), CacheOf("1", "1", "2")) << "the cached video is untouched while a run may play it, and "
                                                   "each video keeps its own descriptor beside it";
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Logged("Video Downloaded in: " + (data / "Banner_buff.mp4")), 1u);

    int videos = server.VideoRequests();
    // The swap comes before the descriptor check, so the cache already says 2 when the server's 2
    // is compared with it. The versions match and no second download follows.
    StartRun();
    EXPECT_EQ(Messages().front(), "BannerSuccesfuly Replaced") << "before anything else";
    EXPECT_EQ(OnDisk(), CacheOf("2", "2"));
    EXPECT_EQ(server.VideoRequests(), videos);
    EXPECT_EQ(Logged("This Video Version Already Exists"), 1u);
    EXPECT_TRUE(Strays().empty());
}

TEST_F(BannerLoaderTest, AVideoDeletedByTheUserIsDownloadedAgainIntoTheVideoFile) {
    struct Case {
        const char* serverVersion;
        bool sameVersion;
    };
    // Both rows lose the video but keep the descriptor of version 1. With 1 on the server the
    // versions match, so the missing file itself must cause the download, and the log says so.
    // With 2 the version differs anyway and the message is absent. Neither uses the buffer, as
    // there is no video to protect.
    for (Case c : {Case{"1", true}, Case{"2", false}}) {
        SetVersion("1");
        StartRun();
        data.Remove("Banner.mp4");
        SetVersion(c.serverVersion);
        StartRun();
        EXPECT_EQ(Logged("Video Was Deleted... Downloading Again"), c.sameVersion ? 1u : 0u) << c.serverVersion;
        EXPECT_EQ(OnDisk(), CacheOf(c.serverVersion, c.serverVersion)) << "into the video file, not the buffer";
        EXPECT_EQ(loaded, 1);
    }
}

TEST_F(BannerLoaderTest, OfflineTheCachedVideoStaysAndNoDescriptorArrives) {
    StartRun();
    server.SetDescriptorFault(PromoFault::Refused);
    StartRun();
    EXPECT_EQ(LoggedStarting("Links Download Error: "), 1u);
    EXPECT_NE(LineStarting("Links Download Error: ").find("connect"), std::string::npos)
        << "the cause on the same line";
    // The descriptor of version 1 is still on disk, yet the loader reports no banner info: what it
    // hands out comes from a successful fetch, not from the cache.
    EXPECT_FALSE(loader->HasBannerInfo());
    EXPECT_EQ(loader->GetBannerInfo().PlayMarketLink, "");
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(OnDisk(), CacheOf("1", "1"));
    EXPECT_TRUE(loader->VideoIsLoaded());
}

// The descriptor is cached only once its video is on disk, so a failed download is tried again.
TEST_F(BannerLoaderTest, AFailedVideoDownloadKeepsTheOldCacheAndTheNextRunFetchesTheNewVideo) {
    StartRun();
    SetVersion("2");
    server.SetVideoFault(PromoFault::ServerError);
    StartRun();
    EXPECT_EQ(Logged("Video Download Error: HTTP status 500"), 1u);
    // Had descriptor 2 been written despite the failed download, the next run would see matching
    // versions and not fetch the video that is missing.
    EXPECT_EQ(OnDisk(), CacheOf("1", "1")) << "the cache never claims a version whose video it lacks";
    EXPECT_EQ(loaded, 0);

    server.SetVideoFault(PromoFault::None);
    StartRun();
    // The server's 2 still differs from the cached 1, so the video is fetched again, into the
    // buffer because video 1 is present. The run after that swaps it in.
    EXPECT_EQ(OnDisk(), CacheOf("1", "1", "2"));
    StartRun();
    EXPECT_EQ(OnDisk(), CacheOf("2", "2"));
}

TEST_F(BannerLoaderTest, OnlyVideoContentTypesAreAccepted) {
    struct Case {
        const char* type;  // nullptr: no Content-Type header at all
        bool accepted;
    };
    // The comparison is case-sensitive, so "Video/MP4" is refused although "video/mp4" passes. The
    // generic "binary/octet-stream" is accepted while "application/octet-stream" is not.
    const Case cases[] = {
        {"video/mp4", true},  {"binary/octet-stream", true},       {"application/binary", true}, {"video/webm", true},
        {"Video/MP4", false}, {"application/octet-stream", false}, {"text/html", false},         {nullptr, false},
    };
    for (const Case& c : cases) {
        // The served version stays the same from row to row, so a cache left by an accepted row
        // would make the next one skip its download and test nothing.
        data.Remove("Banner.mp4");
        data.Remove("BannerInfo.json");
        server.SetVideoContentType(c.type ? c.type : "video/mp4");
        server.SetVideoFault(c.type ? PromoFault::None : PromoFault::MissingContentType);
        StartRun();
        std::string name = c.type ? c.type : "(none)";
        EXPECT_EQ(data.Has("Banner.mp4"), c.accepted) << name;
        EXPECT_EQ(data.Has("BannerInfo.json"), c.accepted) << name;
        EXPECT_EQ(loaded, c.accepted ? 1 : 0) << name;
        EXPECT_EQ(LoggedStarting("Not supported type"), c.accepted ? 0u : 1u) << name;
        if (!c.accepted) {
            EXPECT_EQ(LineStarting("Not supported type"),
                      "Not supported type: " + std::string(c.type ? c.type : "the answer has no Content-Type"));
        }
        if (c.type) {
            EXPECT_EQ(Logged(c.type), 1u) << "the header is logged: " << name;
        } else {
            // A plain request to the same address shows that the header is absent and the body is
            // whole, so the refusal above comes from the missing type and not from a broken
            // answer.
            auto raw = Http::GetAsync(server.VideoUrl());
            raw->Wait();
            EXPECT_EQ(raw->Header("Content-Type"), std::nullopt) << "the server really sends none";
            EXPECT_EQ(raw->Text(), server.Video());
        }
    }
}

// Every fault the server can make, on a run that has version 1 cached while the server offers 2:
// the message the Part gives, the cache exactly as it was, nothing raised, nothing left behind.
TEST_F(BannerLoaderTest, EveryServerFaultLeavesTheCacheAsItWas) {
    struct Case {
        bool descriptor;
        PromoFault fault;
        const char* message;  // the fixed text, kept exactly
        const char* cause;    // a part of what follows it on the same line
    };
    const Case cases[] = {
        {true, PromoFault::Refused, "Links Download Error", "connect"},
        {true, PromoFault::NotFound, "Links Download Error", "HTTP status 404"},
        {true, PromoFault::ServerError, "Links Download Error", "HTTP status 500"},
        {true, PromoFault::Slow, "Links Download Error", "timed out"},
        {true, PromoFault::Truncated, "Links Download Error", "bytes remaining"},
        {true, PromoFault::InvalidJson, "json file Damaged", "banner descriptor: "},
        {false, PromoFault::Refused, "Video Download Error", "connect"},
        {false, PromoFault::NotFound, "Video Download Error", "HTTP status 404"},
        {false, PromoFault::ServerError, "Video Download Error", "HTTP status 500"},
        {false, PromoFault::Slow, "Video Download Error", "timed out"},
        {false, PromoFault::Truncated, "Video Download Error", "bytes remaining"},
        {false, PromoFault::WrongContentType, "Not supported type", "application/octet-stream"},
        {false, PromoFault::MissingContentType, "Not supported type", "no Content-Type"},
        {false, PromoFault::NotVideo, "Video Download Error", "the answer does not open as video"},
    };
    // Version 1 must be cached and 2 offered before the loop. With equal versions no video would
    // be requested and the video faults would not be met.
    StartRun();
    SetVersion("2");
    for (const Case& c : cases) {
        std::string name = std::string(c.descriptor ? "descriptor " : "video ") + PromoFaultName(c.fault);
        (c.descriptor ? server.SetDescriptorFault(c.fault) : server.SetVideoFault(c.fault));
        StartRun();
        const std::string prefix = std::string(c.message) + ": ";
        // The count is per run, so exactly one line is expected even where several rows share the
        // same prefix.
        EXPECT_EQ(LoggedStarting(prefix), 1u) << name;
        EXPECT_NE(LineStarting(prefix).find(c.cause), std::string::npos) << name << ": " << LineStarting(prefix);
        EXPECT_EQ(OnDisk(), CacheOf("1", "1")) << name;
        EXPECT_EQ(loaded, 0) << name;
        EXPECT_TRUE(Strays().empty()) << name;
        if (c.fault == PromoFault::InvalidJson) {
            EXPECT_EQ(Logged("Links Ready"), 0u) << "a damaged descriptor is neither compared nor cached";
            EXPECT_FALSE(loader->HasBannerInfo());
        }
        // Both faults are cleared after each row. A descriptor fault left on would end the next
        // run before it reached its video fault.
        server.SetDescriptorFault(PromoFault::None);
        server.SetVideoFault(PromoFault::None);
    }
    StartRun();
    EXPECT_EQ(OnDisk(), CacheOf("1", "1", "2")) << "once the server is well again";
}

TEST_F(BannerLoaderTest, AVideoOverTheSizeLimitIsADownloadError) {
    // One byte over the limit is the smallest body that must be refused. These bytes are no video
    // either, so the message shows that the size stopped the download, not the check that the
    // answer opens as video.
    std::string huge(BannerLoader::VideoOptions().maxBodyBytes + 1, 'x');
    server.SetVideo(huge);
    StartRun();
    EXPECT_EQ(LoggedStarting("Video Download Error: the response is larger than the limit"), 1u);
    EXPECT_EQ(OnDisk(), Cache{});
}

// Only http and https videos are fetched; an empty version or link stops before any request.
TEST_F(BannerLoaderTest, DescriptorsThatNameNoFetchableVideoStopBeforeAnyRequest) {
    struct Case {
        const char* version;
        const char* video;
        const char* message;
    };
    const Case cases[] = {
        {"", "http://127.0.0.1:1/Banner.mp4", "Version Is Empty"},
        {"5", "", "Video Link Is Empty"},
        {"5", "file:///etc/passwd", "UriIsBroken: file:///etc/passwd"},
        {"5", "/etc/passwd", "UriIsBroken: /etc/passwd"},
        {"5", "ftp://127.0.0.1/Banner.mp4", "UriIsBroken: ftp://127.0.0.1/Banner.mp4"},
        {"5", "javascript:alert(1)", "UriIsBroken: javascript:alert(1)"},
        {"5", "http://exa mple.org/v.mp4", "UriIsBroken: http://exa mple.org/v.mp4"},
    };
    for (const Case& c : cases) {
        // The text has no store links and still parses, so each row gets past the format check and
        // is stopped by its version or video link. The values are inserted unescaped, so a row
        // must not contain quotes or backslashes.
        server.SetDescriptorText(std::string("{\"VersionID\": \"") + c.version + "\", \"VideoURI\": \"" + c.video +
                                 "\"}");
        int videos = server.VideoRequests();
        StartRun();
        EXPECT_EQ(Logged(c.message), 1u) << c.video;
        EXPECT_EQ(server.VideoRequests(), videos) << c.video;
        EXPECT_EQ(OnDisk(), Cache{}) << c.video;
    }
}

TEST_F(BannerLoaderTest, ADamagedDescriptorCacheIsReportedAndReplacedByTheNextGoodOne) {
    // The text breaks off inside a key, so version 1 cannot be read from it, while the video
    // beside it is a complete one of version 0.
    data.Write("BannerInfo.json", "{\"VersionID\": \"1\", \"Vid");
    data.Write("Banner.mp4", VideoOf("0"));
    StartRun();
    EXPECT_EQ(LoggedStarting("json file Damaged: " + (data / "BannerInfo.json") + ": banner descriptor: "), 1u)
        << ::testing::PrintToString(Messages());
    // A video is present, so version 1 goes to the buffer with its own descriptor, and the damaged
    // one stays beside video 0. The next start swaps the buffer in, which replaces both.
    Cache c = CacheOf(std::nullopt, "0", "1");
    c.version = "<damaged>";  // kept until a good descriptor takes its place
    EXPECT_EQ(OnDisk(), c) << "the video's own version is unknown: the new one is fetched";
    StartRun();
    EXPECT_EQ(OnDisk(), CacheOf("1", "1"));
}

TEST_F(BannerLoaderTest, TemporaryFilesOfAnInterruptedRunAreRemovedAtTheNextStart) {
    StartRun();
    // The leftovers carry the target's name followed by ".tmp-" and a number. They are planted
    // after a good run, so the last check also shows that the clean-up spares the real cache
    // files.
    data.Write("Banner.mp4.tmp-4242", "half a vid");
    data.Write("BannerInfo.json.tmp-77", "{\"Vers");
    StartRun();
    EXPECT_TRUE(Strays().empty());
    EXPECT_EQ(OnDisk(), CacheOf("1", "1"));
}

TEST_F(BannerLoaderTest, WithoutAnAddressTheLoaderSaysSoAndTheGameGoesOn) {
    // StartRun would supply the server's address, so the run is put together by hand here.
    NewRun();
    ServiceSettings::Reset();
    loader = Node::Create("MoreGame")->AddComponent<BannerLoader>();
    Settle();
    EXPECT_EQ(Logged("Links Download Error: no promotion address is set"), 1u);
    EXPECT_EQ(server.DescriptorRequests(), 0);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    EXPECT_TRUE(data.Files().empty());

    // The authored address serves when no setting overrides it.
    NewRun();
    Node* n = Node::Create("MoreGame");
    // The node is inactive while jsonURI is filled in, so the check begins at SetActive(true) with
    // the address already in place.
    n->SetActive(false);
    loader = n->AddComponent<BannerLoader>();
    loader->jsonURI = server.DescriptorUrl();
    n->SetActive(true);
    Settle();
    EXPECT_EQ(OnDisk(), CacheOf("1", "1"));
}

// Checks asked for while one runs (the loader's own and the banner view's, in one frame) join it: one
// descriptor and one video request, no second copy in the buffer. A later check runs on its own.
TEST_F(BannerLoaderTest, ChecksAskedForWhileOneRunsJoinIt) {
    // Passing false returns without waiting for the check to finish, so the two calls below arrive
    // while it is running. Settling first would turn them into separate checks.
    StartRun(false);
    loader->ReInitialize();
    loader->DownloadBanner();
    Settle();
    EXPECT_EQ(server.DescriptorRequests(), 1);
    EXPECT_EQ(server.VideoRequests(), 1);
    EXPECT_EQ(Logged("A banner check is running: this one joins it"), 2u);
    EXPECT_EQ(OnDisk(), CacheOf("1", "1")) << "no buffer";
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(Strays().empty());
    // The earlier check has ended, so this one sends its own descriptor request. Version 1 is
    // cached by now, so the video count stays at 1 while loaded rises to 2.
    loader->DownloadBanner();
    Settle();
    EXPECT_EQ(server.DescriptorRequests(), 2);
    EXPECT_EQ(server.VideoRequests(), 1);
    EXPECT_EQ(loaded, 2) << "the same version: ready at once";
}

TEST_F(BannerLoaderTest, OneLoaderLivesForTheRunAndSurvivesSceneLoads) {
    StartRun();
    // The references go empty when their object is destroyed, so they can be tested after the
    // step, when a raw pointer might dangle.
    Ref<BannerLoader> live(loader);
    EXPECT_EQ(BannerLoader::Instance(), loader);
    engine->Scenes().CreateScene("Menu");
    Node* copy = Node::Create("MoreGame");
    copy->AddComponent<BannerLoader>();
    Ref<Node> copyRef(copy);
    Step();
    EXPECT_EQ(copyRef.Get(), nullptr) << "a second loader removes its own node";
    EXPECT_EQ(live.Get(), loader);
    EXPECT_EQ(BannerLoader::Instance(), loader);
    // Still the first loader's request: the second one removed itself without starting a check.
    EXPECT_EQ(server.DescriptorRequests(), 1);
}

TEST_F(BannerLoaderTest, WithoutALiveLoaderInstanceMakesOneFromTheTemplate) {
    NewRun();
    ServiceSettings s;
    s.promotionUrl = server.DescriptorUrl();
    // The address has to be set before Instance() is called, because the new loader starts its
    // check on creation.
    ServiceSettings::Set(s);
    // Asking whether a loader exists must not create one, unlike Instance() on the next line.
    EXPECT_FALSE(BannerLoader::IsInstanciated());
    BannerLoader* made = BannerLoader::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(BannerLoader::IsInstanciated());
    EXPECT_EQ(made->GetNode()->Name(), "BannerLoader");
    Settle();
    EXPECT_EQ(server.DescriptorRequests(), 1) << "initialised on creation; once more joins that check";
    EXPECT_EQ(OnDisk().version, "1");
}

}  // namespace
}  // namespace bs::test

namespace bs::test {
namespace {

TEST_F(BannerLoaderTest, WithoutADataFolderNothingIsFetchedOrWritten) {
    // A folder cannot be created under /proc, so the loader is left without a data folder. It then
    // gives up before the descriptor request, since the answer could not be cached.
    DataFolder::SetOverride("/proc/bandstage-cannot-be-made");
    StartRun();
    EXPECT_EQ(Logged("Links Download Error: there is no data folder to keep the banner in"), 1u);
    EXPECT_EQ(server.DescriptorRequests(), 0);
    EXPECT_FALSE(loader->VideoIsLoaded());
    // An empty folder name joined with the file name would give "/Banner.mp4", so the path must be
    // empty as a whole.
    EXPECT_EQ(loader->VideoPath(), "") << "never the file system's root";
    // The override outlives the loader's run, so the test's own folder is put back before the test
    // ends.
    DataFolder::SetOverride(data.Path());
}

}  // namespace
}  // namespace bs::test
