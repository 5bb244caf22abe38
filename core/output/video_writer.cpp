// The programs' video writer over the video module, found beside the program (in the build
// folder) or where the package installs it.
#include "core/output/video_writer.h"

#include <array>
#include <climits>
#include <string_view>
#include <unistd.h>

#ifdef LINPERSP_VIDEO
#include <dlfcn.h>

#include "core/output/video_module.h"
#endif

#ifndef LINPERSP_VIDEO

// Two builds of one class: without LINPERSP_VIDEO, Begin gives a fixed reason and the other calls
// refuse; with it, they go through the table of calls that Module gets once from the loaded
// library. There Begin creates the module's object, AddFrame and End need that object, and the
// destructor hands it back to the module. The overload that takes a TPicture serves both builds:
// it lays the rows out as words and calls the pointer overload.
std::string VideoUnavailable() {
    return "this build cannot write video: it was built without FFmpeg's libraries "
           "(libavcodec, libavformat, libswscale, libavutil)";
}

TVideoWriter::~TVideoWriter() = default;

std::string TVideoWriter::Begin(std::FILE*, const TVideoSettings&) {
    return VideoUnavailable();
}

std::string TVideoWriter::AddFrame(const uint32_t*, int, int) {
    return "the video was not begun";
}

std::string TVideoWriter::End() {
    return "the video was not begun";
}

#else

namespace {

constexpr std::string_view ModuleName = "linpersp-video.so";

// The folder of the running program, with its final "/"; "" when it cannot be read.
std::string ProgramFolder() {
    std::array<char, PATH_MAX> path{};
    // readlink adds no terminating zero, so the returned length alone bounds the path.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string_view program(path.data(), static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    // The slash is kept, so a file name can be appended directly: "/usr/bin/x" gives "/usr/bin/".
    return slash == std::string_view::npos ? std::string()
                                           : std::string(program.substr(0, slash + 1));
}

// Loads the module once: its calls, or nothing with the reason.
const TVideoModuleCalls* LoadModule(std::string& failure) {
    const std::string folder = ProgramFolder();
    const std::array<std::string, 2> places{folder + std::string(ModuleName),
                                            folder + LINPERSP_VIDEO_MODULE_FROM_BIN + "/" +
                                                std::string(ModuleName)};
    void* module = nullptr;
    std::string reasons;
    for (const std::string& place : places) {
        // An absent file leaves reasons empty, which below tells "found in neither place" from
        // "found, but the loader refused it".
        if (access(place.c_str(), F_OK) != 0) continue;
        // RTLD_NOW resolves the functions at loading, so a missing one fails here with a reason
        // and not in the middle of a video. RTLD_LOCAL keeps the module's symbols from resolving
        // those of libraries loaded later.
        module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) break;
        const char* reason = dlerror();
        reasons = reason != nullptr ? reason : place;
    }
    if (module == nullptr) {
        failure = "cannot load the video writer: " +
                  (reasons.empty() ? std::string(ModuleName) + " is neither in " + folder +
                                         " nor in " + folder + LINPERSP_VIDEO_MODULE_FROM_BIN
                                   : reasons);
        return nullptr;
    }
    using TEntry = const TVideoModuleCalls* (*)();
    const auto entry = reinterpret_cast<TEntry>(dlsym(module, VideoModuleEntry));
    const TVideoModuleCalls* calls = entry != nullptr ? entry() : nullptr;
    // The version is compared before any function pointer of the table is used; a module without
    // the entry is refused in the same way.
    if (calls == nullptr || calls->Version != VideoModuleVersion) {
        failure = "cannot load the video writer: " + places[0] +
                  " is not the one of this build";
        dlclose(module);
        return nullptr;
    }
    return calls; // the module stays loaded until the program ends
}

const TVideoModuleCalls* Module(std::string& failure) {
    static std::string loadFailure;
    // Initialised once, after loadFailure, which LoadModule writes to. A failed load is remembered
    // too: later calls get the same reason without another try.
    static const TVideoModuleCalls* const calls = LoadModule(loadFailure);
    failure = loadFailure;
    return calls;
}

// A reason that a call of the module wrote.
struct TReason {
    // Room for 511 bytes of text and the terminating zero; a longer reason arrives cut.
    std::array<char, 512> Text{};
    std::string Take() const { return Text.data(); }
};

} // namespace

std::string VideoUnavailable() {
    std::string failure;
    Module(failure);
    return failure;
}

TVideoWriter::~TVideoWriter() {
    std::string failure;
    // Video is set only after Module returned a table, and that table stays for the program's
    // life, so the result needs no test here.
    if (Video != nullptr) Module(failure)->Destroy(static_cast<TVideoAnimation*>(Video));
}

std::string TVideoWriter::Begin(std::FILE* file, const TVideoSettings& settings) {
    std::string failure;
    const TVideoModuleCalls* calls = Module(failure);
    if (calls == nullptr) return failure;
    // A second Begin reuses the object; the module's own Begin drops the previous encoder first.
    if (Video == nullptr) Video = calls->Create();
    if (Video == nullptr) return "no memory for the video";
    TReason reason;
    if (calls->Begin(static_cast<TVideoAnimation*>(Video), file, &settings, reason.Text.data(),
                     reason.Text.size()))
        return {};
    return reason.Take();
}

std::string TVideoWriter::AddFrame(const uint32_t* pixels, int width, int height) {
    std::string failure;
    const TVideoModuleCalls* calls = Module(failure);
    // Video stays null until a Begin has loaded the module and created the object.
    if (calls == nullptr || Video == nullptr) return "the video was not begun";
    TReason reason;
    if (calls->AddFrame(static_cast<TVideoAnimation*>(Video), pixels, width, height,
                        reason.Text.data(), reason.Text.size()))
        return {};
    return reason.Take();
}

std::string TVideoWriter::End() {
    std::string failure;
    const TVideoModuleCalls* calls = Module(failure);
    if (calls == nullptr || Video == nullptr) return "the video was not begun";
    TReason reason;
    if (calls->End(static_cast<TVideoAnimation*>(Video), reason.Text.data(), reason.Text.size()))
        return {};
    return reason.Take();
}

#endif

std::string TVideoWriter::AddFrame(const TPicture& frame) {
    const size_t width = static_cast<size_t>(frame.Width());
    // Pixels is a member, so frames of the same size reuse its memory.
    Pixels.resize(width * static_cast<size_t>(frame.Height()));
    for (int y = 0; y < frame.Height(); ++y)
        frame.RowAsXrgb(y, Pixels.data() + width * static_cast<size_t>(y));
    return AddFrame(Pixels.data(), frame.Width(), frame.Height());
}
