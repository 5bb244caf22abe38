// What is wrong with a formula and where: the compiler's own encoding, traced, then one walk
// over its tokens for the parentheses, the numbers and the order of values and operators.
#include "core/formula/formula_diagnosis.h"

#include <cstdint>
#include <vector>

#include "core/formula/compiler.h"
#include "core/formula/compiler_stages.h"
#include "core/formula/functions.h"
#include "core/numeric/float_fault.h"

namespace {

// How many bytes of the text a message shows on each side of the place it names.
constexpr size_t ContextBytes = 12;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsContinuationByte(char c) {
    return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The part of the text that begins at at: a word of letters and digits, a number, one
// character of UTF-8, or one byte.
std::string_view PartAt(std::string_view text, size_t at) {
    if (at >= text.size()) return {};
    size_t end = at + 1;
    if (IsLetter(text[at])) {
        while (end < text.size() && (IsLetter(text[end]) || IsDigit(text[end])))
            ++end;
    } else if (IsDigit(text[at]) || text[at] == '.' || text[at] == ',') {
        while (end < text.size() && (IsDigit(text[end]) || text[end] == '.' || text[end] == ','))
            ++end;
    } else if (static_cast<uint8_t>(text[at]) >= 0xC0) {
        while (end < text.size() && IsContinuationByte(text[end]))
            ++end;
    }
    return text.substr(at, end - at);
}

// A text in double quotes, its control characters (and DEL) as \xHH.
std::string Quoted(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            quoted += "\\x";
            quoted += Hex[byte >> 4];
            quoted += Hex[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string LowerCase(std::string_view word) {
    std::string lower(word);
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

// Is the word (in either case) one of the functions' words?
bool IsFunctionWord(std::string_view word) {
    for (const TFormulaFunction& function : FormulaFunctions) {
        if (function.Word.empty() || function.Word.size() != word.size()) continue;
        bool same = true;
        for (size_t k = 0; k < word.size() && same; ++k)
            same = Upper(word[k]) == function.Word[k];
        if (same) return true;
    }
    return false;
}

// The words a formula may use, for the message about one it may not.
std::string KnownWords(TFormulaParameters parameters) {
    std::string words = "r, s, pi, ";
    for (const TFormulaParameter& parameter : parameters)
        words += parameter.Name + ", ";
    words += "and the functions";
    for (const TFormulaFunction& function : FormulaFunctions) {
        if (!function.Word.empty()) words += " " + LowerCase(function.Word);
    }
    return words;
}

TFormulaProblem WordProblem(std::string_view formula, size_t at, TFormulaParameters parameters) {
    const std::string_view word = PartAt(formula, at);
    if (IsFunctionWord(word)) {
        const std::string name = LowerCase(word);
        return {at, Quoted(name) + " takes its argument in parentheses, as " + name + "(r)"};
    }
    return {at, "unknown word " + Quoted(word) + "; the words are " + KnownWords(parameters)};
}

TFormulaProblem OperatorProblem(std::string_view formula, size_t at) {
    const std::string op(1, formula[at]);
    const std::string next(1, formula[at + 1]);
    if (next == ")") return {at, Quoted(op) + " has no value after it"};
    std::string what = Quoted(op) + " followed by " + Quoted(next) + ": two operators in a row";
    if (next == "-" || next == "+") what += "; a signed value goes in parentheses, as r" + op + "(-2)";
    return {at, what};
}

// The encoding's refusal, worded (the parentheses' count aside: the walk finds which one).
TFormulaProblem RefusalProblem(std::string_view formula, const TEncodeTrace& trace,
                               TFormulaParameters parameters) {
    const size_t at = trace.At;
    switch (trace.Refusal) {
    case TEncodeRefusal::Empty: return {0, "the formula is empty"};
    case TEncodeRefusal::Word: return WordProblem(formula, at, parameters);
    case TEncodeRefusal::OperatorFollowed: return OperatorProblem(formula, at);
    case TEncodeRefusal::Point: return {at, "a decimal point stands between digits, as in 0.5"};
    default: break;
    }
    if (formula[at] == ' ') return {at, "a blank; a formula is written without blanks"};
    return {at, Quoted(PartAt(formula, at)) + " is not a sign of the formula language"};
}

bool IsNumberToken(char token) {
    return IsDigit(token) || token == '.';
}

// A number of the token string from its first token to before end: more than one point, or
// too large for a double.
std::optional<TFormulaProblem> NumberProblem(std::string_view formula, std::string_view tokens,
                                             const std::vector<size_t>& positions, size_t first,
                                             size_t end) {
    const size_t at = positions[first];
    const std::string_view text = formula.substr(at, positions[end - 1] + 1 - at);
    size_t points = 0;
    for (size_t k = first; k < end; ++k)
        points += tokens[k] == '.' ? 1 : 0;
    if (points > 1) return TFormulaProblem{at, "the number " + Quoted(text) + " has more than one point"};
    try {
        ScanSymbol(tokens.substr(first, end - first), 1);
    } catch (const TFloatFault&) {
        return TFormulaProblem{at, "the number " + Quoted(text) + " is too large"};
    }
    return std::nullopt;
}

// A "(" not yet closed: where it stands, whether a value was due before it, whether it holds
// a function's argument, and whether anything but empty parentheses stands in it yet. Empty
// parentheses leave nothing in the program, so they vanish, except after a function.
struct TOpenGroup {
    size_t At = 0;
    bool ValueDueBefore = true;
    bool AfterFunction = false;
    bool Empty = true;
};

// One walk over the tokens: parentheses, numbers, and values and operators in turn, as the
// compiler's program takes them.
std::optional<TFormulaProblem> TokenProblem(std::string_view formula, std::string_view tokens,
                                            const std::vector<size_t>& positions) {
    std::vector<TOpenGroup> open;
    bool valueDue = true; // a value (or "(", a function, a sign) must come next
    size_t k = 0;
    while (k < tokens.size()) {
        const auto token = static_cast<uint8_t>(tokens[k]);
        const size_t at = positions[k];
        size_t next = k + 1;
        if (token == '(') {
            const bool afterFunction = k > 0 && IsFunctionToken(static_cast<uint8_t>(tokens[k - 1]));
            open.push_back({at, valueDue, afterFunction, true});
            valueDue = true;
            k = next;
            continue;
        }
        if (token == ')') {
            if (open.empty()) return TFormulaProblem{at, "this \")\" closes no \"(\""};
            const TOpenGroup group = open.back();
            open.pop_back();
            if (group.Empty && group.AfterFunction)
                return TFormulaProblem{at, "nothing between \"(\" and \")\""};
            if (group.Empty) {
                valueDue = group.ValueDueBefore;
            } else if (valueDue) {
                return TFormulaProblem{at, "a value is missing before \")\""};
            } else {
                valueDue = false;
            }
            k = next;
            continue;
        }
        // Anything else fills the groups around it that were empty until now; the outermost of
        // them must stand where a value may.
        for (size_t g = open.size(); g > 0 && open[g - 1].Empty; --g) {
            open[g - 1].Empty = false;
            if ((g == 1 || !open[g - 2].Empty) && !open[g - 1].ValueDueBefore)
                return TFormulaProblem{open[g - 1].At, "an operator is missing before \"(\""};
        }
        const bool startsValue =
            IsNumberToken(tokens[k]) || IsValueToken(token) || IsFunctionToken(token);
        if (startsValue && !valueDue)
            return TFormulaProblem{at, "an operator is missing before " + Quoted(PartAt(formula, at))};
        if (IsNumberToken(tokens[k])) {
            while (next < tokens.size() && IsNumberToken(tokens[next]))
                ++next;
            if (auto problem = NumberProblem(formula, tokens, positions, k, next)) return problem;
            valueDue = false;
        } else if (IsValueToken(token)) {
            valueDue = false;
        } else if (IsBinaryOperatorToken(token)) {
            if (valueDue) return TFormulaProblem{at, Quoted(PartAt(formula, at)) + " has no value before it"};
            valueDue = true;
        }
        k = next;
    }
    for (const TOpenGroup& group : open) {
        if (!group.Empty) return TFormulaProblem{group.At, "this \"(\" is never closed"};
    }
    if (!open.empty()) return TFormulaProblem{open.back().At, "this \"(\" is never closed"};
    if (valueDue) return TFormulaProblem{formula.size(), "the formula ends where a value should follow"};
    return std::nullopt;
}

// Does every evaluation of the program find its operands and leave one value, as a program
// whose structure is right does?
bool IsWellFormed(const TRpnProgram& program) {
    int depth = 0;
    for (const TRpnItem& item : program) {
        if (item.Tag == '%') break;
        if (IsBinaryOperatorToken(item.Tag)) {
            if (depth < 2) return false;
            --depth;
        } else if (const TFormulaFunction* function = FunctionOfToken(item.Tag)) {
            if (depth < function->Operands) return false;
            depth += 1 - function->Operands;
        } else {
            ++depth;
        }
    }
    return depth == 1;
}

// The place's number for a reader: the characters (not bytes) before it, from 1.
size_t CharacterNumber(std::string_view text, size_t at) {
    size_t characters = 1;
    for (size_t k = 0; k < at && k < text.size(); ++k)
        characters += IsContinuationByte(text[k]) ? 0 : 1;
    return characters;
}

// The text around the place, cut at whole characters, "..." where it goes on.
std::string Context(std::string_view text, size_t at) {
    size_t begin = at > ContextBytes ? at - ContextBytes : 0;
    while (begin > 0 && IsContinuationByte(text[begin]))
        --begin;
    size_t end = at + ContextBytes < text.size() ? at + ContextBytes : text.size();
    while (end < text.size() && IsContinuationByte(text[end]))
        ++end;
    std::string context = begin > 0 ? "..." : "";
    context += text.substr(begin, end - begin);
    if (end < text.size()) context += "...";
    return context;
}

} // namespace

std::optional<TFormulaProblem> FindFormulaProblem(std::string_view formula,
                                                  TFormulaParameters parameters) {
    TEncodeTrace trace;
    const std::string tokens = EncodeFormulaTraced(formula, parameters, trace);
    if (trace.Refusal != TEncodeRefusal::None && trace.Refusal != TEncodeRefusal::Parentheses)
        return RefusalProblem(formula, trace, parameters);
    TRpnProgram program;
    bool compiled = false;
    try {
        compiled = CompileFormula(formula, program, parameters).empty();
    } catch (const TFloatFault&) {
        // a number too large for a double: the walk names it
    }
    if (compiled && IsWellFormed(program)) return std::nullopt;
    if (auto problem = TokenProblem(formula, tokens, trace.Positions)) return problem;
    if (compiled) return TFormulaProblem{0, "its values and operators do not make one expression"};
    return TFormulaProblem{0, "too long for the compiler: at most 255 numbers, names and "
                              "operations, and 255 operations waiting at once"};
}

std::string FormulaProblemLine(std::string_view input, std::string_view formula,
                               TFormulaParameters parameters) {
    const std::optional<TFormulaProblem> problem = FindFormulaProblem(formula, parameters);
    if (!problem) return {};
    std::string line(input);
    if (formula.empty()) return line + ": " + problem->What;
    line += problem->At >= formula.size()
                ? std::string(", at the end")
                : ", character " + std::to_string(CharacterNumber(formula, problem->At));
    return line + " (" + Quoted(Context(formula, problem->At)) + "): " + problem->What;
}
