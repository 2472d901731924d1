// The exact text of the output: a KML 2.2 document with one style and one
// placemark whose path carries the whole track. Written as 23 header lines,
// one coordinate line per track point, and 5 footer lines, through a stream
// that turns every line feed into carriage return plus line feed.
#pragma once

#include "ConversionTypes.h"
#include "fast/ByteWords.h"
#include "fast/SixDecimalFormat.h"
#include "files/ByteStreams.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// One point of the track, as its coordinate line gives it.
struct TTrackPoint {
    double Longitude;
    double Latitude;
    std::int32_t Altitude;  // whole metres
};

// The description may hold any bytes: it is written as UTF-8 character data
// that every XML parser takes (markup characters escaped, characters XML
// forbids left out, ill-formed UTF-8 replaced by U+FFFD).
void WriteKmlHeader(TOutputStream& stream, std::string_view description, TAltitudeSource altitudeSource);
void WriteKmlFooter(TOutputStream& stream);

// Formats one coordinate line "lon,lat,alt\n": six decimals, ties to even on
// exact halves, no spaces. Returns the length written; dest needs
// MaxKmlPointLength bytes: two coordinates and the altitude ("-2147483648"),
// each with the comma or line feed after it. The general form, for any
// point, through FormatSixDecimals and FormatWholeNumber.
inline constexpr std::size_t MaxKmlPointLength = 2 * (MaxSixDecimalLength + 1) + MaxWholeNumberLength + 1;
std::size_t FormatKmlPoint(char* dest, double longitude, double latitude, std::int32_t altitude);

// The number a coordinate's text in the document stands for, as the double
// nearest to it: what a reader of the document gets back for the value.
double WrittenCoordinate(double value);

// The same line as the file holds it, its line feed as CR LF; returns the
// end. dest needs MaxKmlPointLineLength bytes, any of which may be
// overwritten. Usual points are made by the inline fast forms, and the
// points they give up on by FormatGeneralKmlPointLine, from the start of
// the line again.
inline constexpr std::size_t MaxKmlPointLineLength = MaxKmlPointLength + 1;
char* FormatGeneralKmlPointLine(char* dest, double longitude, double latitude, std::int32_t altitude);

[[gnu::always_inline]] inline char* FormatKmlPointLine(char* dest, double longitude, double latitude,
                                                       std::int32_t altitude) {
    if (char* const coordinatesEnd = FormatUsualCoordinatePair(dest, longitude, latitude)) {
        if (char* const end = FormatUsualWholeNumber(coordinatesEnd, altitude)) {
            ByteWords::StoreHalf(end, '\r' | '\n' << 8);
            return end + 2;
        }
    }
    return FormatGeneralKmlPointLine(dest, longitude, latitude, altitude);
}

// One point's line, formatted straight into the stream's buffer: inline, so
// that the record loop writes a usual point without a call.
[[gnu::always_inline]] inline void WriteKmlPoint(TOutputStream& stream, double longitude, double latitude,
                                                 std::int32_t altitude) {
    if (char* const line = stream.Reserve(MaxKmlPointLineLength)) {
        stream.Wrote(static_cast<std::size_t>(FormatKmlPointLine(line, longitude, latitude, altitude) - line));
    }
}
