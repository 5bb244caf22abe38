// Parsing linpersp-render's command line.
#include "app/render_options.h"

#include <array>

namespace {

// Turns command-line arguments into a TRenderOptions and supplies the help text.
// ParseRenderOptions walks the arguments once, splits off a value attached with '=', and lets
// TakesValue decide whether the name goes to Store with a value or to StoreFlag without one. One
// table ties the names of the panel inputs to their TEdit, and both TakesValue and Store look
// names up in it. Values stay text here: no number or formula is checked.
struct TInputOption {
    std::string_view Name;
    TEdit Edit;
};

// Holds each TEdit value once; rows are found by name, so their order is free.
constexpr std::array<TInputOption, 14> InputOptions{{
    {"--alpha", TEdit::Alfa},
    {"--beta", TEdit::Beta},
    {"--distance", TEdit::D},
    {"--x1", TEdit::X1},
    {"--x2", TEdit::X2},
    {"--y1", TEdit::Y1},
    {"--y2", TEdit::Y2},
    {"--r1", TEdit::R1},
    {"--r2", TEdit::R2},
    {"--s1", TEdit::S1},
    {"--s2", TEdit::S2},
    {"--fx", TEdit::RovX},
    {"--fy", TEdit::RovY},
    {"--fz", TEdit::RovZ},
}};

const TInputOption* FindInputOption(std::string_view name) {
    for (const TInputOption& option : InputOptions) {
        if (option.Name == name) return &option;
    }
    return nullptr;
}

// Must accept the same names as Store: one accepted only here would have its value dropped without
// an error.
bool TakesValue(std::string_view name) {
    return FindInputOption(name) != nullptr || name == "-o" || name == "--output" ||
           name == "--eval" || name == "--r" || name == "--s";
}

// Stores the value of an option that takes one.
void Store(TRenderOptions& options, std::string_view name, std::string_view value) {
    if (const TInputOption* input = FindInputOption(name)) {
        options.Texts[input->Edit] = std::string(value);
        // A typed text can equal the default 7.5, so the text alone cannot tell whether --y2 was
        // given.
        if (input->Edit == TEdit::Y2) options.Y2Given = true;
    } else if (name == "-o" || name == "--output") {
        options.Output = value;
    } else if (name == "--eval") {
        options.Eval = std::string(value);
    } else if (name == "--r") {
        options.EvalR = value;
    } else if (name == "--s") {
        options.EvalS = value;
    }
}

// False means the name is no flag, and options is then unchanged.
bool StoreFlag(TRenderOptions& options, std::string_view name) {
    if (name == "--info")
        options.Info = true;
    else if (name == "-h" || name == "--help")
        options.Help = true;
    else if (name == "--version")
        options.Version = true;
    else
        return false;
    return true;
}

} // namespace

// On failure error holds the message and the result is empty; on success error is left untouched.
// A repeated option overwrites the earlier one.
std::optional<TRenderOptions> ParseRenderOptions(const std::vector<std::string_view>& arguments,
                                                 std::string& error) {
    TRenderOptions options;
    for (size_t at = 0; at < arguments.size(); ++at) {
        std::string_view name = arguments[at];
        std::optional<std::string_view> attached;
        // The first '=' splits, so "--fx=r=s" gives the value "r=s". Short options are not split:
        // "-o=a.png" is an unknown option.
        if (const size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (TakesValue(name)) {
            if (!attached && at + 1 == arguments.size()) {
                error = "option " + std::string(name) + " needs a value";
                return std::nullopt;
            }
            // The following argument is taken whatever it looks like, so "--x1 -7" works; ++at
            // keeps it from being parsed as an option.
            Store(options, name, attached ? *attached : arguments[++at]);
        } else if (attached || !StoreFlag(options, name)) {
            error = "unknown option: " + std::string(arguments[at]);
            return std::nullopt;
        }
    }
    return options;
}

// The defaults quoted here repeat those of TPanelTexts and must be changed along with them.
std::string_view RenderUsage() {
    return R"(Usage: linpersp-render [OPTION]...
Draws the surface x(r,s), y(r,s), z(r,s) in linear perspective into a 500x500 picture,
exactly as the Start button of linpersp does.

Inputs (each takes the text as it would be typed into the control panel):
  --alpha A      horizontal angle in degrees (default 30)
  --beta B       vertical angle in degrees (default 25)
  --distance D   distance of the eye from the origin (default 15)
  --x1 X1        left edge of the visible window of the picture plane (default -7)
  --x2 X2        right edge (default 7)
  --y1 Y1        bottom edge (default -6.5)
  --y2 Y2        top edge; by default derived from x1, x2 and y1 for the square
                 picture and rounded to two decimals, as the control panel does
  --r1 R1        lower limit of r (default 0)
  --r2 R2        upper limit of r (default 6.28)
  --s1 S1        lower limit of s (default 3.14)
  --s2 S2        upper limit of s (default 6.28)
  --fx FORMULA   x(r,s) (default sin(r)*(4+2*cos(s)))
  --fy FORMULA   y(r,s) (default cos(r)*(4+2*cos(s)))
  --fz FORMULA   z(r,s) (default 2*sin(s))

Output:
  -o, --output FILE   write the picture as PNG (FILE ending in .png) or binary PPM (.ppm)
  --info              print cells, repaints, dr, ds and message after the drawing

Formulas:
  --eval FORMULA      compile one formula, evaluate it at (r, s) and print the value
  --r R, --s S        the parameters for --eval (default 0 and 0)

  -h, --help          show this help and exit
  --version           show the version and exit

Exit status: 0 on success; 1 when the drawing or the evaluation ended with a message
(printed on standard error; the picture is still written as it stands); 2 for wrong usage
or an output file that cannot be written.
)";
}
