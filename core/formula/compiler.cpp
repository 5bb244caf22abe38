// The formula compiler: checks a formula text, encodes it as tokens and turns it into a postfix
// program.
#include "core/formula/compiler.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <iterator>
#include <string>

#include "core/formula/compiler_stages.h"
#include "core/formula/messages.h"
#include "core/numeric/extended.h"

namespace {

// The double nearest to pi, the value of "PI".
constexpr double PiValue = 3.141592653589793;

// Character classes of the normalised text.
enum : uint8_t {
    ClassDigit = 1,             // 0..9
    ClassWordLetter = 2,        // A B C E F I K L N O P Q R S T X Y Z
    ClassStartLetter = 4,       // A C E F K L N P R S T X Y Z
    ClassVariable = 8,          // K N R S T X Y Z
    ClassOperator = 16,         // * + - / ^
    ClassNotAfterOperator = 32, // ) * + - / ^
};

struct TCharClasses {
    uint8_t Of[256] = {};
    constexpr TCharClasses() {
        for (int c = '0'; c <= '9'; ++c)
            Of[c] |= ClassDigit;
        for (const char* p = "ABCEFIKLNOPQRSTXYZ"; *p; ++p)
            Of[static_cast<uint8_t>(*p)] |= ClassWordLetter;
        for (const char* p = "ACEFKLNPRSTXYZ"; *p; ++p)
            Of[static_cast<uint8_t>(*p)] |= ClassStartLetter;
        for (const char* p = "KNRSTXYZ"; *p; ++p)
            Of[static_cast<uint8_t>(*p)] |= ClassVariable;
        for (const char* p = "*+-/^"; *p; ++p)
            Of[static_cast<uint8_t>(*p)] |= ClassOperator;
        for (const char* p = ")*+-/^"; *p; ++p)
            Of[static_cast<uint8_t>(*p)] |= ClassNotAfterOperator;
    }
};
constexpr TCharClasses CharClasses;

inline bool Is(uint8_t c, uint8_t cls) {
    return (CharClasses.Of[c] & cls) != 0;
}

// Normalisation: ASCII a..z become A..Z (no locale is consulted, bytes from 128 up stay as
// they are and are later rejected); the decimal comma becomes a point.
inline uint8_t Normalised(char raw) {
    const auto c = static_cast<uint8_t>(raw);
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - ('a' - 'A'));
    if (c == ',') return '.';
    return c;
}

// Does the normalised text formula[begin, begin + word.size()) spell word?
bool Spells(std::string_view formula, size_t begin, std::string_view word) {
    for (size_t k = 0; k < word.size(); ++k) {
        if (Normalised(formula[begin + k]) != static_cast<uint8_t>(word[k])) return false;
    }
    return true;
}

// The token of the word formula[begin, end): a variable letter, "P" for "PI", or the byte of a
// function word directly followed by "("; 0 for any other word.
uint8_t WordToken(std::string_view formula, size_t begin, size_t end) {
    const size_t wordLength = end - begin;
    const uint8_t first = Normalised(formula[begin]);
    if (wordLength == 1) return Is(first, ClassVariable) ? first : 0;
    if (wordLength == 2 && Spells(formula, begin, "PI")) return 'P';
    if (end >= formula.size() || formula[end] != '(') return 0;
    for (const TFormulaFunction& function : FormulaFunctions) {
        if (!function.Word.empty() && function.Word.size() == wordLength &&
            Spells(formula, begin, function.Word)) {
            return function.Token;
        }
    }
    return 0;
}


bool IsNameCharacter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || Is(c, ClassDigit);
}

// The token of the parameter whose name the normalised word formula[begin, end) spells, in
// either case; 0 when none does.
uint8_t ParameterWordToken(std::string_view formula, size_t begin, size_t end,
                           TFormulaParameters parameters) {
    const size_t count =
        std::min(parameters.size(), static_cast<size_t>(ParameterTableLimits.MaxParameters));
    for (size_t k = 0; k < count; ++k) {
        const std::string_view name = parameters[k].Name;
        if (name.size() != end - begin) continue;
        bool same = true;
        for (size_t j = 0; j < name.size() && same; ++j)
            same = Normalised(formula[begin + j]) == Normalised(name[j]);
        if (same) return static_cast<uint8_t>(FirstParameterToken + k);
    }
    return 0;
}

