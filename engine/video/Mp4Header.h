#pragma once
#include <string>

#include "engine/video/VideoFile.h"

namespace bs {

// Reads an MP4 file's header (its moov box) without a decoder: the picture size, frame rate and
// count, whether it has sound, and whether every sample its index names lies inside the file. The
// page, which has no FFmpeg, learns a clip's length from this before the browser has opened it;
// the numbers agree with what FFmpeg's reader reports for the clips the game makes.
class Mp4Header {
public:
    static constexpr int MAX_SIDE = VideoInfo::MAX_SIDE;
    static constexpr double MAX_FRAME_RATE = VideoInfo::MAX_FRAME_RATE;

    // False with the reason for a file that is missing, not an MP4, or whose header is damaged or says
    // too little. With `checkIndex` a file whose index reaches past its end (cut short) is refused too.
    static bool Read(const std::string& path, bool checkIndex, VideoInfo& info, std::string& error);
};

}  // namespace bs
