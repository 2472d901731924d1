// The expected output document, built independently of the writer from the
// list of template lines: indentation, text, CR LF.
#pragma once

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
