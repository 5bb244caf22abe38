// The video writer over FFmpeg's libraries: each frame's pixels converted to 4:2:0 YUV by
// libswscale, encoded by libavcodec's libx264 or libvpx-vp9, put in its container by
// libavformat, whose bytes go to the caller's stream.
#include "core/output/video_animation.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <sys/types.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The encoders' settings, one row per format. The one-pixel black edges on flat colours are
// what the eye sees first: H.264 at CRF 18 adds little to what 4:2:0's halved colour takes
// from them anyway (a mean difference of 3.8 levels where the conversion alone has 3.7, at
// the encoder's default of 23 some 4.1), and the preset "faster" encodes 500x500 at some 300
// frames a second in smaller files than "veryfast". VP9: libvpx's real-time mode at a
// constant quality (no bit rate), ten times as fast as its "good" mode; at CRF 24, as its
// frames between key frames keep small pictures' dense edges as well as H.264's.
struct TEncoderChoice {
    TVideoFormat Format;
    const char* Container; // libavformat's name
    const char* Encoder;   // libavcodec's name
    const char* Options;   // the encoder's private options, "key=value:key=value"
};

constexpr TEncoderChoice EncoderChoices[] = {
    {TVideoFormat::Mp4, "mp4", "libx264", "preset=faster:crf=18"},
    {TVideoFormat::Webm, "webm", "libvpx-vp9", "deadline=realtime:cpu-used=8:crf=24:row-mt=1"},
};

const TEncoderChoice& ChoiceOf(TVideoFormat format) {
    for (const TEncoderChoice& choice : EncoderChoices) {
        if (choice.Format == format) return choice;
    }
    return EncoderChoices[0];
}

std::string LibraryError(std::string_view what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

} // namespace

struct TVideoAnimation::TEncoder {
    std::FILE* File = nullptr;
    int WriteError = 0; // the errno of the stream's first failed write or seek
    TVideoSettings Settings;
    int Width = 0; // the video's size, VideoSide of the frames'
    int Height = 0;
    AVFormatContext* Container = nullptr;
    AVIOContext* Io = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scale = nullptr;
    std::vector<uint32_t> Pixels; // the frame as 0xFFRRGGBB words, padded to the video's size
    int64_t Next = 0;             // the next frame's number
    bool Failed = false;

    ~TEncoder() {
        sws_freeContext(Scale);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        avformat_free_context(Container); // the custom Io stays, freed here
        if (Io != nullptr) av_freep(&Io->buffer);
        avio_context_free(&Io);
    }

