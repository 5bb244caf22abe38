// Share links: a scene's texts in a page's URL fragment, "alpha=60&fz=r*s": the texts that
// differ from the defaults, as name=value pairs with the scene files' names, percent-encoded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/drawing/inputs.h"

// The longest fragment a link may carry.
constexpr size_t MaxShareFragmentBytes = 16 * 1024;

// The fragment (without its "#") that gives these texts: the texts that differ from the
// defaults, in the inputs' order, each byte outside letters, digits and - . _ ~ ! $ ' ( ) * +
// , ; : @ / ? written as %XX.
std::string ShareFragment(const TPanelTexts& texts);

// The texts a fragment (without its "#") gives, the defaults where it names no input; nothing,
// with a one-line reason in error, for a fragment longer than MaxShareFragmentBytes, a broken
// percent-encoding, a pair without "=", a name that is no input's or is given twice, or a value
// that is not UTF-8 text or holds a control character.
std::optional<TPanelTexts> ReadShareFragment(std::string_view fragment, std::string& error);
