// The splitting rule written out plainly on a std::string, as the reference
// that the in-place operations are checked against: fields at commas, at most
// MaxLineFields; leading spaces skipped; a comma at the very end opens no
// field; a text of spaces only has none.
#pragma once

#include "LogLineFields.h"

#include <string>
#include <vector>

inline std::vector<std::string> ReferenceFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t position = 0;
    while (fields.size() < MaxLineFields) {
        while (position < line.size() && line[position] == ' ') {
            ++position;
        }
        if (position == line.size()) {
            break;
        }
        const std::size_t comma = line.find(',', position);
        fields.push_back(line.substr(position, comma == std::string::npos ? std::string::npos : comma - position));
        if (comma == std::string::npos) {
            break;
        }
        position = comma + 1;
    }
    return fields;
}
