#include "ReferenceConversion.h"

#include "ReferenceFields.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A whole number as atol reads it, in 32 bits that wrap: white space, one
// optional sign, then digits up to the first other character; none give 0.
std::int32_t AtolValue(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint32_t value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        value = value * 10u + static_cast<std::uint32_t>(text[at] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// A real number as scanf's %lf reads it from the start of the text, or none:
// white space, an optional sign, digits with at most one '.' (one digit at
// least) and an optional exponent, or after a sign the words INF and NAN.
// The text of the number found is handed to strtod, which can then see no
// other form (no hexadecimal, no lower-case words).
std::optional<double> ScanfValue(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    const std::size_t begin = at;
    const bool signed_ = at < text.size() && (text[at] == '+' || text[at] == '-');
    if (signed_) {
        ++at;
    }
    if (signed_ && (text.compare(at, 3, "INF") == 0 || text.compare(at, 3, "NAN") == 0)) {
        const double magnitude = text[at] == 'I' ? HUGE_VAL : NAN;
        return text[begin] == '-' ? -magnitude : magnitude;
    }
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && IsDigit(text[at]); ++at) {
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent])) {
            for (at = exponent; at < text.size() && IsDigit(text[at]); ++at) {
            }
        }
    }
    return std::strtod(text.substr(begin, at - begin).c_str(), nullptr);
}

// Whole degrees: x / 100 cut toward zero to a signed 32-bit number; then the
// minutes times 1/60, rounded before the sum. A value whose hundreds do not
// fit 32 bits (infinities and NaN among them) has no degrees: NaN, which no
// threshold passes.
double DegreesOf(double x) {
    const double hundreds = x * 0.01;
    if (!(hundreds > -2147483649.0 && hundreds < 2147483648.0)) {
        return NAN;
    }
    const auto degrees = static_cast<std::int32_t>(hundreds);
    const double minutes = x - 100.0 * static_cast<double>(degrees);
    const double fraction = minutes * (1.0 / 60.0);
    return static_cast<double>(degrees) + fraction;
}

// Feet to metres: feet / 3.2808 + 1/2 cut toward zero, which is feet x 1250
// / 4101 + 1/2 cut toward zero, here in exact integer arithmetic (C++
// integer division cuts toward zero).
std::int32_t MetresOf(std::int32_t feet) {
    return static_cast<std::int32_t>((std::int64_t{feet} * 2500 + 4101) / 8202);
}

std::int32_t WrappingSum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::string WithoutBlanks(const std::string& line) {
    std::string stripped;
    for (const char c : line) {
        if (c != ' ' && c != '\t') {
            stripped += c;
        }
    }
    return stripped;
}

}  // namespace

std::vector<std::string> ReferenceLines(std::string bytes) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    std::string line;
    for (const char c : bytes) {
        if (c == '\r') {
            continue;
        }
        line += c;
        if (c == '\n' || line.size() == 255) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string ReferenceCoordinates(const std::vector<std::string>& logs, const TConversionSettings& settings) {
    const bool gps = settings.AltitudeSource == asGps;
    // The state of a run, kept across records and files. Before a record
    // has given the altitude drawn there is none: the rules leave such a
    // record open too, and the program skips it.
    char unitLetter = 'm';
    std::optional<std::int32_t> barometer;
    std::optional<std::int32_t> gpsAltitude;
    std::string coordinates;
    for (const std::string& log : logs) {
        const std::vector<std::string> lines = ReferenceLines(log);
        if (lines.empty()) {
            continue;
        }
        // The header keeps its blanks, and its last field its line feed.
        const std::vector<std::string> header = ReferenceFields(lines[0]);
        const std::size_t unitField = gps ? 16 : 4;
        unitLetter = unitField < header.size() && !header[unitField].empty() ? header[unitField].back() : 'm';
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = ReferenceFields(WithoutBlanks(lines[i]));
            // A record has fields 0 to 13 for its letters, and 0 to 16 past them.
            if (f.size() < 14 || f[11].empty() || (f[11][0] != 'N' && f[11][0] != 'S') || f[13].empty() ||
                (f[13][0] != 'E' && f[13][0] != 'W') || f.size() < 17) {
                continue;
            }
            if (!f[4].empty()) {
                barometer = AtolValue(f[4]);
            }
            if (!f[16].empty()) {
                gpsAltitude = AtolValue(f[16]);
            }
            // A field that holds no number would leave the value of an
            // earlier record, already converted, to be converted again: the
            // rules leave that record open, and the program skips it.
            const std::optional<double> latitudeRead = ScanfValue(f[10]);
            const std::optional<double> longitudeRead = ScanfValue(f[12]);
            if (!latitudeRead || !longitudeRead) {
                continue;
            }
            double latitude = DegreesOf(*latitudeRead);
            double longitude = DegreesOf(*longitudeRead);
            if (!(latitude > 0.0001 && longitude > 0.0001)) {
                continue;
            }
            if (f[11][0] == 'S') {
                latitude = -latitude;
            }
            if (f[13][0] == 'W') {
                longitude = -longitude;
            }
            const std::optional<std::int32_t> drawn = gps ? gpsAltitude : barometer;
            if (!drawn) {
                continue;
            }
            std::int32_t altitude = *drawn;
            if (settings.ForceFeet || unitLetter == 'F') {
                altitude = MetresOf(altitude);
            }
            altitude = WrappingSum(altitude, settings.ZOffset);
            char text[700];
            std::snprintf(text, sizeof text, "%.6f,%.6f,%d\r\n", longitude, latitude, static_cast<int>(altitude));
            coordinates += text;
        }
    }
    return coordinates;
}