// The end of the word of letters and digits that begins at begin.
size_t NameEnd(std::string_view formula, size_t begin) {
    size_t end = begin + 1;
    while (end < formula.size() && IsNameCharacter(Normalised(formula[end])))
        ++end;
    return end;
}

// The token of the parameter whose name the word at begin is; 0 when there is none.
uint8_t ParameterTokenAt(std::string_view formula, size_t begin, TFormulaParameters parameters) {
    const uint8_t c = Normalised(formula[begin]);
    if (parameters.empty() || c < 'A' || c > 'Z') return 0;
    return ParameterWordToken(formula, begin, NameEnd(formula, begin), parameters);
}

// EncodeFormula's normalising, filter, structure walk, parenthesis count and encoding in one walk
// (every rejection gives the same message, so checking and encoding together is the same as
// checking first). Writes the token string to out, which has room for formula.size() bytes (no
// token is longer than its text); returns false for "Chybny vyraz". Normalises on the fly, so no
// copy of the text is made. A word of letters and digits that is a parameter's name becomes its
// token; any other word is read as without parameters. A trace, where one is given, receives
// the text position of every token written, or why and where the formula is refused.
bool EncodeInto(std::string_view formula, char* out, size_t& length,
                TFormulaParameters parameters = {}, TEncodeTrace* trace = nullptr) {
    const size_t n = formula.size();
    length = 0;
    size_t i = 0;
    const auto emit = [&](uint8_t token) {
        if (trace) trace->Positions.push_back(i);
        out[length++] = static_cast<char>(token);
    };
    const auto refuse = [&](TEncodeRefusal why) {
        if (trace) {
            trace->Refusal = why;
            trace->At = i;
        }
        return false;
    };
    if (n == 0) return refuse(TEncodeRefusal::Empty); // an empty formula has nothing to draw
    size_t opens = 0;
    size_t closes = 0;
    while (i < n) {
        const uint8_t c = Normalised(formula[i]);
        if (c == '(') {
            ++opens;
            emit('(');
            ++i;
        } else if (c == ')') {
            ++closes;
            emit(')');
            ++i;
        } else if (Is(c, ClassOperator)) {
            if (i + 1 < n && Is(Normalised(formula[i + 1]), ClassNotAfterOperator))
                return refuse(TEncodeRefusal::OperatorFollowed);
            const bool unary = i == 0 || Normalised(formula[i - 1]) == '(';
            if (c == '-') {
                emit(unary ? uint8_t{TokUnaryMinus} : uint8_t{'-'});
            } else if (c == '+') {
                if (!unary) emit('+'); // a unary plus leaves no token
            } else {
                emit(c);
            }
            ++i;
        } else if (c == '.') {
            if (i == 0 || i + 1 >= n) return refuse(TEncodeRefusal::Point);
            const uint8_t before = Normalised(formula[i - 1]);
            const uint8_t after = Normalised(formula[i + 1]);
            if (!(Is(before, ClassDigit) || before == '.')) return refuse(TEncodeRefusal::Point);
            if (!(Is(after, ClassDigit) || after == '.')) return refuse(TEncodeRefusal::Point);
            emit('.');
            ++i;
        } else if (Is(c, ClassDigit)) {
            emit(c);
            ++i;
        } else if (const uint8_t parameter = ParameterTokenAt(formula, i, parameters);
                   parameter != 0) {
            emit(parameter);
            i = NameEnd(formula, i);
        } else if (Is(c, ClassStartLetter)) {
            size_t end = i + 1;
            while (end < n && Is(Normalised(formula[end]), ClassWordLetter))
                ++end;
            const uint8_t token = WordToken(formula, i, end);
            if (token == 0) return refuse(TEncodeRefusal::Word);
            emit(token);
            i = end;
        } else if (c >= 'A' && c <= 'Z') {
            return refuse(TEncodeRefusal::Word); // B, I, O or Q at the start of a word
        } else {
            return refuse(TEncodeRefusal::Character); // outside the allowed set
        }
    }
    return opens == closes || refuse(TEncodeRefusal::Parentheses);
}

