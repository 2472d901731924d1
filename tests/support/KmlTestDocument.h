// The expected output document, built independently of the writer from the
// list of template lines: indentation, text, CR LF.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// name: the bytes between <name> and </name>; mode: "absolute" or
// "clampToGround"; coordinates: the coordinate lines with their CR LF.
inline std::string ExpectedKmlDocument(std::string_view name, std::string_view mode, std::string_view coordinates) {
    const std::string nameLine = "<name>" + std::string(name) + "</name>";
    const std::string modeLine = "<altitudeMode>" + std::string(mode) + "</altitudeMode>";
    const std::vector<std::pair<int, std::string>> header = {
        {0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {3, "<kml xmlns=\"http://www.opengis.net/kml/2.2\">"},
        {6, "<Document>"},
        {9, nameLine},
        {9, "<description></description>"},
        {9, "<Style id=\"redLineGreenPoly\">"},
        {12, "<LineStyle>"},
        {15, "<color>7f0000ff</color>"},
        {15, "<width>6</width>"},
        {12, "</LineStyle>"},
        {12, "<PolyStyle>"},
        {15, "<color>7f00ff00</color>"},
        {12, "</PolyStyle>"},
        {9, "</Style>"},
        {9, "<Placemark>"},
        {12, "<name>Position</name>"},
        {12, "<description>flight</description>"},
        {12, "<styleUrl>#redLineGreenPoly</styleUrl>"},
        {12, "<LineString>"},
        {12, "<extrude>1</extrude>"},
        {12, "<tessellate>1</tessellate>"},
        {12, modeLine},
        {12, "<coordinates>"},
    };
    const std::vector<std::pair<int, std::string>> footer = {
        {12, "</coordinates>"}, {9, "</LineString>"}, {6, "</Placemark>"}, {3, "</Document>"}, {0, "</kml>"},
    };
    std::string document;
    for (const auto& [indent, text] : header) {
        document += std::string(static_cast<std::size_t>(indent), ' ') + text + "\r\n";
    }
    document += coordinates;
    for (const auto& [indent, text] : footer) {
        document += std::string(static_cast<std::size_t>(indent), ' ') + text + "\r\n";
    }
    return document;
}

namespace KmlTestDocumentDetail {

inline bool TakeDigits(std::string_view& text, std::size_t exactly = 0) {
    std::size_t count = 0;
    while (count < text.size() && text[count] >= '0' && text[count] <= '9') {
        ++count;
    }
    text.remove_prefix(count);
    return exactly ? count == exactly : count > 0;
}

inline void TakeMinus(std::string_view& text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
}

}  // namespace KmlTestDocumentDetail

// True for -?\d+\.\d{6},-?\d+\.\d{6},-?\d+ followed by CR LF, and nothing else.
inline bool IsCoordinateLine(std::string_view line) {
    using namespace KmlTestDocumentDetail;
    for (int i = 0; i < 2; ++i) {
        TakeMinus(line);
        if (!TakeDigits(line) || line.empty() || line.front() != '.') {
            return false;
        }
        line.remove_prefix(1);
        if (!TakeDigits(line, 6) || line.empty() || line.front() != ',') {
            return false;
        }
        line.remove_prefix(1);
    }
    TakeMinus(line);
    return TakeDigits(line) && line == "\r\n";
}

// What is wrong with a document that should be the fixed header (with this
// name and mode), coordinate lines, and the fixed footer; empty when nothing
// is. points, when given, receives the number of coordinate lines.
inline std::string KmlDocumentProblem(std::string_view document, std::string_view name, std::string_view mode,
                                      std::size_t* points = nullptr) {
    const std::string empty = ExpectedKmlDocument(name, mode, "");
    const std::string_view marker = "<coordinates>\r\n";
    const std::size_t headerSize = empty.find(marker) + marker.size();
    const std::size_t footerSize = empty.size() - headerSize;
    if (document.size() < empty.size()) {
        return "shorter than header and footer";
    }
    if (document.substr(0, headerSize) != std::string_view(empty).substr(0, headerSize)) {
        return "not the header";
    }
    if (document.substr(document.size() - footerSize) != std::string_view(empty).substr(headerSize)) {
        return "not the footer";
    }
    std::string_view lines = document.substr(headerSize, document.size() - headerSize - footerSize);
    std::size_t count = 0;
    while (!lines.empty()) {
        const std::size_t end = lines.find("\r\n");
        if (end == std::string_view::npos || !IsCoordinateLine(lines.substr(0, end + 2))) {
            return "not a coordinate line: " + std::string(lines.substr(0, std::min<std::size_t>(lines.size(), 80)));
        }
        lines.remove_prefix(end + 2);
        ++count;
    }
    if (points) {
        *points = count;
    }
    return "";
}
