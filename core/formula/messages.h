// Every message text of the formula language, spelled exactly as the program shows it (UTF-8).
#pragma once

#include <string_view>

// The compiler's messages, without diacritics.
constexpr std::string_view MsgCompileBadExpression = "Chybny vyraz";
constexpr std::string_view MsgCompileBadNumber = "Chybne cislo";

// The evaluator's messages, with diacritics.
constexpr std::string_view MsgBadExpression = "Chybný výraz";
constexpr std::string_view MsgDivisionByZero = "Dělení nulou";
constexpr std::string_view MsgBadPowerBase = "Nepřípustný základ reálné mocniny";
constexpr std::string_view MsgBadLogArgument = "Nepřípustný argument logaritmu";
constexpr std::string_view MsgUndefinedTangent = "Nedefinovaný tangens";
constexpr std::string_view MsgNegativeSqrtArgument = "Záporný argument odmocniny";
constexpr std::string_view MsgBadArcsinArgument = "Nepřípustný argument arcsin";
constexpr std::string_view MsgBadArccosArgument = "Nepřípustný argument arccos";
constexpr std::string_view MsgBadFactorialArgument = "Nepřípustný argument faktoriálu";