// ScanSymbol on a zero-based position, for token strings of any length; runLength receives
// the full length of a number's text, even beyond the int range of TScannedSymbol::Length.
TScannedSymbol ScanAt(std::string_view tokens, size_t at, size_t& runLength) {
    TScannedSymbol symbol;
    if (at >= tokens.size()) return symbol;
    symbol.Found = true;
    const auto c = static_cast<uint8_t>(tokens[at]);
    if (!(Is(c, ClassDigit) || c == '.')) {
        symbol.Symbol = c;
        return symbol;
    }
    size_t end = at;
    int points = 0;
    bool wholePartNonZero = false; // a digit other than 0 before the first point
    while (end < tokens.size()) {
        const auto d = static_cast<uint8_t>(tokens[end]);
        if (d == '.') {
            ++points;
        } else if (Is(d, ClassDigit)) {
            if (points == 0 && d != '0') wholePartNonZero = true;
        } else {
            break;
        }
        ++end;
    }
    runLength = end - at;
    symbol.Length =
        runLength > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(runLength);
    symbol.Symbol = '#';
    if (points >= 2) return symbol;
    // Locale-free conversion to extended precision, then rounded to a double as storing it does.
    TExtended value = 0;
    const char* first = tokens.data() + at;
    const char* last = tokens.data() + end;
    const std::from_chars_result result = ExtFromChars(first, last, value);
    if (result.ec == std::errc::result_out_of_range && result.ptr == last) {
        // Beyond the extended range: a whole part that is not zero overflows; otherwise the
        // number is below the smallest extended value and underflows silently to 0.
        if (wholePartNonZero) RaiseFloatFault(TFloatFaultKind::Overflow);
        value = 0;
    } else if (result.ec != std::errc{} || result.ptr != last) {
        return symbol; // not a number (a lone point)
    }
    symbol.Symbol = '$';
    symbol.Value = StoreDouble(value);
    return symbol;
}

// Does an incoming operator or function token move the stack's top entry to the output?
bool Pops(uint8_t incoming, uint8_t top) {
    const bool topIsFunction = IsFunctionToken(top);
    switch (incoming) {
    case '+':
    case '-': return top != '(';
    case '*':
    case '/': return top == '*' || top == '/' || top == '^' || topIsFunction;
    case '^': return top == '^' || topIsFunction;
    case TokUnaryMinus:
        return top == '+' || top == '-' || top == '*' || top == '/' || top == '^' || topIsFunction;
    default: return topIsFunction; // a function
    }
}

bool IsOperatorOrFunction(uint8_t symbol) {
    return symbol == '+' || symbol == '-' || symbol == '*' || symbol == '/' || symbol == '^' ||
           FunctionOfToken(symbol) != nullptr;
}

// The output and the operator stack of one compilation. Every operation returns false when
// an array is full (a program holds at most 255 items, the stack 255 entries).
class TShuntingYard {
  public:
    TRpnProgram Output; // every entry ("%", 0) until written
    int Items = 0;
    int Depth = 0;

    bool Append(uint8_t tag, double value) {
        if (Items >= RpnProgramSize - 1) return false; // room for the end marker
        Output[Items++] = {tag, value};
        return true;
    }

    bool Push(uint8_t tag) {
        if (Depth >= MaxDepth) return false;
        Stack[Depth++] = tag;
        return true;
    }

    bool Empty() const { return Depth == 0; }
    uint8_t Top() const { return Stack[Depth - 1]; }
    bool MoveTop() { return Append(Stack[--Depth], 0); }

    // An operator or a function: moves what its pop set covers, then goes on the stack.
    bool Operator(uint8_t token) {
        while (!Empty() && Pops(token, Top())) {
            if (!MoveTop()) return false;
        }
        return Push(token);
    }

    // ")": moves entries up to the matching "(" and drops it; false also when none is open.
    bool CloseParenthesis() {
        if (!Flush() || Empty()) return false;
        --Depth;
        return true;
    }

