// What linpersp-render does with its command line, on the standard streams: help, version,
// one formula evaluated, or one drawing written; the same in every build of the renderer.
#pragma once

#include <string_view>
#include <vector>

#include "core/command/render_options.h"

// The exit statuses besides 0.
constexpr int ExitMessage = 1; // the drawing or the evaluation ended with a message or a fault
constexpr int ExitUsage = 2;   // wrong usage, or an output that cannot be written

// Runs a turntable (many frames of one drawing) and returns its exit status.
using TTurntableRunner = int (*)(const TDrawingRun& run);

// Parses the arguments (without the program's name) and runs what they ask for, printing on
// the standard output and error; returns the exit status. turntable runs --turntable; where it
// is nullptr, that option is a usage error. version is printed by --version.
int RunRenderCommand(const std::vector<std::string_view>& arguments, bool standardOutputIsTerminal,
                     TTurntableRunner turntable, std::string_view version);

// The standard output flushed and checked: a full disk or a closed output is an error (printed,
// and status 2), not a success; else status itself.
int FinishStandardOutput(int status);
