// The video writer: what ffprobe reads back of its MP4 and WebM files (codec, size, frames,
// rate), the frames as ffmpeg decodes them against the pictures given, odd sizes, a stream
// that cannot seek, and the failures.
#include "core/output/video_animation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/drawing/colours.h"
#include "core/output/picture_output.h"
#include "tests/support/scratch_folder.h"

namespace {

// A command's standard output.
std::string Output(const std::string& command) {
    std::string text;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, count);
    pclose(pipe);
    return text;
}

// The video's stream as ffprobe counts it: "h264 34x22 yuv420p 20/1 5".
std::string Probe(const std::string& path) {
    return Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                  "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames -of "
                  "default=noprint_wrappers=1:nokey=1 '" +
                  path + "' | tr '\\n' ' ' | sed 's/ $//'");
}

// Rows of red, green, blue bytes, one frame after the other, split into frames of width x
// height; empty when they are not count such frames.
std::vector<std::vector<uint8_t>> Frames(const std::string& bytes, int count, int width,
                                         int height) {
    const size_t size = static_cast<size_t>(width) * height * 3;
    if (bytes.size() != size * count) return {};
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < count; ++k)
        frames.emplace_back(bytes.begin() + size * k, bytes.begin() + size * (k + 1));
    return frames;
}

// The video's frames as ffmpeg decodes them, of the video's size.
std::vector<std::vector<uint8_t>> DecodedFrames(const std::string& path, int count, int width,
                                                int height) {
    return Frames(Output("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -"), count,
                  width, height);
}

// The mean absolute difference of the colour bytes of the picture and the decoded frame's
// part of the picture's size.
double MeanDifference(const TPicture& picture, const std::vector<uint8_t>& decoded,
                      int decodedWidth) {
    double sum = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor colour = picture.PixelAt(x, y);
            const uint8_t* pixel = decoded.data() + 3 * (static_cast<size_t>(y) * decodedWidth + x);
            sum += std::abs(colour.Red - pixel[0]) + std::abs(colour.Green - pixel[1]) +
                   std::abs(colour.Blue - pixel[2]);
        }
    }
    return sum / (3.0 * picture.Width() * picture.Height());
}

// The picture's colour bytes, red, green, blue.
std::string Bytes(const TPicture& picture) {
    std::string bytes;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor colour = picture.PixelAt(x, y);
            bytes += {static_cast<char>(colour.Red), static_cast<char>(colour.Green),
                      static_cast<char>(colour.Blue)};
        }
    }
    return bytes;
}

