/*
 * Holds the parts of HttpRequest and Http that do not depend on the backend: the result accessors
 * and the URL check. The accessors test IsDone() before touching the result fields, since a worker
 * may still be writing them.
 */
#include "engine/io/Http.h"

#include <algorithm>
#include <cctype>

namespace bs {

namespace {

// Accessors that return references need something that outlives the call to refer to before
// completion.
const std::vector<uint8_t> NO_BODY;
const std::vector<std::pair<std::string, std::string>> NO_HEADERS;
const std::string NO_TEXT;

// std::tolower is undefined for negative values, hence the casts to unsigned char.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

HttpOutcome HttpRequest::Outcome() const { return IsDone() ? _outcome : HttpOutcome::Pending; }
bool HttpRequest::IsNetworkError() const { return IsDone() && _outcome != HttpOutcome::Success; }
// A 404 has outcome Success and status 404, so it is an HTTP error but not a network error.
bool HttpRequest::IsHttpError() const { return IsDone() && _outcome == HttpOutcome::Success && _status >= 400; }
int HttpRequest::StatusCode() const { return IsDone() ? _status : 0; }
const std::string& HttpRequest::Error() const { return IsDone() ? _error : NO_TEXT; }
const std::vector<std::pair<std::string, std::string>>& HttpRequest::Headers() const {
    return IsDone() ? _headers : NO_HEADERS;
}
const std::vector<uint8_t>& HttpRequest::Body() const { return IsDone() ? _body : NO_BODY; }
std::string HttpRequest::Text() const {
    const auto& b = Body();
    return std::string(b.begin(), b.end());
}

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    const auto& list = Headers();
    // Walks from the back so that the last of several equal names wins.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (EqualsNoCase(it->first, name)) return it->second;
    return std::nullopt;
}

bool Http::IsWebUrl(std::string_view url) {
    size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string_view scheme = url.substr(0, colon);
    if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https")) return false;
    std::string_view rest = url.substr(colon + 3);
    if (rest.empty() || rest.front() == '/') return false;  // no host
    // Refuses spaces and control characters anywhere in the URL; bytes from 0x80 up pass.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace bs
