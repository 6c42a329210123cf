/*
 * Rewrites a page's query string as the argument list a command line would give, then lets
 * ParseCommandLine judge it. Pairs are cut at the raw & and the first raw = before anything is
 * decoded, so an escaped %26 or %3D stays inside its key or value.
 */
#include "app/QueryOptions.h"

namespace bs {

namespace {

// Gives -1 for a character that is no hex digit; the decoder checks both digits for that before it
// combines them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DecodeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            // For %41 this is 4 * 16 + 1 = 65, the letter A. The result is one raw byte, so a
            // multi-byte character is rebuilt from several escapes in a row.
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
bool IsLoopbackUrl(std::string_view url) {
    for (std::string_view host : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
        if (url.substr(0, host.size()) == host) return true;
    return false;
}
}  // namespace

Result<PlayerOptions> ParseQueryOptions(std::string_view query, std::vector<std::string>* ignored) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // Without a further & the rest becomes empty, which ends the loop after this last pair.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string key = DecodeQueryComponent(pair.substr(0, eq));
        std::optional<std::string> value;
        if (eq != std::string_view::npos) value = DecodeQueryComponent(pair.substr(eq + 1));
        if (key == "scene" || key == "window") {
            if (!value || value->empty()) {
                return Error::In(ErrorKind::Format, "page address", key + " needs a value (" + key + "=...)");
            }
            args.push_back("--" + key);
            args.push_back(*value);
        } else if (key == "promotion-url" && value && IsLoopbackUrl(*value)) {
            // A page's address may point the banner only at this machine (a developer's or the test's
            // local server): a link from elsewhere never chooses what a child is shown.
            args.push_back("--promotion-url");
            args.push_back(*value);
        } else if (key == "fullscreen") {
            // A bare key, an empty value, 1 and true all switch it on. Another value, such as
            // fullscreen=0, adds no argument and is not listed as ignored either.
            if (!value || *value == "1" || *value == "true" || value->empty()) args.push_back("--fullscreen");
        } else if (ignored) {
            ignored->push_back(key);
        }
    }
    return ParseCommandLine(args);
}

}  // namespace bs