// What 4:2:0 alone takes from each picture, which no encoder can give back: ffmpeg's own
// conversion there and back, without encoding, as MeanDifference measures it; empty when
// ffmpeg fails.
std::vector<double> ConversionLosses(const std::vector<TPicture>& pictures,
                                     const std::string& folder) {
    const std::string path = folder + "/pictures.rgb";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return {};
    for (const TPicture& picture : pictures) {
        const std::string bytes = Bytes(picture);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
    const int width = pictures.front().Width(), height = pictures.front().Height();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::vector<std::vector<uint8_t>> converted =
        Frames(Output("ffmpeg -v error -f rawvideo -pix_fmt rgb24 -s " + size + " -i '" + path +
                      "' -f rawvideo -pix_fmt yuv420p - | ffmpeg -v error -f rawvideo -pix_fmt "
                      "yuv420p -s " +
                      size + " -i - -f rawvideo -pix_fmt rgb24 -"),
               static_cast<int>(pictures.size()), width, height);
    std::vector<double> losses;
    for (size_t k = 0; k < converted.size(); ++k)
        losses.push_back(MeanDifference(pictures[k], converted[k], width));
    return losses;
}

std::vector<uint32_t> Words(const TPicture& picture) {
    std::vector<uint32_t> words(static_cast<size_t>(picture.Width()) * picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        picture.RowAsXrgb(y, words.data() + static_cast<size_t>(y) * picture.Width());
    return words;
}

// The default torus tipping towards the eye, so that each frame differs from the others
// (turning it about its axis would change little but its edges): frame k at beta 5 + 25 k.
std::vector<TPicture> Turntable(int frames, TPictureSize size) {
    std::vector<TPicture> pictures(static_cast<size_t>(frames));
    const TPanelTexts texts; // the inputs' formulas are views of these texts
    TDrawingInputs inputs;
    TDrawingEnd readEnd;
    EXPECT_TRUE(ReadInputs(texts, inputs, readEnd));
    for (int k = 0; k < frames; ++k) {
        inputs.Beta = 5 + 25 * k;
        EXPECT_TRUE(DrawPicture(inputs, size, pictures[static_cast<size_t>(k)]).Message.empty());
    }
    return pictures;
}

// Writes the pictures as a video into the stream; the first failure's reason, "" for none.
std::string WriteVideo(std::FILE* file, TVideoFormat format,
                       const std::vector<TPicture>& pictures) {
    TVideoAnimation video;
    const TPicture& first = pictures.front();
    std::string failure =
        video.Begin(file, {format, first.Width(), first.Height(), 20, BackgroundColor, 2});
    for (const TPicture& picture : pictures) {
        if (!failure.empty()) break;
        failure = video.AddFrame(Words(picture).data(), picture.Width(), picture.Height());
    }
    return failure.empty() ? video.End() : failure;
}

class VideoAnimationTest : public TScratchFolderTest {
  protected:
    std::string Write(const std::string& name, TVideoFormat format,
                      const std::vector<TPicture>& pictures) {
        const std::string path = PathOf(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return "not opened";
        std::string failure = WriteVideo(file, format, pictures);
        if (std::fclose(file) != 0 && failure.empty()) failure = std::strerror(errno);
        return failure;
    }
};

struct TVideoCase {
    const char* Name;
    TVideoFormat Format;
    TPictureSize Size;
    const char* Probed; // codec, size, pixel format, rate, frames
};

// Each frame decodes close to its picture, the encoder adding little to what 4:2:0 takes, and
// far from the others (they come in order); an odd side of an MP4 grows by a strip of the
// background, a WebM keeps it.
TEST_F(VideoAnimationTest, FramesDecodeToThePicturesInOrder) {
    const TVideoCase cases[] = {
        {"mp4.mp4", TVideoFormat::Mp4, {160, 120}, "h264 160 120 yuv420p 20/1 4"},
        {"odd.mp4", TVideoFormat::Mp4, {161, 121}, "h264 162 122 yuv420p 20/1 4"},
        {"webm.webm", TVideoFormat::Webm, {160, 120}, "vp9 160 120 yuv420p 20/1 4"},
        {"odd.webm", TVideoFormat::Webm, {161, 121}, "vp9 161 121 yuv420p 20/1 4"},
    };
    for (const TVideoCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const std::vector<TPicture> pictures = Turntable(4, row.Size);
        ASSERT_EQ(Write(row.Name, row.Format, pictures), "");
        EXPECT_EQ(Probe(PathOf(row.Name)), row.Probed);
        const int width = VideoSide(row.Format, row.Size.Width);
        const int height = VideoSide(row.Format, row.Size.Height);
        const auto frames = DecodedFrames(PathOf(row.Name), 4, width, height);
        const std::vector<double> losses = ConversionLosses(pictures, Folder.string());
        ASSERT_EQ(frames.size(), 4u);
        ASSERT_EQ(losses.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            const std::vector<uint8_t>& decoded = frames[static_cast<size_t>(k)];
            const double own = MeanDifference(pictures[static_cast<size_t>(k)], decoded, width);
            EXPECT_LT(own, losses[static_cast<size_t>(k)] + 1.5);
            for (int other = 0; other < 4; ++other) {
                if (other == k) continue;
                EXPECT_GT(MeanDifference(pictures[static_cast<size_t>(other)], decoded, width),
                          2 * own);
            }
            if (width == row.Size.Width && height == row.Size.Height) continue;
            // The strip: the last column and row, the background's colour.
            for (const auto& [x, y] : {std::pair{width - 1, 0}, std::pair{width - 1, height - 1},
                                       std::pair{0, height - 1}}) {
                const uint8_t* pixel = decoded.data() + 3 * (static_cast<size_t>(y) * width + x);
                EXPECT_NEAR(pixel[0], BackgroundColor.Red, 6);
                EXPECT_NEAR(pixel[1], BackgroundColor.Green, 6);
                EXPECT_NEAR(pixel[2], BackgroundColor.Blue, 6);
            }
        }
    }
}

// A pipe cannot go back to fill in the sizes: the MP4 comes as fragments, the WebM without an
// index, and both read back whole.
TEST_F(VideoAnimationTest, AStreamThatCannotSeekTakesBothFormats) {
    const std::vector<TPicture> pictures = Turntable(3, {48, 32});
    for (const auto& [name, format, probed] :
         {std::tuple{"pipe.mp4", TVideoFormat::Mp4, "h264 48 32 yuv420p 20/1 3"},
          std::tuple{"pipe.webm", TVideoFormat::Webm, "vp9 48 32 yuv420p 20/1 3"}}) {
        SCOPED_TRACE(name);
        std::FILE* pipe = popen(("cat > '" + PathOf(name) + "'").c_str(), "w");
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(WriteVideo(pipe, format, pictures), "");
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(Probe(PathOf(name)), probed);
    }
}

// A full disk is told by its system error, whichever call meets it.
TEST_F(VideoAnimationTest, AFailedWriteIsToldWithItsError) {
    const std::vector<TPicture> pictures = Turntable(3, {48, 32});
    for (const TVideoFormat format : {TVideoFormat::Mp4, TVideoFormat::Webm}) {
        SCOPED_TRACE(std::string(VideoFormatName(format).Word));
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        std::setvbuf(full, nullptr, _IONBF, 0); // every write reaches the device
        EXPECT_EQ(WriteVideo(full, format, pictures), std::strerror(ENOSPC));
        std::fclose(full);
    }
}

TEST_F(VideoAnimationTest, WrongSizesAndOrderAreRefused) {
    TVideoAnimation video;
    const uint32_t pixels[4] = {};
    EXPECT_EQ(video.AddFrame(pixels, 2, 2), "the video was not begun");
    EXPECT_EQ(video.End(), "the video was not begun");
    std::FILE* file = std::fopen(PathOf("x.mp4").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(video.Begin(file, {TVideoFormat::Mp4, 0, 48, 20, BackgroundColor, 1}),
              "a video of 0x48 pixels cannot be written");
    EXPECT_EQ(video.Begin(file, {TVideoFormat::Mp4, 8193, 48, 20, BackgroundColor, 1}),
              "a video of 8193x48 pixels cannot be written");
    ASSERT_EQ(video.Begin(file, {TVideoFormat::Mp4, 64, 48, 20, BackgroundColor, 1}), "");
    EXPECT_EQ(video.AddFrame(pixels, 2, 2), "a frame of 2x2 pixels in a video of 64x48");
    const std::vector<uint32_t> frame(64 * 48, 0xFFFFFFFFu);
    EXPECT_EQ(video.AddFrame(frame.data(), 64, 48), "");
    EXPECT_EQ(video.End(), "");
    std::fclose(file);
    EXPECT_EQ(Probe(PathOf("x.mp4")), "h264 64 48 yuv420p 20/1 1");
}

} // namespace
