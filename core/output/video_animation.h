// A turntable's frames as a video: H.264 in MP4 or VP9 in WebM, through FFmpeg's libraries,
// written frame by frame as the frames come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/output/video_format.h"
#include "core/raster/picture.h"

// The side a video of the format has for a picture's side: H.264 in 4:2:0 takes only even
// sizes, so an odd side grows by one pixel; VP9 takes any size.
constexpr int VideoSide(TVideoFormat format, int side) {
    return format == TVideoFormat::Mp4 ? side + side % 2 : side;
}

struct TVideoSettings {
    TVideoFormat Format = TVideoFormat::Mp4;
    int Width = 0;  // the frames' size in pixels, 1 to MaxPictureSide
    int Height = 0; //
    int FramesPerSecond = 20;
    TColor Padding;  // the strip an odd side adds (VideoSide) is this colour
    int Threads = 2; // the encoder's threads
};

// One video being written to a stream. Begin, AddFrame for every frame, End; each returns ""
// on success, else a one-line reason (an encoder missing from the libraries, a failed write
// with its system error), and after a failure the stream's content is not a video: discard it.
// A stream that cannot seek (a pipe) takes an MP4 as fragments, a WebM without an index.
class TVideoAnimation {
  public:
    TVideoAnimation() = default;
    TVideoAnimation(const TVideoAnimation&) = delete;
    TVideoAnimation& operator=(const TVideoAnimation&) = delete;
    ~TVideoAnimation();

    // Opens the encoder and writes the file's head to the stream, which stays the caller's.
    std::string Begin(std::FILE* file, const TVideoSettings& settings);

    // Encodes a frame of the settings' size (else a reason, and nothing is written): width x
    // height words 0xFFRRGGBB, rows from the top, as TPicture::RowAsXrgb gives them. It may
    // reach the stream later.
    std::string AddFrame(const uint32_t* pixels, int width, int height);

    // Encodes what the encoder holds back and ends the file; the stream is not flushed.
    std::string End();

  private:
    struct TEncoder;
    TEncoder* Encoder = nullptr;
};