    static int Write(void* opaque, uint8_t* bytes, int size) {
        TEncoder& encoder = *static_cast<TEncoder*>(opaque);
        errno = 0;
        if (encoder.WriteError == 0 && std::fwrite(bytes, 1, static_cast<size_t>(size),
                                                   encoder.File) == static_cast<size_t>(size))
            return size;
        if (encoder.WriteError == 0) encoder.WriteError = errno != 0 ? errno : EIO;
        return AVERROR(encoder.WriteError);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        TEncoder& encoder = *static_cast<TEncoder*>(opaque);
        if (whence == AVSEEK_SIZE) return -1; // not needed for writing
        if (fseeko(encoder.File, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) {
            if (encoder.WriteError == 0) encoder.WriteError = errno != 0 ? errno : EIO;
            return AVERROR(encoder.WriteError);
        }
        return ftello(encoder.File);
    }

    // The reason of a failed step: the stream's own error where a write failed.
    std::string Fail(std::string_view what, int code) {
        Failed = true;
        if (WriteError != 0) return std::strerror(WriteError);
        return LibraryError(what, code);
    }

    std::string OpenCodec(const TEncoderChoice& choice) {
        const AVCodec* codec = avcodec_find_encoder_by_name(choice.Encoder);
        if (codec == nullptr) {
            Failed = true;
            return std::string("this system's FFmpeg libraries have no ") +
                   std::string(VideoFormatName(Settings.Format).Codec) + " encoder (" +
                   choice.Encoder + ")";
        }
        Codec = avcodec_alloc_context3(codec);
        if (Codec == nullptr) return Fail("no memory for the encoder", AVERROR(ENOMEM));
        Codec->width = Width;
        Codec->height = Height;
        Codec->pix_fmt = AV_PIX_FMT_YUV420P;
        Codec->time_base = AVRational{1, Settings.FramesPerSecond};
        Codec->framerate = AVRational{Settings.FramesPerSecond, 1};
        Codec->thread_count = Settings.Threads;
        Codec->bit_rate = 0; // the quality alone decides (the default is a rate)
        // libswscale's conversion: BT.601's matrix, the video range of levels.
        Codec->colorspace = AVCOL_SPC_SMPTE170M;
        Codec->color_range = AVCOL_RANGE_MPEG;
        Codec->color_primaries = AVCOL_PRI_BT709; // the sRGB primaries
        Codec->color_trc = AVCOL_TRC_IEC61966_2_1;
        if (Container->oformat->flags & AVFMT_GLOBALHEADER)
            Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_parse_string(&options, choice.Options, "=", ":", 0);
        const int opened = avcodec_open2(Codec, codec, &options);
        av_dict_free(&options);
        if (opened < 0)
            return Fail(std::string("cannot open the encoder ") + choice.Encoder, opened);
        return {};
    }

    std::string OpenContainer(const TEncoderChoice& choice) {
        const int made =
            avformat_alloc_output_context2(&Container, nullptr, choice.Container, nullptr);
        if (made < 0 || Container == nullptr)
            return Fail(std::string("no ") + choice.Container + " container in FFmpeg", made);
        constexpr int BufferSize = 1 << 16;
        auto* buffer = static_cast<uint8_t*>(av_malloc(BufferSize));
        if (buffer == nullptr) return Fail("no memory for the output", AVERROR(ENOMEM));
        Io = avio_alloc_context(buffer, BufferSize, 1, this, nullptr, Write, Seek);
        if (Io == nullptr) {
            av_free(buffer);
            return Fail("no memory for the output", AVERROR(ENOMEM));
        }
        // A pipe cannot go back to fill in the sizes: it gets what needs no seeking.
        Io->seekable = ftello(File) >= 0 ? AVIO_SEEKABLE_NORMAL : 0;
        Container->pb = Io;
        Container->flags |= AVFMT_FLAG_CUSTOM_IO;
        return {};
    }

    std::string WriteHead(const TEncoderChoice& choice) {
        Stream = avformat_new_stream(Container, nullptr);
        if (Stream == nullptr) return Fail("no memory for the stream", AVERROR(ENOMEM));
        Stream->time_base = Codec->time_base;
        const int copied = avcodec_parameters_from_context(Stream->codecpar, Codec);
        if (copied < 0) return Fail("cannot describe the stream", copied);
        AVDictionary* options = nullptr;
        if (Settings.Format == TVideoFormat::Mp4 && Io->seekable == 0)
            av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        const int written = avformat_write_header(Container, &options);
        av_dict_free(&options);
        if (written < 0) return Fail(std::string("cannot begin the ") + choice.Container, written);
        return {};
    }

    std::string PrepareFrames() {
        Frame = av_frame_alloc();
        Packet = av_packet_alloc();
        if (Frame == nullptr || Packet == nullptr)
            return Fail("no memory for the frames", AVERROR(ENOMEM));
        Frame->format = AV_PIX_FMT_YUV420P;
        Frame->width = Width;
        Frame->height = Height;
        if (const int made = av_frame_get_buffer(Frame, 0); made < 0)
            return Fail("no memory for the frames", made);
        // The same size: only the colours change, each 2x2 block's chroma their mean.
        Scale = sws_getContext(Width, Height, AV_PIX_FMT_RGB32, Width, Height, AV_PIX_FMT_YUV420P,
                               SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (Scale == nullptr) return Fail("cannot convert the colours", AVERROR(EINVAL));
        const uint32_t padding = 0xFF000000u | uint32_t{Settings.Padding.Red} << 16 |
                                 uint32_t{Settings.Padding.Green} << 8 | Settings.Padding.Blue;
        Pixels.assign(static_cast<size_t>(Width) * Height, padding);
        return {};
    }

    // Sends a frame (nullptr: the end) and writes every packet the encoder gives back.
    std::string Encode(const AVFrame* frame) {
        const int sent = avcodec_send_frame(Codec, frame);
        if (sent < 0) return Fail("cannot encode a frame", sent);
        for (;;) {
            const int received = avcodec_receive_packet(Codec, Packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
            if (received < 0) return Fail("cannot encode a frame", received);
            // Every frame lasts one frame's time: without it the MP4's last frame has none.
            if (Packet->duration == 0) Packet->duration = 1;
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            const int written = av_interleaved_write_frame(Container, Packet);
            if (written < 0) return Fail("cannot write a frame", written);
        }
    }
};

TVideoAnimation::~TVideoAnimation() {
    delete Encoder;
}

std::string TVideoAnimation::Begin(std::FILE* file, const TVideoSettings& settings) {
    delete Encoder;
    Encoder = nullptr;
    if (settings.Width < 1 || settings.Height < 1 || settings.Width > MaxPictureSide ||
        settings.Height > MaxPictureSide || settings.FramesPerSecond < 1)
        return "a video of " + std::to_string(settings.Width) + "x" +
               std::to_string(settings.Height) + " pixels cannot be written";
    av_log_set_level(AV_LOG_QUIET); // the reasons come back as this class's texts
    Encoder = new TEncoder;
    TEncoder& encoder = *Encoder;
    encoder.File = file;
    encoder.Settings = settings;
    encoder.Width = VideoSide(settings.Format, settings.Width);
    encoder.Height = VideoSide(settings.Format, settings.Height);
    const TEncoderChoice& choice = ChoiceOf(settings.Format);
    std::string failure = encoder.OpenContainer(choice);
    if (failure.empty()) failure = encoder.OpenCodec(choice);
    if (failure.empty()) failure = encoder.WriteHead(choice);
    if (failure.empty()) failure = encoder.PrepareFrames();
    return failure;
}

std::string TVideoAnimation::AddFrame(const uint32_t* pixels, int width, int height) {
    if (Encoder == nullptr || Encoder->Failed) return "the video was not begun";
    TEncoder& encoder = *Encoder;
    if (width != encoder.Settings.Width || height != encoder.Settings.Height)
        return "a frame of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels in a video of " + std::to_string(encoder.Settings.Width) + "x" +
               std::to_string(encoder.Settings.Height);
    // An odd side's strip of padding stays as PrepareFrames filled it.
    for (int y = 0; y < height; ++y)
        std::memcpy(encoder.Pixels.data() + static_cast<size_t>(y) * encoder.Width,
                    pixels + static_cast<size_t>(y) * width, sizeof(uint32_t) * width);
    if (const int writable = av_frame_make_writable(encoder.Frame); writable < 0)
        return encoder.Fail("no memory for a frame", writable);
    const uint8_t* const source[] = {reinterpret_cast<const uint8_t*>(encoder.Pixels.data())};
    const int stride[] = {4 * encoder.Width};
    sws_scale(encoder.Scale, source, stride, 0, encoder.Height, encoder.Frame->data,
              encoder.Frame->linesize);
    encoder.Frame->pts = encoder.Next++;
    return encoder.Encode(encoder.Frame);
}

std::string TVideoAnimation::End() {
    if (Encoder == nullptr || Encoder->Failed) return "the video was not begun";
    TEncoder& encoder = *Encoder;
    if (std::string failure = encoder.Encode(nullptr); !failure.empty()) return failure;
    if (const int ended = av_write_trailer(encoder.Container); ended < 0)
        return encoder.Fail("cannot end the video", ended);
    avio_flush(encoder.Io);
    if (encoder.WriteError != 0 || encoder.Io->error < 0)
        return encoder.Fail("cannot write the video", encoder.Io->error);
    return {};
}
