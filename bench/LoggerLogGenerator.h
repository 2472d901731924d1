// Flight logs in the shape that flight loggers write: one 18-field record a
// line (index, date, time with tenths, flags, barometric altitude, speed,
// heading, climb, temperature, fix, latitude, N/S, longitude, E/W,
// satellites, HDOP, GPS altitude, a check text), about 90 bytes each, with no
// blanks and CR LF line ends. Variants add a long text field or blanks around
// every field. The same bytes for the same seed on every platform.
#pragma once

#include "GeneratedLogText.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct TLoggerLogShape {
    bool CrLf = true;                 // CR LF line ends, otherwise LF alone
    std::size_t TextFieldLength = 3;  // length of the last field (the check text)
    bool Blanks = false;              // a space before and a tab after every comma
};

class TLoggerLogGenerator {
public:
    TLoggerLogGenerator(std::uint64_t seed, const TLoggerLogShape& shape);

    std::string Header() const;
    // Appends the next record with its line end.
    void AppendLine(std::string& out);

private:
    TLogRandom Random;
    TLoggerLogShape Shape;
    std::int64_t Index = 0;
    std::int64_t TenthsOfDay = 0;
    std::int64_t LatitudeUnits = 0;  // ten-thousandths of a minute
    std::int64_t LongitudeUnits = 0;
    std::int64_t AltitudeMetres = 0;
};

// Writes a log of about targetBytes (whole lines, at least the header).
// False when the file cannot be written.
bool WriteLoggerLog(const std::filesystem::path& path, std::uint64_t seed, const TLoggerLogShape& shape,
                    std::uint64_t targetBytes);
