#include "LogLineFields.h"

#include "fast/StandardFallbacks.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

// White space as the C library's isspace sees it in the "C" locale.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipWhiteSpace(const char* text) {
    while (IsWhiteSpace(*text)) {
        ++text;
    }
    return text;
}

constexpr std::uint64_t MaxExactSignificand = std::uint64_t{1} << 53;
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The field's text, or nullptr when the slot is vacant or empty.
const char* FieldText(const TLineFields& fields, std::size_t index) {
    if (index >= fields.Count || index >= MaxLineFields) {
        return nullptr;
    }
    const char* text = fields.Field[index];
    return text && *text ? text : nullptr;
}

// The power of ten of a decimal number's leading non-zero digit, which tells
// overflow from underflow when the exact value is out of the double range.
// digits..digitsEnd holds the digits and at most one '.'; exponent is the
// explicit exponent, saturated.
long long DecimalMagnitude(const char* digits, const char* digitsEnd, long long exponent) {
    const auto* point =
        static_cast<const char*>(std::memchr(digits, '.', static_cast<std::size_t>(digitsEnd - digits)));
    if (!point) {
        point = digitsEnd;
    }
    for (const char* p = digits; p != digitsEnd; ++p) {
        if (*p >= '1' && *p <= '9') {
            return (p < point ? point - p - 1 : -(p - point)) + exponent;
        }
    }
    return -1;  // zero is never out of range
}

}  // namespace

void StripBlanks(char* line) {
    char* out = line;
    for (const char* in = line; *in; ++in) {
        if (*in != ' ' && *in != '\t') {
            *out++ = *in;
        }
    }
    *out = '\0';
}

std::size_t SplitFields(char* line, TLineFields& fields) {
    fields = TLineFields{};
    char* position = line;
    for (;;) {
        while (*position == ' ') {
            ++position;
        }
        if (*position == '\0') {
            return fields.Count;
        }
        fields.Field[fields.Count++] = position;
        while (*position != ',' && *position != '\0') {
            ++position;
        }
        if (*position == '\0') {
            return fields.Count;
        }
        *position++ = '\0';
        if (fields.Count == MaxLineFields) {
            return fields.Count;
        }
    }
}

std::int32_t ParseWholeNumber(const char* text) {
    const char* p = SkipWhiteSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic wraps modulo 2^32 by definition; the conversion back
    // to a signed value is modular as well.
    std::uint32_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10U + static_cast<std::uint32_t>(*p - '0');
    }
    if (negative) {
        value = 0U - value;
    }
    return static_cast<std::int32_t>(value);
}

bool ParseRealNumber(const char* text, double& value) {
    const char* p = SkipWhiteSpace(text);
    bool negative = false;
    const bool signedNumber = *p == '+' || *p == '-';
    if (signedNumber) {
        negative = *p == '-';
        ++p;
        if (std::strncmp(p, "INF", 3) == 0) {
            value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            return true;
        }
        if (std::strncmp(p, "NAN", 3) == 0) {
            value = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
            return true;
        }
    }

    // Digits with at most one point, at least one digit in all. The digits are
    // also gathered as a whole number, which is exact while there are at most 19.
    const char* digits = p;
    std::size_t digitCount = 0;
    std::size_t fractionDigits = 0;
    std::uint64_t significand = 0;
    for (; IsDigit(*p); ++p) {
        significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
        ++digitCount;
    }
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p) {
            significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
            ++digitCount;
            ++fractionDigits;
        }
    }
    if (digitCount == 0) {
        return false;
    }
    const char* digitsEnd = p;

    // An exponent counts only when digits follow its letter and sign.
    long long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negativeExponent = false;
        if (*q == '+' || *q == '-') {
            negativeExponent = *q == '-';
            ++q;
        }
        if (IsDigit(*q)) {
            for (; IsDigit(*q); ++q) {
                if (exponent < 1000000000LL) {
                    exponent = exponent * 10 + (*q - '0');
                }
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            p = q;
        }
    }

    // Without an exponent, a significand of at most 2^53 and at most 22 decimals
    // are both exact doubles (10^22 = 2^22 x 5^22 with 5^22 < 2^53), and one
    // correctly rounded division gives the correctly rounded value itself.
    if (p == digitsEnd && digitCount <= 19 && significand <= MaxExactSignificand &&
        fractionDigits < std::size(ExactPowersOfTen)) {
        const double magnitude = static_cast<double>(significand) / ExactPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return true;
    }

    double magnitude = 0.0;
    const auto result = StandardFallbacks::ReadDouble(digits, p, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        magnitude = DecimalMagnitude(digits, digitsEnd, exponent) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc{} || result.ptr != p) {
        return false;  // cannot happen for text that matched the grammar above
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ReadIntegerField(const TLineFields& fields, std::size_t index, std::int32_t& value) {
    const char* text = FieldText(fields, index);
    if (!text) {
        return false;
    }
    value = ParseWholeNumber(text);
    return true;
}

bool ReadRealField(const TLineFields& fields, std::size_t index, double& value) {
    const char* text = FieldText(fields, index);
    if (!text) {
        return false;
    }
    ParseRealNumber(text, value);
    return true;
}
