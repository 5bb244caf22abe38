// The command line of linpersp-render.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawing/inputs.h"

struct TRenderOptions {
    TPanelTexts Texts;               // the inputs, the defaults unless given
    bool Y2Given = false;            // without --y2, Y2 is derived as the panel derives it
    std::string Output;              // -o FILE; empty: no picture written
    bool Info = false;               // --info
    std::optional<std::string> Eval; // --eval FORMULA
    std::string EvalR = "0";         // --r
    std::string EvalS = "0";         // --s
    bool Help = false;
    bool Version = false;
};

// Parses the arguments (without the program name). Options take their value as the next
// argument or after "=". Returns the options, or writes a one-line reason into error.
std::optional<TRenderOptions> ParseRenderOptions(const std::vector<std::string_view>& arguments,
                                                 std::string& error);

// The text of --help.
std::string RenderUsage();
