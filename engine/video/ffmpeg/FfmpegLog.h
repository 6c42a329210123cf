#pragma once

namespace bs {

// Silences the libraries' own log: it would repeat each problem many times over, while the video
// code reports one line with the file and the reason. Once per process; any thread.
void QuietFfmpegLog();

}  // namespace bs
