// The desktop backend: each request runs libcurl on its own thread.
#ifndef __EMSCRIPTEN__
#include "engine/io/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace bs {

namespace {

// The result is a view into the argument's characters and must be copied before they go. Line ends
// are cut only at the back, where curl's header lines carry them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Rounds tiny positive times up to 1 ms: 0.0004 s would truncate to 0, which curl takes as "not
// set" rather than "very short".
long Milliseconds(double seconds) { return seconds > 0 ? std::max(1L, long(seconds * 1000.0)) : 0L; }

}  // namespace

// The transfer's thread and what it shares with the owner.
struct HttpRequest::Worker {
    std::thread thread;
    // Created by GetAsync before the thread starts and freed by the destructor after the join. It
    // stays null for a refused URL, which turns Cancel into a no-op.
    CURLM* multi = nullptr;
    // Set by the owner in Cancel, read on the worker thread by the loop in Run and by OnProgress.
    std::atomic<bool> cancelled{false};
    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    bool done = false;

    // Filled by the curl callbacks on the worker thread.
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    size_t limit = 0;
    bool tooLarge = false;
    // Not an owning pointer: it stays valid because the request's destructor joins the thread
    // first.
    HttpRequest* owner = nullptr;

    // Appends one chunk, or refuses it whole. With a limit of 100 and 90 bytes stored, a chunk of
    // 20 would make 110, so nothing of it is kept and tooLarge tells Run why curl stopped.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* w = static_cast<Worker*>(user);
        size_t n = size * count;
        if (w->limit && w->body.size() + n > w->limit) {
            w->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        w->body.insert(w->body.end(), data, data + n);
        return n;
    }

    // Curl calls this once per complete header line. Lines without a colon, such as the blank one
    // that ends the headers, are skipped but still counted as consumed, because returning anything
    // but n would abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* w = static_cast<Worker*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            w->headers.clear();  // a new response (after a redirect or "100 Continue")
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            w->headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
        }
        return n;
    }

    // Curl reports a total of 0 while the size is unknown, so progress stays put then. A nonzero
    // return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which Run reports as Cancelled.
    static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* w = static_cast<Worker*>(user);
        if (total > 0) w->owner->SetProgress(std::min(0.99f, float(double(now) / double(total))));
        return w->cancelled.load() ? 1 : 0;
    }

    // The body of the worker thread: sets up one transfer, drives it to its end, turns curl's
    // result into the request's fields and completes the request.
    void Run(const std::string& url, const HttpOptions& options) {
        char errorText[CURL_ERROR_SIZE] = {};
        CURL* easy = curl_easy_init();
        curl_slist* sent = nullptr;
        // Curl copies each line into the list, so the temporary string may go at once. The list
        // itself must live until the transfer is over.
        for (auto& [name, value] : options.headers) sent = curl_slist_append(sent, (name + ": " + value).c_str());
        limit = options.maxBodyBytes;

        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // IsWebUrl sees only the first URL; this holds redirect targets to the same two schemes.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(options.maxRedirects));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds));
        // Keeps curl from using signals for timeouts, which would not be safe with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Bandstage/" BS_VERSION);
        // Curl writes into this local buffer for as long as the handle lives, so the handle is
        // cleaned up before Run returns.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Worker::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        // Stops early when the server announces a size over the limit; OnBody catches bodies whose
        // size was not announced.
        if (limit) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit));
        if (sent) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, sent);

        // The multi interface so that Cancel can wake the wait at once.
        curl_multi_add_handle(multi, easy);
        int running = 1;
        CURLcode result = CURLE_OK;
        bool finishedTransfer = false;
        // Each turn moves the transfer on, collects its result if it has ended, then sleeps until
        // there is socket activity, a wakeup from Cancel or one second has passed.
        while (!cancelled.load()) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                // Marked as finished so that a failure of the multi handle is reported as Failed
                // even if a cancel arrives at the same moment.
                result = CURLE_FAILED_INIT;
                finishedTransfer = true;
                break;
            }
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
                if (msg->msg == CURLMSG_DONE) {
                    result = msg->data.result;
                    finishedTransfer = true;
                }
            if (finishedTransfer || !running) break;
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }

        HttpRequest& r = *owner;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // The order of these cases matters. A cancel that arrives after the transfer has ended
        // does not discard its result, and tooLarge is tested before the general failure because
        // curl reports a refused chunk only as a write error.
        if ((cancelled.load() && !finishedTransfer) || result == CURLE_ABORTED_BY_CALLBACK) {
            r._outcome = HttpOutcome::Cancelled;
            r._error = "cancelled";
        } else if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r._outcome = HttpOutcome::TooLarge;
            r._error = "the response is larger than the limit of " + std::to_string(limit) + " bytes";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            r._outcome = HttpOutcome::TimedOut;
            r._error = std::string("timed out: ") + (errorText[0] ? errorText : curl_easy_strerror(result));
        } else if (result != CURLE_OK) {
            r._outcome = HttpOutcome::Failed;
            r._error = errorText[0] ? errorText : curl_easy_strerror(result);
        } else {
            r._outcome = HttpOutcome::Success;
            // Status, headers and body are handed over only here, so the other outcomes leave them
            // at 0 and empty.
            r._status = int(status);
            r._headers = std::move(headers);
            r._body = std::move(body);
            if (status >= 400) r._error = "HTTP status " + std::to_string(status);
        }
        // The easy handle must leave the multi handle before it is cleaned up, and the header list
        // is freed after the handle that uses it.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(sent);

        {
            std::lock_guard lock(mutex);
            done = true;
        }
        r.Complete();
        finished.notify_all();
    }
};

