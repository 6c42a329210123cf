#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace bs {

struct HttpOptions {
    double timeoutSeconds = 30;  // the whole request, redirects included; 0 waits forever
    double connectTimeoutSeconds = 10;
    size_t maxBodyBytes = 64u << 20;  // a longer body fails the request; 0 accepts any size
    bool followRedirects = true;
    int maxRedirects = 5;
    std::vector<std::pair<std::string, std::string>> headers;  // sent with the request
};

enum class HttpOutcome {
    Pending,
    Success,      // a response arrived (its status may still be an error: see IsHttpError)
    Failed,       // no response: unreachable host, refused connection, broken transfer
    TimedOut,
    TooLarge,     // the body passed maxBodyBytes
    Cancelled,
    RefusedUrl,   // not an http or https URL; nothing was sent
};

// One GET: on its own worker thread with libcurl (HttpCurl.cpp), or in a page as one of the browser's
// fetches whose callbacks arrive between frames (HttpFetch.cpp; Wait() cannot block there). Poll
// IsDone() (or wait in a routine with WaitFor); the results below read as empty until then. Dropping
// the last reference cancels the transfer.
class HttpRequest : public AsyncOperation {
public:
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Url() const { return _url; }
    HttpOutcome Outcome() const;
    // No complete response (everything but Success).
    bool IsNetworkError() const;
    // A response with a status of 400 or more.
    bool IsHttpError() const;
    int StatusCode() const;  // 0 without a response
    // Why it failed (network or HTTP); "" on a 2xx/3xx response.
    const std::string& Error() const;
    // Response headers in arrival order (only the final response's after redirects).
    const std::vector<std::pair<std::string, std::string>>& Headers() const;
    // A header by name, in any case; the last one when repeated.
    std::optional<std::string> Header(std::string_view name) const;
    const std::vector<uint8_t>& Body() const;
    std::string Text() const;

    // Stops the transfer soon; the request then completes as Cancelled.
    void Cancel();
    // Blocks until the request completes (tools and tests; the game polls or waits in a routine).
    void Wait() const;

private:
    friend class Http;
    struct Worker;
    HttpRequest(std::string url, HttpOptions options);

    std::string _url;
    HttpOptions _options;
    std::unique_ptr<Worker> _worker;
    // Written by the worker before Complete(), read after IsDone().
    HttpOutcome _outcome = HttpOutcome::Pending;
    int _status = 0;
    std::string _error;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::vector<uint8_t> _body;
};

class Http {
public:
    // Starts a GET. Only http and https URLs are fetched; any other comes back already done as
    // RefusedUrl (and logged).
    static std::shared_ptr<HttpRequest> GetAsync(const std::string& url, HttpOptions options = {});
    static bool IsWebUrl(std::string_view url);
};

}  // namespace bs
