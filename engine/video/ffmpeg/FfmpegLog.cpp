// FFmpeg's log, quieted the same way in the decoder module and in the writer (each links its own copy).
#include "engine/video/ffmpeg/FfmpegLog.h"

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
