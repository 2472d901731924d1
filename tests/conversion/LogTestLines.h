// Log lines for the conversion tests: a header naming the two altitude
// columns, and a 17-field record with the fields the run reads in place.
#pragma once

#include <string>

// A header whose field 4 and field 16 name the two altitude columns, with
// further columns after them when asked.
inline std::string Header(const std::string& barometerColumn = "PressAltM", const std::string& gpsColumn = "GpsAltM",
                          const std::string& moreColumns = "") {
    return "Date,Time,Fix,Sats," + barometerColumn + ",V,W,X,Y,Z,Lat,NS,Lon,EW,Speed,Track," + gpsColumn +
           (moreColumns.empty() ? "" : "," + moreColumns) + "\n";
}

// A record of 17 fields with the fields the run reads in their places.
inline std::string Record(const std::string& barometer, const std::string& latitude, const std::string& northSouth,
                          const std::string& longitude, const std::string& eastWest, const std::string& gps) {
    return "20260612,101500,A,7," + barometer + ",1,2,3,4,5," + latitude + "," + northSouth + "," + longitude + "," +
           eastWest + ",12.5,270," + gps + "\n";
}
