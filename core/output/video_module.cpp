// The video writer's loadable module: TVideoAnimation behind a table of plain calls.
#include "core/output/video_module.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

bool Answer(const std::string& failure, char* reason, std::size_t size) {
    if (failure.empty()) return true;
    if (size > 0) {
        const std::size_t length = std::min(failure.size(), size - 1);
        std::memcpy(reason, failure.data(), length);
        reason[length] = '\0';
    }
    return false;
}

// Every call catches what it may throw (no memory for a reason's text): nothing but its
// answer leaves the module.
template <typename TCall> bool Guarded(char* reason, std::size_t size, TCall&& call) {
    try {
        return Answer(call(), reason, size);
    } catch (const std::exception& error) {
        return Answer(error.what(), reason, size);
    }
}

TVideoAnimation* Create() {
    return new (std::nothrow) TVideoAnimation;
}

void Destroy(TVideoAnimation* video) {
    delete video;
}

bool Begin(TVideoAnimation* video, std::FILE* file, const TVideoSettings* settings, char* reason,
           std::size_t size) {
    return Guarded(reason, size, [&] { return video->Begin(file, *settings); });
}

bool AddFrame(TVideoAnimation* video, const uint32_t* pixels, int width, int height, char* reason,
              std::size_t size) {
    return Guarded(reason, size, [&] { return video->AddFrame(pixels, width, height); });
}

bool End(TVideoAnimation* video, char* reason, std::size_t size) {
    return Guarded(reason, size, [&] { return video->End(); });
}

constexpr TVideoModuleCalls Calls{VideoModuleVersion, Create, Destroy, Begin, AddFrame, End};

} // namespace

extern "C" __attribute__((visibility("default"))) const TVideoModuleCalls* LinperspVideoModule() {
    return &Calls;
}
