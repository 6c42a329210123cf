// A local promotion server to try the game's banner by hand:
//   build/tools/bs_promo_server --port 8080 --video build/assets/video/Promo.mp4 --version 2
//   build/app/bandstage --scene BannerDemo --promotion-url http://127.0.0.1:8080/BannerInfo.json
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "tools/promo/PromoServer.h"

namespace {
// A signal handler may portably write only a flag of this type, so OnSignal just sets it and main
// does the stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The fault names must match the table that ParsePromoFault reads. It accepts each name for either
// option; the two lists show where a fault has an effect.
const char* USAGE =
    "bs_promo_server: serves the promotion descriptor and video on 127.0.0.1\n"
    "  --port N                port (default 8080; 0 picks a free one)\n"
    "  --version V             the descriptor's VersionID (default 1)\n"
    "  --video FILE            the video to serve (default: build/assets/video/Promo.mp4, else test bytes)\n"
    "  --content-type TYPE     the video's Content-Type (default video/mp4)\n"
    "  --store-link URL        the descriptor's PlayMarketLink\n"
    "  --fault F               descriptor fault: none refused 404 500 slow truncated invalid-json\n"
    "  --video-fault F         video fault: none refused 404 500 slow truncated wrong-type no-type\n"
    "                          not-video\n";
}  // namespace

// Exits with 2 for a bad option or an unreadable video named by the user, and with 1 when the
// server cannot start.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int port = 8080;
    bs::PromoServer server;
    std::string videoPath = "build/assets/video/Promo.mp4";
    bool videoGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then skips it: for "--port 0" at index 0
        // it returns args[1], and parsing goes on at index 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                std::cerr << a << " needs a value\n" << USAGE;
                std::exit(2);
            }
            return args[++i];
        };
        // Set only when ParsePromoFault succeeds. An unknown fault name makes the condition false
        // and falls through to the error branch below.
        bs::PromoFault fault;
        if (a == "--port")
            port = std::stoi(next());
        else if (a == "--version")
            server.SetVersion(next());
        else if (a == "--video")
            videoPath = next(), videoGiven = true;
        else if (a == "--content-type")
            server.SetVideoContentType(next());
        else if (a == "--store-link")
            server.SetStoreLink(next());
        else if ((a == "--fault" || a == "--video-fault") && bs::ParsePromoFault(next(), fault))
            (a == "--fault" ? server.SetDescriptorFault(fault) : server.SetVideoFault(fault));
        else {
            std::cerr << "unknown or bad option '" << a << "'\n" << USAGE;
            return 2;
        }
    }
    // Loaded before Start, so the first request already gets the right video. A missing file is an
    // error only if --video named it.
    if (bs::Result<std::string> video = bs::ReadWholeFile(videoPath)) {
        server.SetVideo(std::move(*video));
    } else if (videoGiven) {
        std::cerr << video.error().message << "\n";
        return 2;
    } else {
        std::cout << "No " << videoPath << ": serving test bytes as the video.\n";
    }
    if (!server.Start(port)) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Printed after Start, since the ports are not known earlier, and flushed because the program
    // then sleeps until a signal.
    std::cout << "Descriptor: " << server.DescriptorUrl() << "\nVideo:      " << server.VideoUrl()
              << "\nRun the game with --promotion-url " << server.DescriptorUrl() << "\nCtrl-C stops.\n"
              << std::flush;
    while (!g_stop) pause();
    // Runs here on the main thread, as locking and joining are not allowed in a signal handler.
    server.Stop();
    return 0;
}