HttpRequest::HttpRequest(std::string url, HttpOptions options)
    : _url(std::move(url)), _options(std::move(options)), _worker(std::make_unique<Worker>()) {}

// Cancel wakes the worker, the join waits until it has stopped using this object, and only then
// can the multi handle go. A refused request has neither thread nor handle.
HttpRequest::~HttpRequest() {
    if (!_worker) return;
    Cancel();
    if (_worker->thread.joinable()) _worker->thread.join();
    if (_worker->multi) curl_multi_cleanup(_worker->multi);
}

// The flag is set before the wakeup so that the woken loop sees it. curl_multi_wakeup may be
// called from another thread, and the handle outlives the transfer, so a late call does no harm.
void HttpRequest::Cancel() {
    if (!_worker || !_worker->multi) return;
    _worker->cancelled.store(true);
    curl_multi_wakeup(_worker->multi);
}

void HttpRequest::Wait() const {
    if (!_worker) return;
    std::unique_lock lock(_worker->mutex);
    _worker->finished.wait(lock, [&] { return _worker->done; });
}

std::shared_ptr<HttpRequest> Http::GetAsync(const std::string& url, HttpOptions options) {
    static std::once_flag curlReady;
    // Curl's global setup must come before its other calls and run once, even when several threads
    // make their first request together.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<HttpRequest> request(new HttpRequest(url, std::move(options)));
    if (!IsWebUrl(url)) {
        Log::Error("Http: refusing '" + url + "': only http and https URLs are fetched");
        request->_outcome = HttpOutcome::RefusedUrl;
        request->_error = "only http and https URLs are fetched";
        request->_worker->done = true;
        request->Complete();
        return request;
    }
    HttpRequest::Worker& w = *request->_worker;
    w.owner = request.get();
    w.multi = curl_multi_init();
    HttpRequest* raw = request.get();
    // The thread starts last, once owner and multi are set. It gets a raw pointer because a shared
    // one would keep the request alive, and dropping the last outside reference would no longer
    // cancel the transfer.
    w.thread = std::thread([raw] { raw->_worker->Run(raw->_url, raw->_options); });
    return request;
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
