/*
 * Checks how the client reports the different ways a request can end: a response, an error status,
 * a timeout, too large a body, a cancel, a refused URL or a refused connection. The fixture's
 * constructor registers the routes, binds a port and starts the server thread; its destructor
 * frees any handler still held in /slow before it stops the server and joins. Most tests use
 * Get(), which waits for the end; those that need a request in flight, or none sent at all, call
 * Http::GetAsync directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/Http.h"

namespace bs {
namespace {

// A real HTTP server on 127.0.0.1 at a free port, run on its own thread.
class HttpTest : public ::testing::Test {
protected:
    HttpTest() {
        server.Get("/banner.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"VersionID": 3})", "application/json");
            res.set_header("X-Banner-Version", "3");
        });
        // The size matters to the limit test: 4096 bytes is over a limit of 1000 and exactly at a
        // limit of 4096.
        server.Get("/video", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'v'), "video/mp4");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/banner.json"); });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer until the test lets it go (after the client has given up).
            std::unique_lock lock(mutex);
            // The predicate is checked before waiting, so a handler that arrives after the release
            // passes straight through.
            released.wait(lock, [this] { return release; });
            res.set_content("late", "text/plain");
        });
        // Binding happens before the thread starts, so port is already set when Url() reads it and
        // is not written again.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so the fixture may only end after that.
        while (!server.is_running()) std::this_thread::yield();
    }
    ~HttpTest() override {
        {
            // The release must come before stop() and join(): the server thread waits for its
            // workers, and one still held in /slow would keep it from ending. Setting the flag
            // under the mutex means a handler about to wait cannot miss the notification.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
    }

    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Returns a request that has already ended, so the tests can read its results without waiting.
    std::shared_ptr<HttpRequest> Get(const char* path, HttpOptions options = {}) {
        auto r = Http::GetAsync(Url(path), std::move(options));
        r->Wait();
        EXPECT_TRUE(r->IsDone());
        return r;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
};

TEST_F(HttpTest, OkResponseCarriesBodyStatusAndHeaders) {
    auto r = Get("/banner.json");
    EXPECT_EQ(r->Outcome(), HttpOutcome::Success);
    EXPECT_FALSE(r->IsNetworkError());
    EXPECT_FALSE(r->IsHttpError());
    EXPECT_EQ(r->StatusCode(), 200);
    EXPECT_EQ(r->Text(), R"({"VersionID": 3})");
    EXPECT_EQ(r->Body().size(), r->Text().size());
    EXPECT_EQ(r->Header("Content-Type"), "application/json");
    EXPECT_EQ(r->Header("content-TYPE"), "application/json") << "header names ignore case";
    EXPECT_EQ(r->Header("x-banner-version"), "3");
    EXPECT_EQ(r->Header("X-Missing"), std::nullopt);
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(r->Progress(), 1.0f);
}

// Location is sent only by /moved and X-Banner-Version only by /banner.json, so these two headers
// show which response was kept. With following switched off, the 302 itself is the result.
TEST_F(HttpTest, RedirectsAreFollowedAndOnlyTheLastHeadersKept) {
    auto r = Get("/moved");
    EXPECT_EQ(r->StatusCode(), 200);
    EXPECT_EQ(r->Header("Location"), std::nullopt);
    EXPECT_EQ(r->Header("X-Banner-Version"), "3");

    HttpOptions noFollow;
    noFollow.followRedirects = false;
    auto raw = Get("/moved", noFollow);
    EXPECT_EQ(raw->StatusCode(), 302);
    EXPECT_TRUE(raw->Header("Location").has_value());
}

// A 404 is a complete answer from the server, so it counts as an HTTP error and not as a network
// error.
TEST_F(HttpTest, MissingPageIsAnHttpErrorWithItsStatus) {
    auto r = Get("/nothing-here");
    EXPECT_EQ(r->StatusCode(), 404);
    EXPECT_TRUE(r->IsHttpError());
    EXPECT_FALSE(r->IsNetworkError());
    EXPECT_EQ(r->Error(), "HTTP status 404");
}

TEST_F(HttpTest, SlowResponseHitsTheTimeout) {
    HttpOptions options;
    // The handler holds its answer until the fixture is destroyed, so nothing but the timeout can
    // end this request.
    options.timeoutSeconds = 0.2;
    auto r = Get("/slow", options);
    EXPECT_EQ(r->Outcome(), HttpOutcome::TimedOut);
    EXPECT_TRUE(r->IsNetworkError());
    // Status 0 means that no response arrived.
    EXPECT_EQ(r->StatusCode(), 0);
    EXPECT_TRUE(r->Body().empty());
    EXPECT_TRUE(r->Error().starts_with("timed out")) << r->Error();
}

TEST_F(HttpTest, BodyOverTheLimitFailsTheRequest) {
    HttpOptions options;
    options.maxBodyBytes = 1000;
    auto r = Get("/video", options);
    EXPECT_EQ(r->Outcome(), HttpOutcome::TooLarge);
    // Going over the limit counts as a network error although the server answered, and the part
    // already received is not handed out.
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_TRUE(r->Body().empty());
    EXPECT_EQ(r->Error(), "the response is larger than the limit of 1000 bytes");

    options.maxBodyBytes = 4096;
    EXPECT_EQ(Get("/video", options)->Body().size(), 4096u) << "exactly at the limit is fine";
}

TEST_F(HttpTest, CancelAndDestructionStopAWaitingRequest) {
    // Get() would wait here before Cancel() could be called.
    auto r = Http::GetAsync(Url("/slow"));
    r->Cancel();
    // The outcome is read only after Wait(), as a cancel need not take effect the moment it is
    // called.
    r->Wait();
    EXPECT_EQ(r->Outcome(), HttpOutcome::Cancelled);
    EXPECT_TRUE(r->IsNetworkError());

    // Dropping the last reference of a request in flight must not hang or crash.
    auto dropped = Http::GetAsync(Url("/slow"));
    dropped.reset();
}

TEST_F(HttpTest, OnlyWebUrlsAreFetched) {
    LogCapture log;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "http://", "not a url"}) {
        auto r = Http::GetAsync(url);
        EXPECT_TRUE(r->IsDone()) << url;
        EXPECT_EQ(r->Outcome(), HttpOutcome::RefusedUrl) << url;
        EXPECT_TRUE(r->IsNetworkError()) << url;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
}

TEST_F(HttpTest, RefusedConnectionIsANetworkError) {
    // A port that was free a moment ago and has nobody listening: the connection is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then reads back which one it
    // was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);

    HttpOptions options;
    // Far longer than a local refusal takes, so the outcome is Failed rather than TimedOut.
    options.timeoutSeconds = 10;
    // sin_port is in network byte order and has to be converted before it goes into the URL.
    auto r = Http::GetAsync("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", options);
    r->Wait();
    EXPECT_EQ(r->Outcome(), HttpOutcome::Failed) << r->Error();
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(r->StatusCode(), 0);
    EXPECT_FALSE(r->Error().empty());
}

}  // namespace
}  // namespace bs
