/*
 * Answers descriptor and video requests on the loopback address, with an httplib server on one
 * thread and a plain socket on another. The handlers copy the settings under _mutex and release it
 * before answering, so setters work even while a slow answer is held. Some faults change the
 * address handed out, the others spoil the answer itself. Stop first wakes held answers, then ends
 * and joins both threads.
 */
#include "tools/promo/PromoServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace bs {

namespace {

struct FaultName {
    PromoFault fault;
    const char* name;
};
// Read in both directions, by PromoFaultName and ParsePromoFault, so a new fault needs one row
// here to have a name and be accepted by it.
constexpr FaultName FAULT_NAMES[] = {
    {PromoFault::None, "none"},
    {PromoFault::Refused, "refused"},
    {PromoFault::NotFound, "404"},
    {PromoFault::ServerError, "500"},
    {PromoFault::Slow, "slow"},
    {PromoFault::Truncated, "truncated"},
    {PromoFault::InvalidJson, "invalid-json"},
    {PromoFault::WrongContentType, "wrong-type"},
    {PromoFault::MissingContentType, "no-type"},
    {PromoFault::NotVideo, "not-video"},
};

// A port on 127.0.0.1 that was free a moment ago and has nobody listening now.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 9;  // "discard": nothing listens there on a test machine
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then tells which port it was. The socket never
    // listens, and if either call fails the result stays 9.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 9;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Quotes the text and puts a backslash before quotes and backslashes, so a"b becomes "a\"b". Other
// characters pass unchanged.
std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Announces the whole length and sends only the first half before closing.
void SendTruncated(httplib::Response& res, std::string body, const std::string& type) {
    // At least 2, so that half is at least 1 and even an empty body is announced longer than what
    // is sent.
    size_t length = body.size() < 2 ? 2 : body.size();
    // The provider runs after the handler has returned, so it must share ownership of the body.
    auto shared = std::make_shared<std::string>(std::move(body));
    res.set_content_provider(length, type, [shared, length](size_t offset, size_t, httplib::DataSink& sink) {
        size_t half = length / 2;
        if (offset >= half) return false;  // the connection closes short of the announced length
        // An 11-byte body sends 5 bytes on the first call, and the next call, at offset 5, ends
        // it. A 1-byte body sends that byte of 2 announced. The inner min keeps the unsigned
        // subtraction from wrapping.
        size_t n = std::min(half - offset, shared->size() - std::min(offset, shared->size()));
        if (n == 0) return false;
        sink.write(shared->data() + offset, n);
        return true;
    });
}

}  // namespace

const char* PromoFaultName(PromoFault fault) {
    for (auto& f : FAULT_NAMES)
        if (f.fault == fault) return f.name;
    return "none";
}

// The match is exact, and out is left untouched when the name is unknown.
bool ParsePromoFault(std::string_view name, PromoFault& out) {
    for (auto& f : FAULT_NAMES)
        if (name == f.name) {
            out = f.fault;
            return true;
        }
    return false;
}

PromoServer::PromoServer() : _server(std::make_unique<httplib::Server>()) {
    // The default video: bytes that are no video (the loader refuses them); tests and the tool set a clip.
    for (int i = 0; i < 4096; ++i) _video.push_back(char('A' + i % 26));
    _closedPort = ClosedPort();
    // A game page served from another origin (the browser build on its own port) may read the answers.
    _server->set_default_headers({{"Access-Control-Allow-Origin", "*"}});

    _server->Get("/BannerInfo.json", [this](const httplib::Request&, httplib::Response& res) {
        PromoFault fault;
        std::string text;
        {
            std::lock_guard lock(_mutex);
            ++_descriptorRequests;
            fault = _descriptorFault;
        }
        // DescriptorText takes _mutex itself, and the mutex is not recursive, so the lock above
        // must be released first.
        text = DescriptorText();
        if (AnswerWithFault(fault, res, text, "application/json")) return;
        // Half of the generated object has lost its closing brace, so it cannot parse.
        if (fault == PromoFault::InvalidJson) text = text.substr(0, text.size() / 2);
        res.set_content(text, "application/json");
    });
    _server->Get("/Banner.mp4", [this](const httplib::Request&, httplib::Response& res) {
        PromoFault fault;
        std::string video, type;
        {
            std::lock_guard lock(_mutex);
            ++_videoRequests;
            fault = _videoFault;
            // Copied, so SetVideo may replace the bytes while this answer is still being sent.
            video = _video;
            type = _videoType;
        }
        if (AnswerWithFault(fault, res, video, type)) return;
        if (fault == PromoFault::WrongContentType) type = "application/octet-stream";
        if (fault == PromoFault::NotVideo) video = "<html><body>This page has moved.</body></html>\n";
        res.set_content(video, type);
    });
}

// Destroying a thread that is still joinable ends the program, so both are joined here, also after
// a Start that failed halfway.
PromoServer::~PromoServer() { Stop(); }

