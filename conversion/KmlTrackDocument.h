// The exact text of the output: a KML 2.2 document with one style and one
// placemark whose path carries the whole track. Written as 23 header lines,
// one coordinate line per track point, and 5 footer lines, through a stream
// that turns every line feed into carriage return plus line feed.
#pragma once

#include "ConversionTypes.h"
#include "SixDecimalFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class TOutputStream;

void WriteKmlHeader(TOutputStream& stream, std::string_view description, TAltitudeSource altitudeSource);
void WriteKmlPoint(TOutputStream& stream, double longitude, double latitude, std::int32_t altitude);
void WriteKmlFooter(TOutputStream& stream);

// Formats one coordinate line "lon,lat,alt\n": six decimals, ties to even on
// exact halves, no spaces. Returns the length written; dest needs
// MaxKmlPointLength bytes: two coordinates and the altitude ("-2147483648"),
// each with the comma or line feed after it.
inline constexpr std::size_t MaxKmlPointLength = 2 * (MaxSixDecimalLength + 1) + MaxWholeNumberLength + 1;
std::size_t FormatKmlPoint(char* dest, double longitude, double latitude, std::int32_t altitude);
