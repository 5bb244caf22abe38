// Small checks of the texts in scene files and share links: UTF-8 and hexadecimal digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 character at the start of text (shortest form, no
// surrogates, at most U+10FFFF); 0 when there is none.
size_t Utf8Length(std::string_view text);

// Whether the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The value of a hexadecimal digit (either case); -1 for another character.
int HexDigitValue(char c);

// The text as a message may show it on one line: each control character and each byte that is
// not part of well-formed UTF-8 written as \xHH, every other character as it is.
std::string PrintableText(std::string_view text);