    // The end: moves entries until the stack is empty or a "(" is on top.
    bool Flush() {
        while (!Empty() && Top() != '(') {
            if (!MoveTop()) return false;
        }
        return true;
    }

  private:
    static constexpr int MaxDepth = 255;
    uint8_t Stack[MaxDepth] = {};
};

// The compilation proper, on a token string.
std::string_view CompileTokens(std::string_view tokens, TRpnProgram& program,
                               TFormulaParameters parameters = {}) {
    TShuntingYard yard;
    size_t p = 0;
    for (;;) {
        size_t runLength = 0;
        const TScannedSymbol symbol = ScanAt(tokens, p, runLength);
        if (!symbol.Found) break;
        const uint8_t s = symbol.Symbol;
        p += s == '$' ? runLength : 1;
        bool fits = true;
        if (s == '#') return MsgCompileBadNumber;
        if (s == '$') {
            fits = yard.Append('$', symbol.Value);
        } else if (s == 'P') {
            fits = yard.Append('$', PiValue);
        } else if (Is(s, ClassVariable)) {
            fits = yard.Append(s, 0);
        } else if (s >= FirstParameterToken && s - FirstParameterToken < std::ssize(parameters)) {
            // A parameter is its value written in: the code folds it as any other number.
            fits = yard.Append('$', parameters[s - FirstParameterToken].Value);
        } else if (s == '(') {
            fits = yard.Push('(');
        } else if (s == ')') {
            fits = yard.CloseParenthesis();
        } else if (IsOperatorOrFunction(s)) {
            fits = yard.Operator(s);
        } else {
            return MsgCompileBadExpression; // not produced by EncodeFormula
        }
        if (!fits) return MsgCompileBadExpression;
    }
    if (!yard.Flush()) return MsgCompileBadExpression;
    if (!yard.Empty()) {
        program = yard.Output; // a "(" left open: the program is overwritten, and must not be used
        return MsgCompileBadExpression;
    }
    if (yard.Items == 0) return MsgCompileBadExpression; // no item at all: "()", "+"
    program = yard.Output;
    return {};
}

} // namespace

bool IsValueToken(uint8_t token) {
    return Is(token, ClassVariable) || token == 'P' ||
           (token >= FirstParameterToken &&
            token < FirstParameterToken + ParameterTableLimits.MaxParameters);
}

bool IsBinaryOperatorToken(uint8_t token) {
    return Is(token, ClassOperator);
}

std::string EncodeFormula(std::string_view formula) {
    std::string tokens(formula.size(), '\0');
    size_t length = 0;
    if (!EncodeInto(formula, tokens.data(), length)) return std::string(MsgCompileBadExpression);
    tokens.resize(length);
    return tokens;
}

std::string EncodeFormulaTraced(std::string_view formula, TFormulaParameters parameters,
                                TEncodeTrace& trace) {
    trace = {};
    std::string tokens(formula.size(), '\0');
    size_t length = 0;
    EncodeInto(formula, tokens.data(), length, parameters, &trace);
    tokens.resize(length);
    return tokens;
}

TScannedSymbol ScanSymbol(std::string_view tokens, int p) {
    if (p < 1) return {};
    size_t runLength = 0;
    return ScanAt(tokens, static_cast<size_t>(p) - 1, runLength);
}

std::string_view CompileFormula(std::string_view formula, TRpnProgram& program) {
    return CompileFormula(formula, program, {});
}

std::string_view CompileFormula(std::string_view formula, TRpnProgram& program,
                                TFormulaParameters parameters) {
    // The token string is never longer than the text: texts up to LocalCapacity characters
    // are encoded into a local buffer, so ordinary formulas compile without allocating.
    constexpr size_t LocalCapacity = 1024;
    char local[LocalCapacity];
    std::string longText;
    char* buffer = local;
    if (formula.size() > LocalCapacity) {
        longText.resize(formula.size());
        buffer = longText.data();
    }
    size_t length = 0;
    if (!EncodeInto(formula, buffer, length, parameters)) return MsgCompileBadExpression;
    return CompileTokens(std::string_view(buffer, length), program, parameters);
}
