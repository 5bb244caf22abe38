// Parsing linpersp-render's command line, and its help.
#include "render/options.h"

#include <algorithm>
#include <cstddef>

namespace {

// The input that an option such as "--x1" sets; nullptr for any other option.
const TInputField* FindInputOption(std::string_view name) {
    // Only the two-dash form can name an input: "--x1" is compared as "x1", while "-x1" or a bare
    // "x1" gives nullptr.
    if (!name.starts_with("--")) return nullptr;
    name.remove_prefix(2);
    for (const TInputField& field : InputFields) {
        if (field.Option == name) return &field;
    }
    return nullptr;
}

// Tells the parser whether to take a value, from the next argument if need be. The names here must
// match those Store handles: one listed only here would have its value dropped silently, and one
// only in Store would be refused as unknown.
bool TakesValue(std::string_view name) {
    return FindInputOption(name) != nullptr || name == "-o" || name == "--output" ||
           name == "--eval" || name == "--r" || name == "--s";
}

// Stores the value of an option that takes one.
void Store(TRenderOptions& options, std::string_view name, std::string_view value) {
    if (const TInputField* input = FindInputOption(name)) {
        options.Texts[input->Edit] = std::string(value);
        // Set even when the text given equals the default, since the text alone could not show
        // that the option was used.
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

// Returns false for a name it does not know, which the parser reports as an unknown option.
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

// Appends text to usage, broken into lines of at most 79 characters; lines after the first
// are indented to the column where text began.
void AppendWrapped(std::string& usage, std::string_view text) {
    constexpr size_t Width = 79;
    // Counts the characters after the last newline. With no newline, npos + 1 wraps to 0 and the
    // whole text counts.
    const size_t indent = usage.size() - (usage.rfind('\n') + 1);
    size_t column = indent;
    bool first = true;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == text.npos ? std::string_view{} : text.substr(space + 1);
        // The 1 is the space before the word, so a line of exactly 79 characters still fits. A
        // longer word is not split and runs past the width.
        if (!first && column + 1 + word.size() > Width) {
            usage += '\n';
            usage.append(indent, ' ');
            column = indent;
        } else if (!first) {
            usage += ' ';
            ++column;
        }
        usage += word;
        column += word.size();
        first = false;
    }
    usage += '\n';
}

// "  --x1 X1        left edge ... (default -7)", one line or more for each input.
void AppendInputOptions(std::string& usage) {
    for (const TInputField& field : InputFields) {
        std::string option =
            "  --" + std::string(field.Option) + " " + std::string(field.ValueName);
        // Pads to column 17, or by two spaces when the option is long: "  --x1 X1" has 9
        // characters and grows to 17, one of 16 grows to 18.
        option.resize(std::max<size_t>(option.size() + 2, 17), ' ');
        usage += option;
        std::string meaning(field.Meaning);
        if (!field.Derived) meaning += " (default " + std::string(field.Default) + ")";
        AppendWrapped(usage, meaning);
    }
}

} // namespace

std::optional<TRenderOptions> ParseRenderOptions(const std::vector<std::string_view>& arguments,
                                                 std::string& error) {
    TRenderOptions options;
    for (size_t at = 0; at < arguments.size(); ++at) {
        std::string_view name = arguments[at];
        std::optional<std::string_view> attached;
        // Only the first "=" of a two-dash argument splits it, so "--eval=a=b" has the value
        // "a=b", while "-o=a.png" stays whole and is refused as unknown.
        if (const size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            attached = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (TakesValue(name)) {
            // An attached value may be empty: "--x1=" passes here and stores an empty text.
            if (!attached && at + 1 == arguments.size()) {
                error = "option " + std::string(name) + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, so "--x1 -7" works, and "--x1
            // --info" stores "--info" as the text. The check above keeps ++at within the list. A
            // repeated option overwrites the earlier value.
            Store(options, name, attached ? *attached : arguments[++at]);
        } else if (attached || !StoreFlag(options, name)) {
            // Also reached by a flag with a value, such as "--info=1"; the message quotes the
            // argument whole, not the shortened name.
            error = "unknown option: " + std::string(arguments[at]);
            return std::nullopt;
        }
    }
    return options;
}

std::string RenderUsage() {
    std::string usage = R"(Usage: linpersp-render [OPTION]...
Draws the surface x(r,s), y(r,s), z(r,s) in linear perspective into a 500x500 picture,
exactly as the Start button of linpersp does.

Inputs (each takes the text as it would be typed into the control panel):
)";
    // The text so far must end with a newline, because AppendWrapped measures its indent from the
    // last one.
    AppendInputOptions(usage);
    usage += R"(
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
    return usage;
}
