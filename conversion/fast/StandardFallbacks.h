// The few standard library calls the conversion needs that older libraries
// lack (the one Emscripten ships for the web page has no std::bit_cast and no
// floating-point std::to_chars or std::from_chars). Where the library has a
// call, the name below is that call; elsewhere it is a stand-in over the C
// library's strtod and snprintf, which are correctly rounded there too, so
// every build reads and writes the same bits. The stand-ins are built
// everywhere, so that the tests hold them to the library's calls.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

// libstdc++ has had both floating-point calls since GCC 11 without announcing
// them by __cpp_lib_to_chars (that waits for every type to be done); so has
// Microsoft's library.
#if defined(__cpp_lib_to_chars) || defined(__GLIBCXX__) || defined(_MSVC_STL_VERSION)
#define ALTROVA_FLOATING_CHARCONV 1
#endif

namespace StandardFallbacks {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}
#endif

// The length of the decimal text at first as the general format reads it (0
// when there is none): an optional minus sign, digits with at most one point
// and at least one digit, an optional exponent. strtod would also take
// hexadecimal and leading blanks, which the general format refuses, so only
// this much of the text goes to it.
inline std::size_t GeneralDecimalLength(const char* first, const char* last, bool& nonZeroDigit) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    std::size_t digits = 0;
    nonZeroDigit = false;
    for (; p != last && *p >= '0' && *p <= '9'; ++p, ++digits) {
        nonZeroDigit |= *p != '0';
    }
    if (p != last && *p == '.') {
        for (++p; p != last && *p >= '0' && *p <= '9'; ++p, ++digits) {
            nonZeroDigit |= *p != '0';
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9') {
                ++q;
            }
            p = q;
        }
    }
    return static_cast<std::size_t>(p - first);
}

// The length of the word at first when it starts with the given one, in any
// case; 0 otherwise.
inline std::size_t WordLength(const char* first, const char* last, const char* word) {
    std::size_t length = 0;
    for (; word[length] != '\0'; ++length) {
        if (first + length == last || (first[length] | 0x20) != word[length]) {
            return 0;
        }
    }
    return length;
}

// The length of an infinity or NaN as the general format reads it after the
// sign: "inf", "infinity", "nan", or "nan(" letters, digits and underscores
// ")"; 0 when there is none.
inline std::size_t SpecialValueLength(const char* first, const char* last, bool& isNan) {
    isNan = false;
    if (const std::size_t length = WordLength(first, last, "infinity")) {
        return length;
    }
    if (const std::size_t length = WordLength(first, last, "inf")) {
        return length;
    }
    const std::size_t length = WordLength(first, last, "nan");
    if (length == 0) {
        return 0;
    }
    isNan = true;
    const char* p = first + length;
    if (p != last && *p == '(') {
        const char* q = p + 1;
        while (q != last && (((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || (*q >= '0' && *q <= '9') || *q == '_')) {
            ++q;
        }
        if (q != last && *q == ')') {
            p = q + 1;
        }
    }
    return static_cast<std::size_t>(p - first);
}

// std::from_chars in the general format by strtod: a value that overflows to
// infinity, or underflows to zero from digits that are not all zero, is out
// of range and leaves value unchanged.
inline std::from_chars_result ReadDoubleByStrtod(const char* first, const char* last, double& value) {
    const bool negative = first != last && *first == '-';
    bool isNan = false;
    if (const std::size_t length = SpecialValueLength(first + negative, last, isNan)) {
        const double magnitude = isNan ? std::numeric_limits<double>::quiet_NaN()
                                       : std::numeric_limits<double>::infinity();
        value = negative ? -magnitude : magnitude;
        return {first + negative + length, std::errc{}};
    }
    bool nonZeroDigit = false;
    const std::size_t length = GeneralDecimalLength(first, last, nonZeroDigit);
    if (length == 0) {
        return {first, std::errc::invalid_argument};
    }
    const std::string text(first, length);
    const double read = std::strtod(text.c_str(), nullptr);
    if (std::isinf(read) || (read == 0 && nonZeroDigit)) {
        return {first + length, std::errc::result_out_of_range};
    }
    value = read;
    return {first + length, std::errc{}};
}

// std::to_chars in the fixed format by snprintf's %.*f, for precisions up to
// MaxFixedPrecision: value_too_large with the range's end when the text does
// not fit.
inline constexpr int MaxFixedPrecision = 40;

inline std::to_chars_result WriteFixedByPrintf(char* first, char* last, double value, int precision) {
    // A sign, the 309 whole digits of the largest double, the point, the
    // decimals and the NUL.
    char text[1 + 309 + 1 + MaxFixedPrecision + 1];
    const int length = precision < 0 || precision > MaxFixedPrecision
                           ? -1
                           : std::snprintf(text, sizeof text, "%.*f", precision, value);
    if (length < 0 || length > last - first) {
        return {last, std::errc::value_too_large};
    }
    std::copy_n(text, length, first);
    return {first + length, std::errc{}};
}

// std::from_chars for a double in the general format.
inline std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
#if defined(ALTROVA_FLOATING_CHARCONV)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    return ReadDoubleByStrtod(first, last, value);
#endif
}

// std::to_chars for a double in the fixed format with the given precision.
inline std::to_chars_result WriteFixed(char* first, char* last, double value, int precision) {
#if defined(ALTROVA_FLOATING_CHARCONV)
    return std::to_chars(first, last, value, std::chars_format::fixed, precision);
#else
    return WriteFixedByPrintf(first, last, value, precision);
#endif
}

}  // namespace StandardFallbacks
