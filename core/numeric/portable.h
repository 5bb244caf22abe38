// What the standard libraries of some toolchains lack, bridged once: emscripten's libc++ has
// no std::bit_cast and no floating-point std::to_chars.
#pragma once

#include <charconv>
#include <cstdio>

// The object representation of from as a To, as std::bit_cast gives it.
template <typename To, typename From> constexpr To BitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

// value in fixed notation with exactly `decimals` decimals, exact and rounded to nearest (ties
// to even), with a point whatever the locale: std::to_chars's fixed format with a precision.
inline std::to_chars_result FixedToChars(char* first, char* last, double value, int decimals) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#else
    // Where the library has no floating-point to_chars its printf is locale-free (the C locale
    // is the only one) and exact.
    const int length =
        std::snprintf(first, static_cast<size_t>(last - first), "%.*f", decimals, value);
    if (length < 0 || length >= last - first) return {last, std::errc::value_too_large};
    return {first + length, std::errc{}};
#endif
}
