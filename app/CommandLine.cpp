/*
 * Reads the arguments once from left to right into a PlayerOptions and stops at the first bad one.
 * ParseArguments does the walking and reports failure through a message and a kind, which
 * ParseCommandLine turns into a Result. Whether a scene or file exists is not checked here. A
 * repeated option overwrites its earlier value, and options are not checked against each other.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace bs {

namespace {

// Succeeds only if the number uses up the whole string: "12px" stops at the p and fails, and so
// does an empty string. Words such as "inf" and "nan" do parse, so callers must test the range
// themselves.
bool ParseNumber(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first x, so "1280x720x2" fails on "720x2". The size is written only on success,
// which leaves the caller's defaults whole otherwise.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    double dw, dh;
    if (!ParseNumber(s.substr(0, x), dw) || !ParseNumber(s.substr(x + 1), dh)) return false;
    // The range is tested before the casts because a value like 1e300 does not fit an int. The
    // casts then reject fractions: 1280.5 becomes 1280 and differs, while 1e3 passes as 1000.
    if (dw < 64 || dh < 64 || dw > 16384 || dh > 16384 || dw != int(dw) || dh != int(dh)) return false;
    w = int(dw);
    h = int(dh);
    return true;
}

}  // namespace

// Kept by hand beside ParseArguments: a new option or a changed limit needs an edit in both.
std::string UsageText() {
    return "Usage: bandstage [options]\n"
           "  --scene NAME          open this scene instead of the intro (MainMenu, NewYork, Sea, ...)\n"
           "  --list-scenes         print the scene names and exit\n"
           "  --window WxH          window size in pixels (default 1280x720)\n"
           "  --fullscreen          fill the screen\n"
           "  --data-dir DIR        where preferences and downloads are kept\n"
           "  --headless            no window and no audio device; fixed 1/60 s frames\n"
           "  --seconds S           stop after S seconds of game time (without it a headless script\n"
           "                        runs to its last line)\n"
           "  --script FILE         timed pointer actions (press X Y, move X Y SECONDS, release,\n"
           "                        wait SECONDS, screenshot FILE, dump FILE; window pixels, top-left;\n"
           "                        place SPOT [MUSICIAN] drags a musician from the carousel onto a spot\n"
           "                        once the stage takes a drag, and checks that it landed)\n"
           "  --screenshot FILE.png write the last frame to a PNG\n"
           "  --record-audio FILE.wav  write everything the game plays to a WAV file\n"
           "  --dump FILE.json      write every node and component field at the end\n"
           "  --promotion-url URL   address of the promotion banner's descriptor (http or https)\n"
           "  --no-analytics        write no analytics events at all\n"
           "  --parental-gate       ask a grown-up before any link leaves the game\n"
           "  --ads house|none      house ads drawn by the game (default) or no ads\n"
           "  --review-backend B    the store-review service: desktop (logs and grants, the default)\n"
           "                        or failing (every request fails)\n"
           "  --help                this text\n";
}

namespace {

// Returns nullopt on failure, with error filled in. kind is written only for an unknown option, so
// the caller must preset it for the rest.
std::optional<PlayerOptions> ParseArguments(const std::vector<std::string>& args, std::string& error, ErrorKind& kind) {
    PlayerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value so the loop does not read it as an option: for "--ads none" i
        // goes from 0 to 1 and the loop resumes at 2. The next argument is taken whatever it looks
        // like, so "--scene --headless" asks for a scene named "--headless".
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad argument after --help is still an error.
            o.help = true;
        } else if (a == "--list-scenes") {
            o.listScenes = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            auto v = value("a scene name");
            if (!v) return std::nullopt;
            // An empty scene in the options already means the intro, so an empty name is refused
            // here.
            if (v->empty()) {
                error = "--scene needs a scene name (--list-scenes prints them), not an empty one";
                return std::nullopt;
            }
            o.scene = *v;
        } else if (a == "--window") {
            auto v = value("a size WxH");
            if (!v) return std::nullopt;
            if (!ParseSize(*v, o.width, o.height)) {
                error = "--window takes a size like 1280x720 (64 to 16384 pixels each way), not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--seconds") {
            auto v = value("a number of seconds");
            if (!v) return std::nullopt;
            double s;
            // A NaN compares false with both limits, so only isfinite keeps it out.
            if (!ParseNumber(*v, s) || !std::isfinite(s) || s < 0 || s > 86400) {
                error = "--seconds takes a number of seconds from 0 to 86400, not '" + *v + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--promotion-url") {
            auto v = value("an http or https address");
            if (!v) return std::nullopt;
            // An empty value still sets the option, so it replaces an address from settings.json
            // with none.
            o.promotionUrl = *v;
        } else if (a == "--no-analytics") {
            o.analytics = false;
        } else if (a == "--parental-gate") {
            o.parentalGate = true;
        } else if (a == "--ads") {
            auto v = value("house or none");
            if (!v) return std::nullopt;
            // The player tests only for "none" and gives house ads otherwise, so a misspelt value
            // must be stopped here.
            if (*v != "house" && *v != "none") {
                error = "--ads takes house or none, not '" + *v + "'";
                return std::nullopt;
            }
            o.ads = *v;
        } else if (a == "--script" || a == "--screenshot" || a == "--record-audio" || a == "--dump") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = a + " needs a file name, not an empty one";
                return std::nullopt;
            }
            if (a == "--script") o.script = *v;
            if (a == "--screenshot") o.screenshot = *v;
            if (a == "--record-audio") o.recordAudio = *v;
            if (a == "--dump") o.dump = *v;
        } else if (a == "--review-backend") {
            auto v = value("desktop or failing");
            if (!v) return std::nullopt;
            // The player tests only for "failing", so a misspelt value would otherwise pass
            // unnoticed as desktop.
            if (*v != "desktop" && *v != "failing") {
                error = "--review-backend takes desktop or failing, not '" + *v + "'";
                return std::nullopt;
            }
            o.reviewBackend = *v;
        } else {
            error = "unknown option '" + a + "'";
            kind = ErrorKind::Unsupported;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

Result<PlayerOptions> ParseCommandLine(const std::vector<std::string>& args) {
    std::string error;
    ErrorKind kind = ErrorKind::Format;
    std::optional<PlayerOptions> options = ParseArguments(args, error, kind);
    if (!options) return Error{kind, error, "command line", {}, error};
    return std::move(*options);
}

}  // namespace bs
