// The animations' worker processes and the parent that gathers their frames in order.
//
// The core's drawing keeps static state (the cell list, the table of evaluated points), so the
// frames are drawn in parallel by forked processes rather than threads. Worker w draws the
// frames w, w + W, w + 2W, ... For a GIF it indexes each frame's colours into one of its two
// slots of shared memory (for a video it stores the frame's pixels there) and tells the parent
// through its pipe; the parent adds the frames to the file in order and hands a slot back once
// it has taken the frame from it. For numbered files each worker writes its frames itself and
// only reports.
#include "render/turntable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/drawing/colours.h"
#include "core/numeric/extended.h"
#include "core/output/raster_files.h"
#include "core/output/video_writer.h"

namespace {

constexpr int VideoThreads = 2;   // the encoder's, beside the drawing processes
constexpr int SlotsPerWorker = 2; // a worker draws one frame while the parent takes the other

enum class TFrameKind : int32_t { Drawn, Message, Fault, Failed };

// What a worker reports of one frame; small enough to pass a pipe in one piece.
struct TFrameRecord {
    int32_t Frame = 0;
    TFrameKind Kind = TFrameKind::Drawn;
    int32_t Written = 0; // a numbered file was written
    std::array<char, 512> Message{};
    std::array<char, 3500> WriteError{};
};
static_assert(sizeof(TFrameRecord) <= PIPE_BUF);

template <size_t Size> void CopyText(std::array<char, Size>& to, std::string_view text) {
    const size_t length = std::min(text.size(), Size - 1);
    std::memcpy(to.data(), text.data(), length);
    to[length] = '\0';
}

// Moves all size bytes through transfer(bytes, count), a read or a write that may take only
// part; false when one fails or meets the end of the pipe.
template <typename TByte, typename TTransfer>
bool TransferFull(TByte* bytes, size_t size, TTransfer&& transfer) {
    while (size > 0) {
        const ssize_t count = transfer(bytes, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

bool WriteFull(int descriptor, const void* data, size_t size) {
    return TransferFull(static_cast<const char*>(data), size, [&](const char* bytes, size_t count) {
        return write(descriptor, bytes, count);
    });
}

bool ReadFull(int descriptor, void* data, size_t size) {
    return TransferFull(static_cast<char*>(data), size,
                        [&](char* bytes, size_t count) { return read(descriptor, bytes, count); });
}

int ProcessorCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

// The frames' slots in memory shared with the workers: each a colour count, a palette of 256
// colours and one index a pixel; or for a video the pixels as words 0xFFRRGGBB.
class TSharedSlots {
  public:
    TSharedSlots(int slots, TPictureSize size, bool words)
        : PixelCount(static_cast<size_t>(size.Width) * size.Height),
          SlotBytes(words ? sizeof(uint32_t) * PixelCount : HeaderBytes + PixelCount),
          Bytes(SlotBytes * slots) {
        void* memory =
            mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        Memory = memory == MAP_FAILED ? nullptr : static_cast<uint8_t*>(memory);
    }
    TSharedSlots(const TSharedSlots&) = delete;
    TSharedSlots& operator=(const TSharedSlots&) = delete;
    ~TSharedSlots() {
        if (Memory != nullptr) munmap(Memory, Bytes);
    }

    bool Ready() const { return Memory != nullptr; }

    void Store(int slot, const TIndexedPicture& frame) {
        uint8_t* at = Memory + SlotBytes * slot;
        at[0] = static_cast<uint8_t>(frame.Palette.size() - 1); // 1 to 256 colours
        for (size_t i = 0; i < frame.Palette.size(); ++i) {
            at[1 + 3 * i] = frame.Palette[i].Red;
            at[2 + 3 * i] = frame.Palette[i].Green;
            at[3 + 3 * i] = frame.Palette[i].Blue;
        }
        std::memcpy(at + HeaderBytes, frame.Indices.data(), PixelCount);
    }

    void Store(int slot, const TPicture& frame) {
        uint32_t* const words = Words(slot);
        for (int y = 0; y < frame.Height(); ++y)
            frame.RowAsXrgb(y, words + static_cast<size_t>(y) * frame.Width());
    }

    // The words of a slot that Store(slot, picture) filled.
    uint32_t* Words(int slot) const {
        return reinterpret_cast<uint32_t*>(Memory + SlotBytes * slot);
    }

    void Load(int slot, TIndexedPicture& frame) const {
        const uint8_t* at = Memory + SlotBytes * slot;
        frame.Palette.resize(static_cast<size_t>(at[0]) + 1);
        for (size_t i = 0; i < frame.Palette.size(); ++i)
            frame.Palette[i] = TColor{at[1 + 3 * i], at[2 + 3 * i], at[3 + 3 * i]};
        frame.Indices.assign(at + HeaderBytes, at + HeaderBytes + PixelCount);
    }

  private:
    static constexpr size_t HeaderBytes = 1 + 3 * 256;
    size_t PixelCount;
    size_t SlotBytes;
    size_t Bytes;
    uint8_t* Memory = nullptr;
};

struct TWorker {
    pid_t Pid = -1;
    int Reports = -1; // the parent reads the worker's frame records here
    int Tokens = -1;  // the parent hands slots back here (GIF only)
};

// Everything a worker needs, fixed before the fork.
struct TWorkerJob {
    const TDrawingRun* Run = nullptr;
    const TDrawingInputs* Inputs = nullptr; // frame 0's
    TSharedSlots* Slots = nullptr;          // for a GIF
    int Index = 0;
    int Count = 0;
};

// Draws one frame; for a GIF stores it into the slot, for numbered files writes its file.
TFrameRecord DrawFrame(const TWorkerJob& job, int frame, int slot) {
    static TPicture picture;
    static TIndexedPicture indexed;
    const TDrawingRun& run = *job.Run;
    TFrameRecord record;
    record.Frame = frame;
    try {
        TDrawingInputs inputs = *job.Inputs;
        std::vector<TFormulaParameter> parameters;
        SetFrameInputs(run, frame, inputs, parameters);
        const TDrawingEnd end = DrawPicture(inputs, run.Size, picture);
        record.Kind = end.Message.empty() ? TFrameKind::Drawn
                      : end.Fault         ? TFrameKind::Fault
                                          : TFrameKind::Message;
        CopyText(record.Message, SceneMessage(run.Objects, end.Report.Source, end.Message));
        const bool wanted =
            end.Message.empty() || (end.Fault && run.AfterFault == TAfterFault::WritePainted);
        if (!wanted) return record;
        if (run.Video) {
            job.Slots->Store(slot, picture);
            return record;
        }
        if (!run.Numbered) {
            if (!IndexPicture(picture, AnimationColours, indexed)) {
                record.Kind = TFrameKind::Failed;
                CopyText(record.Message, "a frame has more than 256 colours");
                return record;
            }
            job.Slots->Store(slot, indexed);
            return record;
        }
        TOutputFile file;
        std::string failure = file.Open({run.Numbered->Name(frame), false});
        errno = 0;
        if (failure.empty() && !WriteDrawnPicture(inputs, picture, end, run.Format, file.Stream()))
            failure = file.Fail(errno);
        if (failure.empty()) failure = file.Commit();
        record.Written = failure.empty();
        CopyText(record.WriteError, failure);
    } catch (const TFloatFault& fault) { // the frame's angle or value
        record.Kind = TFrameKind::Fault;
        CopyText(record.Message, FloatFaultMessage(fault));
    } catch (const std::exception& error) {
        record.Kind = TFrameKind::Failed;
        CopyText(record.Message, error.what());
    }
    return record;
}

[[noreturn]] void RunWorker(const TWorkerJob& job, const TWorker& worker) {
    const int frames = job.Run->Frames;
    for (int turn = 0, frame = job.Index; frame < frames; ++turn, frame += job.Count) {
        char token = 0;
        // A slot comes back once the parent has taken the frame in it; end of file: the
        // parent is gone or wants no more frames.
        if (job.Slots != nullptr && turn >= SlotsPerWorker && !ReadFull(worker.Tokens, &token, 1))
            _exit(0);
        const TFrameRecord record =
            DrawFrame(job, frame, job.Index * SlotsPerWorker + turn % SlotsPerWorker);
        if (!WriteFull(worker.Reports, &record, sizeof record)) _exit(1);
    }
    _exit(0); // no stdio flushing, no destructors of the parent's objects
}

// Starts the workers; fewer when a pipe or a fork fails (none: an empty list).
std::vector<TWorker> StartWorkers(TWorkerJob job) {
    std::vector<TWorker> workers;
    std::fflush(stdout);
    std::fflush(stderr);
    for (int index = 0; index < job.Count; ++index) {
        int reports[2], tokens[2];
        if (pipe2(reports, O_CLOEXEC) != 0) break;
        if (pipe2(tokens, O_CLOEXEC) != 0) {
            close(reports[0]), close(reports[1]);
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            ForgetInheritedTemporary();
            for (const TWorker& other : workers)
                close(other.Reports), close(other.Tokens);
            close(reports[0]), close(tokens[1]);
            job.Index = index;
            RunWorker(job, {0, reports[1], tokens[0]});
        }
        close(reports[1]), close(tokens[0]);
        if (pid < 0) {
            close(reports[0]), close(tokens[1]);
            break;
        }
        workers.push_back({pid, reports[0], tokens[1]});
    }
    return workers;
}

// Stops the workers (at once when the run ends early) and waits for them; false when one
// ended by a signal or a failure of its own.
bool StopWorkers(std::vector<TWorker>& workers, bool early) {
    bool clean = true;
    for (TWorker& worker : workers) {
        close(worker.Reports), close(worker.Tokens);
        if (early) kill(worker.Pid, SIGTERM);
    }
    for (TWorker& worker : workers) {
        int status = 0;
        while (waitpid(worker.Pid, &status, 0) < 0 && errno == EINTR) {
        }
        clean = clean && (early || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    }
    workers.clear();
    return clean;
}

// "[##########..........] 24/72 frames", redrawn in place.
void ShowProgress(int done, int frames) {
    constexpr int Width = 30;
    const int filled = done * Width / frames;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(Width - filled), '.');
    std::fprintf(stderr, "\r[%s] %d/%d frames", bar.c_str(), done, frames);
    if (done == frames) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The parent's side: the frames in order, into the GIF or counted as written.
class TFrameGatherer {
  public:
    TFrameGatherer(const TDrawingRun& run, TSharedSlots* slots, bool progress)
        : Run(run), Slots(slots), Progress(progress) {}

    // Takes frame number frame from its worker. False when the run must stop.
    bool Take(const TWorker& worker, int frame, int workerCount) {
        TFrameRecord record;
        if (!ReadFull(worker.Reports, &record, sizeof record) || record.Frame != frame) {
            Report(2, "linpersp-render: a drawing process ended unexpectedly");
            return false;
        }
        bool go = true;
        if (record.Kind == TFrameKind::Failed) {
            Report(2, "linpersp-render: frame " + std::to_string(frame) + ": " +
                          record.Message.data());
            return false;
        }
        if (record.Kind != TFrameKind::Drawn) {
            Report(1, FrameName(frame) + ": " + record.Message.data());
            const bool painted =
                record.Kind == TFrameKind::Fault && Run.AfterFault == TAfterFault::WritePainted;
            // A message is the same for every angle; a fault may be this angle's only. Where a
            // parameter changes, a message or a fault belongs to its value, and stops there.
            go = record.Kind == TFrameKind::Fault && (painted || (Run.Numbered && !Run.Animation));
            if (!painted) return go;
        }
        if (Run.Numbered && record.WriteError[0] != '\0')
            Report(2, std::string("linpersp-render: ") + record.WriteError.data());
        if (Run.Video && !AddToVideo(worker, frame, workerCount)) return false;
        if (!Run.Numbered && !Run.Video && !AddToGif(worker, frame, workerCount)) return false;
        if (Progress) {
            ShowProgress(frame + 1, Run.Frames);
            ProgressShown = frame + 1 < Run.Frames;
        }
        return go;
    }

    bool BeginGif(std::FILE* file) {
        return Gif.Begin(file, Run.Size.Width, Run.Size.Height, AnimationFrameDelay);
    }
    bool EndGif() { return Gif.End(); }

    std::string BeginVideo(std::FILE* file) {
        const TVideoSettings settings{*Run.Video,       Run.Size.Width,  Run.Size.Height,
                                      100 / AnimationFrameDelay, BackgroundColor, VideoThreads};
        return Video.Begin(file, settings);
    }
    std::string EndVideo() { return Video.End(); }

    void Report(int status, const std::string& text) {
        if (ProgressShown) std::fputc('\n', stderr);
        ProgressShown = false;
        std::fprintf(stderr, "%s\n", text.c_str());
        Status = std::max(Status, status);
    }

    int Status = 0;         // the exit status so far
    bool GifFailed = false; // a frame could not be written
    int GifError = 0;       // and the errno of that failure
    std::string VideoError; // why a frame could not be added to the video

  private:
    // "frame 3", and the animated parameter's value there: "frame 3 (t = 0.5)".
    std::string FrameName(int frame) const {
        if (!Run.Animation) return AnimationFrameName(frame, "", 0, 0, Run.Frames);
        const TAnimation& animation = *Run.Animation;
        return AnimationFrameName(frame, Run.Parameters[animation.Parameter].Name, animation.From,
                                  animation.To, Run.Frames);
    }

    bool AddToGif(const TWorker& worker, int frame, int workerCount) {
        const int turn = frame / workerCount;
        Slots->Load(frame % workerCount * SlotsPerWorker + turn % SlotsPerWorker, Frame);
        Frame.Width = Run.Size.Width;
        Frame.Height = Run.Size.Height;
        const char token = 1;
        WriteFull(worker.Tokens, &token, 1); // the slot is free again
        errno = 0;
        if (Gif.AddFrame(Frame)) return true;
        GifError = errno;
        GifFailed = true;
        return false;
    }

    // The frame's pixels go from its slot to the encoder, which copies them; then the slot is
    // free again.
    bool AddToVideo(const TWorker& worker, int frame, int workerCount) {
        const int turn = frame / workerCount;
        const int slot = frame % workerCount * SlotsPerWorker + turn % SlotsPerWorker;
        VideoError = Video.AddFrame(Slots->Words(slot), Run.Size.Width, Run.Size.Height);
        const char token = 1;
        WriteFull(worker.Tokens, &token, 1);
        return VideoError.empty();
    }

    const TDrawingRun& Run;
    TSharedSlots* Slots;
    bool Progress;
    bool ProgressShown = false; // a progress line waits for its end
    TGifAnimation Gif;
    TIndexedPicture Frame;
    TVideoWriter Video;
};

// "cannot write NAME: reason", as the output file words its failures.
std::string CannotWriteVideo(const TDrawingRun& run, const std::string& reason) {
    if (run.Output->StandardOutput) return "cannot write to the standard output: " + reason;
    return "cannot write " + run.Output->Path + ": " + reason;
}

// Ends the video when every frame came, and puts it in place; else it is discarded.
int EndVideo(const TDrawingRun& run, TFrameGatherer& gatherer, TOutputFile& output, bool complete) {
    if (!gatherer.VideoError.empty()) {
        output.Discard();
        gatherer.Report(2, "linpersp-render: " + CannotWriteVideo(run, gatherer.VideoError));
        return gatherer.Status;
    }
    if (!complete || gatherer.Status >= 2) return gatherer.Status;
    if (const std::string failure = gatherer.EndVideo(); !failure.empty()) {
        output.Discard();
        gatherer.Report(2, "linpersp-render: " + CannotWriteVideo(run, failure));
        return gatherer.Status;
    }
    if (const std::string failure = output.Commit(); !failure.empty())
        gatherer.Report(2, "linpersp-render: " + failure);
    return gatherer.Status;
}

} // namespace

void SetFrameInputs(const TDrawingRun& run, int frame, TDrawingInputs& inputs,
                    std::vector<TFormulaParameter>& parameters) {
    if (!run.Animation) {
        inputs.Alfa = FrameAngle(inputs.Alfa, frame, run.Frames);
        return;
    }
    const TAnimation& animation = *run.Animation;
    parameters = run.Parameters;
    parameters[animation.Parameter].Value =
        AnimationValue(animation.From, animation.To, frame, run.Frames);
    inputs.Parameters = parameters;
}

int RunTurntable(const TDrawingRun& run, bool progress) {
    TDrawingInputs inputs;
    inputs.Options = run.Options;
    inputs.Objects = run.Objects;
    inputs.Parameters = run.Parameters;
    TDrawingEnd readEnd;
    if (!ReadInputs(run.Texts, inputs, readEnd)) {
        std::fprintf(stderr, "%s\n", readEnd.Message.c_str());
        return 1;
    }
    if (const std::string reason = run.Video ? VideoUnavailable() : ""; !reason.empty()) {
        std::fprintf(stderr, "linpersp-render: %s\n", reason.c_str());
        return 2;
    }
    TOutputFile output;
    if (run.Output) {
        if (const std::string failure = output.Open(*run.Output); !failure.empty()) {
            std::fprintf(stderr, "linpersp-render: %s\n", failure.c_str());
            return 2;
        }
    }
    const int count = std::min(run.Frames, ProcessorCount());
    std::optional<TSharedSlots> slots;
    if (!run.Numbered) {
        slots.emplace(count * SlotsPerWorker, run.Size, run.Video.has_value());
        if (!slots->Ready()) {
            std::fprintf(stderr, "linpersp-render: no memory for the frames\n");
            return 2;
        }
    }
    TFrameGatherer gatherer(run, slots ? &*slots : nullptr, progress);
    if (!run.Numbered && !run.Video && !gatherer.BeginGif(output.Stream())) {
        std::fprintf(stderr, "linpersp-render: %s\n", output.Fail(errno).c_str());
        return 2;
    }
    std::vector<TWorker> workers =
        StartWorkers({&run, &inputs, slots ? &*slots : nullptr, 0, count});
    if (static_cast<int>(workers.size()) < count) {
        StopWorkers(workers, true);
        std::fprintf(stderr, "linpersp-render: cannot start the drawing processes: %s\n",
                     std::strerror(errno));
        return 2;
    }
    // The encoder's threads start after the fork, so that no worker is forked from a process
    // with threads of its own.
    if (run.Video) {
        if (const std::string failure = gatherer.BeginVideo(output.Stream()); !failure.empty()) {
            StopWorkers(workers, true);
            std::fprintf(stderr, "linpersp-render: %s\n", CannotWriteVideo(run, failure).c_str());
            return 2;
        }
    }
    int frame = 0;
    while (frame < run.Frames && gatherer.Status < 2 &&
           gatherer.Take(workers[frame % count], frame, count))
        ++frame;
    const bool complete = frame == run.Frames;
    if (!StopWorkers(workers, !complete))
        gatherer.Report(2, "linpersp-render: a drawing process failed");
    if (run.Numbered) return gatherer.Status;
    if (run.Video) return EndVideo(run, gatherer, output, complete);
    // The GIF ends before its stream may be discarded.
    errno = 0;
    const bool ended = gatherer.EndGif();
    const int endError = errno;
    if (gatherer.GifFailed) {
        gatherer.Report(2, "linpersp-render: " + output.Fail(gatherer.GifError));
        return gatherer.Status;
    }
    // A run that stopped early writes nothing: the output is discarded with its object.
    if (!complete || gatherer.Status >= 2) return gatherer.Status;
    const std::string failure = ended ? output.Commit() : output.Fail(endError);
    if (!failure.empty()) gatherer.Report(2, "linpersp-render: " + failure);
    return gatherer.Status;
}