// Serves one client at a time and gives the video whatever path was asked for.
void PromoServer::ServeWithoutType() {
    for (;;) {
        int client = ::accept(_rawSocket, nullptr, nullptr);
        if (client < 0) return;  // the socket was shut down
        std::string request;
        char buffer[1024];
        // The blank line ending the headers may arrive split over two reads, so the search covers
        // everything received so far.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        // Video locks _mutex itself, so it is called before the guard below is taken.
        std::string body = Video();
        {
            std::lock_guard lock(_mutex);
            ++_videoRequests;
        }
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
        // send may accept only part of the answer. MSG_NOSIGNAL turns a client that hung up into
        // an error return, not a SIGPIPE that would kill the process.
        for (size_t sent = 0; sent < answer.size();) {
            ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(client);
    }
}

// The plain socket always gets a free port; the port argument applies to the httplib server alone.
bool PromoServer::Start(int port) {
    _rawSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (_rawSocket < 0 || ::bind(_rawSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_rawSocket, 16) != 0 || ::getsockname(_rawSocket, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return false;
    _rawPort = ntohs(addr.sin_port);
    _rawThread = std::thread([this] { ServeWithoutType(); });

    // bind_to_port only reports success, so the requested number is filled in here; -1 stands for
    // failure. Binding before the thread starts makes _port known when Start returns.
    _port = port == 0 ? _server->bind_to_any_port("127.0.0.1") : (_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (_port <= 0) return false;
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    while (!_server->is_running()) std::this_thread::yield();
    return true;
}

void PromoServer::Stop() {
    {
        // Set under the lock, so Hold cannot miss the wake-up between testing the flag and going
        // to sleep.
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    _stopping.notify_all();
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
    if (_rawThread.joinable()) {
        ::shutdown(_rawSocket, SHUT_RDWR);  // wakes the accept
        _rawThread.join();
    }
    // Closed only after the join, so the accept loop never works on a closed descriptor. The -1
    // below makes a second Stop harmless.
    if (_rawSocket >= 0) ::close(_rawSocket);
    _rawSocket = -1;
}

// The faults both files share: an error status, a slow answer (which then goes on as usual), a body cut
// short. True when the fault has answered the request.
bool PromoServer::AnswerWithFault(PromoFault fault, httplib::Response& res, const std::string& body,
                                  const std::string& type) const {
    switch (fault) {
        case PromoFault::NotFound:
            res.status = 404;
            res.set_content("not here", "text/plain");
            return true;
        case PromoFault::ServerError:
            res.status = 500;
            res.set_content("broken", "text/plain");
            return true;
        case PromoFault::Slow:
            Hold();
            return false;
        case PromoFault::Truncated:
            SendTruncated(res, body, type);
            return true;
        // Refused and MissingContentType act through the URL handed out, and the remaining faults
        // are applied by the handlers after this returns false.
        default:
            return false;
    }
}

void PromoServer::Hold() const {
    std::unique_lock lock(_mutex);
    // The wait releases _mutex, so other requests and setters go on. The predicate ignores stray
    // wake-ups and returns at once if the server has already stopped.
    _stopping.wait_for(lock, std::chrono::duration<double>(_slowSeconds), [this] { return _stopped; });
}

// Takes no lock, since its callers already hold _mutex.
std::string PromoServer::Base(bool refused) const {
    return "http://127.0.0.1:" + std::to_string(refused ? _closedPort : _port);
}

std::string PromoServer::DescriptorUrl() const {
    std::lock_guard lock(_mutex);
    return Base(_descriptorFault == PromoFault::Refused) + "/BannerInfo.json";
}

std::string PromoServer::VideoUrl() const {
    std::lock_guard lock(_mutex);
    if (_videoFault == PromoFault::MissingContentType)
        return "http://127.0.0.1:" + std::to_string(_rawPort) + "/Banner.mp4";
    return Base(_videoFault == PromoFault::Refused) + "/Banner.mp4";
}

std::string PromoServer::DescriptorText() const {
    // Fetched before locking, because VideoUrl takes the same mutex.
    std::string video = VideoUrl();
    std::lock_guard lock(_mutex);
    if (!_descriptorText.empty()) return _descriptorText;
    return "{\"VersionID\": " + JsonText(_version) + ", \"PlayMarketLink\": " + JsonText(_storeLink) +
           ", \"AppStoreLink\": " + JsonText(_storeLink) + ", \"VideoURI\": " + JsonText(video) + "}";
}

void PromoServer::SetVersion(std::string version) { Store(_version, std::move(version)); }
std::string PromoServer::Version() const { return Load(_version); }
void PromoServer::SetStoreLink(std::string link) { Store(_storeLink, std::move(link)); }
void PromoServer::SetVideo(std::string bytes) { Store(_video, std::move(bytes)); }
std::string PromoServer::Video() const { return Load(_video); }
void PromoServer::SetVideoContentType(std::string type) { Store(_videoType, std::move(type)); }
void PromoServer::SetDescriptorText(std::string text) { Store(_descriptorText, std::move(text)); }
void PromoServer::SetDescriptorFault(PromoFault fault) { Store(_descriptorFault, fault); }
void PromoServer::SetVideoFault(PromoFault fault) { Store(_videoFault, fault); }
void PromoServer::SetSlowSeconds(double seconds) { Store(_slowSeconds, seconds); }
// Requests are counted before a fault is applied, so a 404 counts too, and video requests on
// either socket share one counter. Refused ones never arrive.
int PromoServer::DescriptorRequests() const { return Load(_descriptorRequests); }
int PromoServer::VideoRequests() const { return Load(_videoRequests); }

}  // namespace bs
