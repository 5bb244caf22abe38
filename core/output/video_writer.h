// The programs' video writer: the video module (core/output/video_module.h) loaded when the
// first video is begun, so that a program that draws no video never loads FFmpeg's libraries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/output/video_animation.h"
#include "core/raster/picture.h"

// "" when videos can be written: this build found FFmpeg's libraries and the video module
// loads (the first call loads it); else why not, in one line.
std::string VideoUnavailable();

// One video, as TVideoAnimation writes it: Begin, AddFrame for every frame, End, each ""
// on success, else a one-line reason; after a failure the stream's content is to be discarded.
// Begin's reason tells, too, what VideoUnavailable tells.
class TVideoWriter {
  public:
    TVideoWriter() = default;
    TVideoWriter(const TVideoWriter&) = delete;
    TVideoWriter& operator=(const TVideoWriter&) = delete;
    ~TVideoWriter();

    std::string Begin(std::FILE* file, const TVideoSettings& settings);
    std::string AddFrame(const TPicture& frame);
    // The frame as TVideoAnimation::AddFrame takes it: width x height words 0xFFRRGGBB.
    std::string AddFrame(const uint32_t* pixels, int width, int height);
    std::string End();

  private:
    void* Video = nullptr;        // the module's TVideoAnimation
    std::vector<uint32_t> Pixels; // the frame as AddFrame gives it to the module
};
