// The browser backend: each request is one of the page's own fetches. Its callbacks arrive on the
// main thread between frames; the browser decides redirects, CORS and which headers are visible.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/Http.h"

namespace bs {

// What one browser fetch needs while it runs. The fetch pointer is cleared when the fetch ends,
// which is how Cancel knows there is nothing left to close.
struct HttpRequest::Worker {
    emscripten_fetch_t* fetch = nullptr;
    HttpRequest* owner = nullptr;
    double startedMs = 0;
    std::vector<std::string> headerText;  // "Name", "value", ...; kept alive for the fetch
    std::vector<const char*> headerPointers;

    // Splits the raw header block into name and value pairs. For "Content-Type: text/html" the
    // colon is at 12 and the value starts at 14, past the space.
    static void ReadHeaders(emscripten_fetch_t* f, HttpRequest& r) {
        size_t length = emscripten_fetch_get_response_headers_length(f);
        if (length == 0) return;
        std::string raw(length + 1, '\0');
        emscripten_fetch_get_response_headers(f, raw.data(), raw.size());
        size_t pos = 0;
        while (pos < raw.size()) {
            size_t end = raw.find("\r\n", pos);
            // A last line without a line break ends at the terminating NUL instead; an empty line
            // ends the block.
            if (end == std::string::npos) end = raw.find('\0', pos);
            if (end == std::string::npos || end == pos) break;
            std::string line = raw.substr(pos, end - pos);
            // Steps over the two characters of a line break, or over the single NUL.
            pos = end + (raw.compare(end, 2, "\r\n") == 0 ? 2 : 1);
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            size_t v = line.find_first_not_of(" \t", colon + 1);
            r._headers.emplace_back(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
        }
    }

    static void OnSuccess(emscripten_fetch_t* f) {
        auto* w = static_cast<Worker*>(f->userData);
        HttpRequest& r = *w->owner;
        size_t limit = r._options.maxBodyBytes;
        // The body arrives here in one piece, so the limit is checked against its full size before
        // anything is copied.
        if (limit && f->numBytes > limit) {
            r._outcome = HttpOutcome::TooLarge;
            r._error = "the response is larger than the limit of " + std::to_string(limit) + " bytes";
        } else {
            r._outcome = HttpOutcome::Success;
            r._status = f->status;
            ReadHeaders(f, r);
            r._body.assign(reinterpret_cast<const uint8_t*>(f->data),
                           reinterpret_cast<const uint8_t*>(f->data) + f->numBytes);
        }
        w->Finish(f);
    }

    // Handles every end other than a 2xx answer. The closing case must be tested first: its status
    // is -1 as an unsigned short, 65535, which would otherwise pass for a real status above 0.
    static void OnError(emscripten_fetch_t* f) {
        auto* w = static_cast<Worker*>(f->userData);
        HttpRequest& r = *w->owner;
        bool closing = f->status == static_cast<unsigned short>(-1);  // our own Cancel
        double timeoutMs = r._options.timeoutSeconds * 1000.0;
        if (closing) {
            r._outcome = HttpOutcome::Cancelled;
            r._error = "cancelled";
        } else if (f->status > 0) {
            // An answer outside 2xx: a response all the same, as on the desktop (an error from 400 on).
            r._outcome = HttpOutcome::Success;
            r._status = f->status;
            ReadHeaders(f, r);
            if (f->data && f->numBytes)
                r._body.assign(reinterpret_cast<const uint8_t*>(f->data),
                               reinterpret_cast<const uint8_t*>(f->data) + f->numBytes);
            if (f->status >= 400) r._error = "HTTP status " + std::to_string(f->status);
        } else if (timeoutMs > 0 && emscripten_get_now() - w->startedMs >= timeoutMs * 0.98) {
            r._outcome = HttpOutcome::TimedOut;
            r._error = "timed out after " + std::to_string(r._options.timeoutSeconds) + " s";
        } else {
            r._outcome = HttpOutcome::Failed;
            r._error = "the browser could not fetch it (offline, refused, or not allowed by CORS)";
        }
        // This callback runs inside emscripten_fetch_close, so going through Finish would close
        // the same fetch a second time.
        if (closing) {
            w->fetch = nullptr;  // emscripten_fetch_close frees it after this callback
            r.Complete();
        } else {
            w->Finish(f);
        }
    }

    static void OnProgress(emscripten_fetch_t* f) {
        auto* w = static_cast<Worker*>(f->userData);
        // The total is 0 when the size is unknown; progress is then left alone.
        if (f->totalBytes > 0)
            w->owner->SetProgress(std::min(0.99f, float(double(f->dataOffset + f->numBytes) / double(f->totalBytes))));
    }

    // Callers copy headers and body out first, because closing frees the fetch and its data. The
    // pointer is cleared before the close so that a later Cancel does not touch it, and Complete
    // comes last, when the results are in place.
    void Finish(emscripten_fetch_t* f) {
        fetch = nullptr;
        emscripten_fetch_close(f);  // done: no further callback
        owner->Complete();
    }
};

HttpRequest::HttpRequest(std::string url, HttpOptions options)
    : _url(std::move(url)), _options(std::move(options)), _worker(std::make_unique<Worker>()) {}

// Closing a running fetch calls OnError at once, while the request's members still exist, so no
// callback can reach a destroyed request.
HttpRequest::~HttpRequest() { Cancel(); }

void HttpRequest::Cancel() {
    if (!_worker || !_worker->fetch) return;
    emscripten_fetch_close(_worker->fetch);  // calls OnError at once, which completes the request
    _worker->fetch = nullptr;
}

void HttpRequest::Wait() const {
    // A page cannot block: the answer arrives between frames.
    if (!IsDone()) Log::Error("Http: Wait() cannot block in the browser; poll IsDone() or wait in a routine");
}

std::shared_ptr<HttpRequest> Http::GetAsync(const std::string& url, HttpOptions options) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(url, std::move(options)));
    if (!IsWebUrl(url)) {
        Log::Error("Http: refusing '" + url + "': only http and https URLs are fetched");
        request->_outcome = HttpOutcome::RefusedUrl;
        request->_error = "only http and https URLs are fetched";
        request->Complete();
        return request;
    }
    HttpRequest::Worker& w = *request->_worker;
    // The callbacks reach the request through this pointer, so it is set before the fetch starts.
    w.owner = request.get();
    for (auto& [name, value] : request->_options.headers) {
        w.headerText.push_back(name);
        w.headerText.push_back(value);
    }
    // A separate loop, run once headerText has stopped growing: a reallocation would move the
    // strings and leave earlier c_str() pointers dangling. The list alternates names and values
    // and ends with a null pointer.
    for (auto& s : w.headerText) w.headerPointers.push_back(s.c_str());
    w.headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = request->_options.timeoutSeconds > 0 ? unsigned(request->_options.timeoutSeconds * 1000.0) : 0;
    attr.requestHeaders = w.headerPointers.data();
    // The worker sits behind a unique_ptr, so its address holds until the request is destroyed.
    attr.userData = &w;
    attr.onsuccess = &HttpRequest::Worker::OnSuccess;
    attr.onerror = &HttpRequest::Worker::OnError;
    attr.onprogress = &HttpRequest::Worker::OnProgress;
    // Taken before the fetch begins, since OnError measures the elapsed time from it.
    w.startedMs = emscripten_get_now();
    w.fetch = emscripten_fetch(&attr, request->_url.c_str());
    return request;
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
