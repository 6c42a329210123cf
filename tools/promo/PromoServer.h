#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace bs {

// What the promotion server does wrong on purpose.
enum class PromoFault {
    None,
    Refused,             // nothing listens at the address
    NotFound,            // 404
    ServerError,         // 500
    Slow,                // answers only after the client's time-out (or when the server stops)
    Truncated,           // announces the whole length, sends half, closes
    InvalidJson,         // descriptor only: 200 with text that is not JSON
    WrongContentType,    // video only: application/octet-stream
    MissingContentType,  // video only: no Content-Type header at all
    NotVideo,            // video only: 200 and video/mp4, with bytes that are no video
};
const char* PromoFaultName(PromoFault fault);
bool ParsePromoFault(std::string_view name, PromoFault& out);
inline constexpr PromoFault ALL_PROMO_FAULTS[] = {PromoFault::None,
                                                  PromoFault::Refused,
                                                  PromoFault::NotFound,
                                                  PromoFault::ServerError,
                                                  PromoFault::Slow,
                                                  PromoFault::Truncated,
                                                  PromoFault::InvalidJson,
                                                  PromoFault::WrongContentType,
                                                  PromoFault::MissingContentType,
                                                  PromoFault::NotVideo};

// A real HTTP server on 127.0.0.1 serving a promotion descriptor ("/BannerInfo.json") and its video
// ("/Banner.mp4") for the game's banner loader, with faults on demand. The test fixture and the
// tools/promo program for trying the banner by hand. Every setter may be called while it serves.
class PromoServer {
public:
    PromoServer();
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port). False when the port cannot be bound.
    bool Start(int port = 0);
    void Stop();
    int Port() const { return _port; }

    // The addresses to give the game. With the Refused fault they point at a port nobody listens on.
    std::string DescriptorUrl() const;
    std::string VideoUrl() const;

    void SetVersion(std::string version);
    std::string Version() const;
    void SetStoreLink(std::string link);
    void SetVideo(std::string bytes);
    std::string Video() const;
    void SetVideoContentType(std::string type);  // default "video/mp4"
    // Replaces the whole descriptor body (VideoURI and the rest then come from the text).
    void SetDescriptorText(std::string text);
    void SetDescriptorFault(PromoFault fault);
    void SetVideoFault(PromoFault fault);
    // How long a Slow answer holds back (it ends early when the server stops).
    void SetSlowSeconds(double seconds);

    int DescriptorRequests() const;
    int VideoRequests() const;
    // The descriptor text served now (without a fault).
    std::string DescriptorText() const;

private:
    // Every setting is read and written under the one lock the serving thread also takes.
    template <class T>
    void Store(T& field, T value) {
        std::lock_guard lock(_mutex);
        field = std::move(value);
    }
    template <class T>
    T Load(const T& field) const {
        std::lock_guard lock(_mutex);
        return field;
    }
    std::string Base(bool refused) const;
    void Hold() const;
    bool AnswerWithFault(PromoFault fault, httplib::Response& res, const std::string& body,
                         const std::string& type) const;
    void ServeWithoutType();  // the raw socket's accept loop

    // httplib always adds a Content-Type, so the video without one comes from a plain socket.
    int _rawSocket = -1;
    int _rawPort = 0;
    std::thread _rawThread;

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    int _closedPort = 0;  // bound once and released: connections there are refused

    mutable std::mutex _mutex;
    mutable std::condition_variable _stopping;
    bool _stopped = false;
    std::string _version = "1";
    std::string _storeLink = "https://store.example/bandstage-friends";
    std::string _video;
    std::string _videoType = "video/mp4";
    std::string _descriptorText;
    PromoFault _descriptorFault = PromoFault::None;
    PromoFault _videoFault = PromoFault::None;
    double _slowSeconds = 5;
    int _descriptorRequests = 0;
    int _videoRequests = 0;
};

}  // namespace bs
