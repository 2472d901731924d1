#include "KmlTrackDocument.h"

#include "Utf8Text.h"
#include "fast/SixDecimalFormat.h"
#include "files/ByteStreams.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Each template line carries its own indentation; the indentation is part of
// the format and deliberately not symmetrical.
constexpr std::string_view KmlHeaderBeforeName = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                 "   <kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                                                 "      <Document>\n"
                                                 "         <name>";

constexpr std::string_view KmlHeaderAfterName = "</name>\n"
                                                "         <description></description>\n"
                                                "         <Style id=\"redLineGreenPoly\">\n"
                                                "            <LineStyle>\n"
                                                "               <color>7f0000ff</color>\n"
                                                "               <width>6</width>\n"
                                                "            </LineStyle>\n"
                                                "            <PolyStyle>\n"
                                                "               <color>7f00ff00</color>\n"
                                                "            </PolyStyle>\n"
                                                "         </Style>\n"
                                                "         <Placemark>\n"
                                                "            <name>Position</name>\n"
                                                "            <description>flight</description>\n"
                                                "            <styleUrl>#redLineGreenPoly</styleUrl>\n"
                                                "            <LineString>\n"
                                                "            <extrude>1</extrude>\n"
                                                "            <tessellate>1</tessellate>\n";

constexpr std::string_view KmlAbsoluteMode = "            <altitudeMode>absolute</altitudeMode>\n";
constexpr std::string_view KmlClampMode = "            <altitudeMode>clampToGround</altitudeMode>\n";
constexpr std::string_view KmlCoordinatesStart = "            <coordinates>\n";

constexpr std::string_view KmlFooter = "            </coordinates>\n"
                                       "         </LineString>\n"
                                       "      </Placemark>\n"
                                       "   </Document>\n"
                                       "</kml>\n";

// XML 1.0 admits no control character but tab, line feed and carriage return.
bool IsForbiddenInXml(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Nor the two noncharacters U+FFFE and U+FFFF (UTF-8 EF BF BE, EF BF BF),
// which well-formed UTF-8 can hold.
bool IsForbiddenNoncharacter(std::string_view sequence) {
    return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

// The description as XML character data in UTF-8: the three markup
// characters as entity references, forbidden characters left out, each
// maximal subpart of ill-formed UTF-8 as U+FFFD (see Utf8Text.h), all else
// as is. Text that is well-formed UTF-8 throughout is thus written as it
// always was.
std::string EscapeCharacterData(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const TUtf8Sequence sequence = NextUtf8Sequence(text.substr(i));
            const std::string_view bytes = text.substr(i, sequence.Length);
            if (!sequence.WellFormed) {
                escaped += Utf8Replacement;
            } else if (!IsForbiddenNoncharacter(bytes)) {
                escaped += bytes;
            }
            i += sequence.Length;
            continue;
        }
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default:
            if (!IsForbiddenInXml(static_cast<unsigned char>(c))) {
                escaped += c;
            }
        }
        ++i;
    }
    return escaped;
}

}  // namespace

void WriteKmlHeader(TOutputStream& stream, std::string_view description, TAltitudeSource altitudeSource) {
    stream.Write(KmlHeaderBeforeName);
    stream.Write(EscapeCharacterData(description));
    stream.Write(KmlHeaderAfterName);
    stream.Write(altitudeSource == asClampToGround ? KmlClampMode : KmlAbsoluteMode);
    stream.Write(KmlCoordinatesStart);
}

std::size_t FormatKmlPoint(char* dest, double longitude, double latitude, std::int32_t altitude) {
    char* p = FormatSixDecimals(dest, longitude);
    *p++ = ',';
    p = FormatSixDecimals(p, latitude);
    *p++ = ',';
    p = FormatWholeNumber(p, altitude);
    *p++ = '\n';
    return static_cast<std::size_t>(p - dest);
}

// The text is the value rounded to a whole number N of millionths. Below
// 2^33 in magnitude N is below 2^33 * 10^6 < 2^53, an integer the double
// holds exactly, and N / 10^6, one correctly rounded division, is the double
// nearest to the text's number. From 2^33 on the value's own spacing is at
// least 2^-19, more than twice the rounding's half millionth, so the value
// itself is the double nearest to its text.
double WrittenCoordinate(double value) {
    constexpr double ExactMillionthsBelow = 8589934592.0;  // 2^33
    if (!(std::fabs(value) < ExactMillionthsBelow)) {
        return value;
    }
    char text[MaxSixDecimalLength];
    const char* const end = FormatSixDecimals(text, value);
    const char* p = text;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t millionths = 0;
    for (; p != end; ++p) {
        if (*p != '.') {
            millionths = millionths * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    const double magnitude = static_cast<double>(millionths) / 1e6;
    return negative ? -magnitude : magnitude;
}

char* FormatGeneralKmlPointLine(char* dest, double longitude, double latitude, std::int32_t altitude) {
    char* const end = dest + FormatKmlPoint(dest, longitude, latitude, altitude);
    end[-1] = '\r';
    end[0] = '\n';
    return end + 1;
}

void WriteKmlFooter(TOutputStream& stream) { stream.Write(KmlFooter); }
