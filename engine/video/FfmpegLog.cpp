// FFmpeg's reader and writer; the browser build has no FFmpeg (VideoFileWeb.cpp stands in there).
#ifndef __EMSCRIPTEN__
#include "engine/video/FfmpegLog.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace bs {

void QuietFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
