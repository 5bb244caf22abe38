// The video writer as a loadable module: a program that writes videos only now and then loads
// FFmpeg's libraries (some hundred shared libraries with their own) only when it writes one,
// so that its other drawings start as quickly as without them. The module and the program
// share no library of C++ (the program may carry its own), so no C++ object is created on one
// side and destroyed on the other, no exception and no std::string crosses: the calls pass
// pointers and write their reasons into the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/output/video_animation.h"

// Raised when a call's meaning changes, so that a program never calls a module of another
// build.
constexpr int VideoModuleVersion = 1;

// The name under which the module exports its table.
constexpr const char* VideoModuleEntry = "LinperspVideoModule";

// The module's calls. Each returning bool writes, when false, a one-line reason (at most
// size - 1 bytes and a terminating zero) into reason: what TVideoAnimation returns.
struct TVideoModuleCalls {
    int Version;
    TVideoAnimation* (*Create)();
    void (*Destroy)(TVideoAnimation* video);
    bool (*Begin)(TVideoAnimation* video, std::FILE* file, const TVideoSettings* settings,
                  char* reason, std::size_t size);
    bool (*AddFrame)(TVideoAnimation* video, const uint32_t* pixels, int width, int height,
                     char* reason, std::size_t size);
    bool (*End)(TVideoAnimation* video, char* reason, std::size_t size);
};

// The module's one export: its table of calls.
extern "C" const TVideoModuleCalls* LinperspVideoModule();
