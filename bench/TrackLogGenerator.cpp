#include "TrackLogGenerator.h"
#include "GeneratedLogFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Positions are kept in hundred-thousandths of a minute of arc.
constexpr std::int64_t UnitsPerMinute = 100000;
constexpr std::int64_t UnitsPerDegree = 60 * UnitsPerMinute;

// Degrees and minutes as a log writes them: degrees x 100 + minutes, the
// minutes with `decimals` places (cut, not rounded, like a receiver does).
void AppendDegreesMinutes(std::string& out, std::int64_t units, int degreeDigits, int decimals) {
    const std::int64_t degrees = units / UnitsPerDegree;
    const std::int64_t minuteUnits = units % UnitsPerDegree;
    std::int64_t scale = 1;
    for (int i = decimals; i < 5; ++i) {
        scale *= 10;
    }
    std::int64_t minutesScaled = minuteUnits / scale;  // minutes x 10^decimals
    std::int64_t factor = 100;
    for (int i = 0; i < decimals; ++i) {
        factor *= 10;
    }
    AppendFixed(out, degrees * factor + minutesScaled, decimals, degreeDigits + 2);
}

// Puts one blank or tab into a record of plain commas (variant 0: before the
// longitude letter; 1: inside the longitude; 2: inside the latitude; 3: inside
// the GPS altitude) and pads the coordinates with leading zeros until it lies
// at byte `at` of the line, where that is not before its place anyway.
void PlaceLateBlank(std::string (&fields)[18], std::int64_t variant, std::int64_t at) {
    std::string& latitude = fields[10];
    std::string& longitude = fields[12];
    switch (variant) {
    case 0: fields[13].insert(0, " "); break;
    case 1: longitude.insert(longitude.size() - 1, " "); break;
    case 2: latitude.insert(latitude.size() - 1, "\t"); break;
    default: fields[16].insert(1, " "); break;
    }
    std::string line;
    for (const std::string& field : fields) {
        line += field + ",";
    }
    const auto blank = static_cast<std::int64_t>(line.find_first_of(" \t"));
    const auto zeros = static_cast<std::size_t>(std::max<std::int64_t>(at - blank, 0));
    // Zeros go before the blank: into the latitude alone when it holds it.
    const std::size_t intoLatitude = variant == 2 ? zeros : zeros / 2;
    latitude.insert(0, intoLatitude, '0');
    longitude.insert(0, zeros - intoLatitude, '0');
}

// In a record with a blank after each comma, moves field `field` (10 to 13)
// to begin, with its blank, at byte `boundary` (64 or 128) of the line, and
// the blank before field 16 to lie exactly 64 bytes past the field's last
// byte: a scan that mixes up the 64-byte words of its blank map then changes
// the field. Pads the satellite count and the VDOP, fields no reader uses,
// with leading zeros; leaves the record alone when the line would pass 255
// characters.
void AlignFieldAtBoundary(std::string (&fields)[18], std::size_t field, std::size_t boundary) {
    constexpr std::size_t SeparatorSize = 2;  // ", "
    auto begin = [&](std::size_t i) {         // just after the comma before field i
        std::size_t at = 0;
        for (std::size_t k = 0; k < i; ++k) {
            at += fields[k].size() + SeparatorSize;
        }
        return at - 1;
    };
    const std::size_t fieldEnd = boundary + 1 + fields[field].size();  // its blank, then its text
    const std::size_t gpsBlank = fieldEnd - 1 + 64;
    const std::size_t satellitesZeros = boundary - std::min(boundary, begin(field));
    if (begin(field) > boundary || begin(16) + satellitesZeros > gpsBlank) {
        return;
    }
    const std::size_t vdopZeros = gpsBlank - (begin(16) + satellitesZeros);
    std::size_t length = 0;
    for (const std::string& text : fields) {
        length += text.size() + SeparatorSize;
    }
    if (length - SeparatorSize + satellitesZeros + vdopZeros > 255) {
        return;
    }
    fields[3].insert(0, satellitesZeros, '0');
    fields[15].insert(0, vdopZeros, '0');
}

}  // namespace

TTrackLogGenerator::TTrackLogGenerator(std::uint64_t seed, bool feetHeader)
    : Random(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL),
      Feet(feetHeader) {
    StartFlight();
}

// splitmix64: small, fast, and the same sequence everywhere.
std::string TTrackLogGenerator::Header() const {
    const char* const unit = Feet ? "F" : "M";
    return std::string("Time,Date,Fix,Sats,PressAlt") + unit +
           ",Speed,Track,Climb,Temp,Volts,Lat,NS,Lon,EW,HDOP,VDOP,GpsAlt" + unit + ",Check\r\n";
}

void TTrackLogGenerator::StartFlight() {
    // Launch sites anywhere between the polar circles, in every hemisphere;
    // a few close to the equator or the prime meridian.
    South = Random.Between(0, 1) == 1;
    West = Random.Between(0, 1) == 1;
    const bool nearZero = Random.Between(0, 9) == 0;
    LatitudeMicroMinutes = nearZero ? Random.Between(0, 2 * UnitsPerMinute)
                                    : Random.Between(UnitsPerDegree, 66 * UnitsPerDegree);
    LongitudeMicroMinutes = nearZero ? Random.Between(0, 2 * UnitsPerMinute)
                                     : Random.Between(UnitsPerDegree, 179 * UnitsPerDegree);
    HeadingTenths = Random.Between(0, 3599);
    AltitudeMetres = Random.Between(-30, 2500);
    ClimbTenths = 0;
    SecondsOfDay = Random.Between(8 * 3600, 14 * 3600);
    RecordsLeft = Random.Between(500, 20000);
}

void TTrackLogGenerator::AppendRecord(std::string& out) {
    // Move on: a turning, climbing and sinking glider at about 100 km/h.
    HeadingTenths = (HeadingTenths + Random.Between(-60, 60) + 3600) % 3600;
    const std::int64_t step = Random.Between(1000, 2000);  // units per record
    const std::int64_t quarter = HeadingTenths / 900;      // a coarse but plausible direction
    const std::int64_t along = (quarter % 2 == 0) ? step : -step;
    if (quarter < 2) {
        LatitudeMicroMinutes += along;
    } else {
        LongitudeMicroMinutes += along;
    }
    LatitudeMicroMinutes =
        std::min<std::int64_t>(std::max<std::int64_t>(LatitudeMicroMinutes, 0), 90 * UnitsPerDegree - 1);
    LongitudeMicroMinutes =
        std::min<std::int64_t>(std::max<std::int64_t>(LongitudeMicroMinutes, 0), 180 * UnitsPerDegree - 1);
    ClimbTenths = std::min<std::int64_t>(std::max<std::int64_t>(ClimbTenths * 7 / 8 + Random.Between(-8, 8), -50), 50);
    AltitudeMetres = std::min<std::int64_t>(std::max<std::int64_t>(AltitudeMetres + ClimbTenths / 10, -50), 6000);
    SecondsOfDay = (SecondsOfDay + 1) % 86400;

    const std::int64_t kind = Random.Between(0, 999);
    // Records with a single blank late in the line have no other blank;
    // records with a field moved to a 64-byte boundary have one after each comma.
    const bool lateBlank = kind >= 8 && kind <= 13;
    const bool aligned = kind >= 18 && kind <= 23;
    // Separators vary by record: plain commas, a blank after, blanks and tabs around.
    const std::int64_t style = lateBlank ? 0 : aligned ? 6 : Random.Between(0, 9);
    const char* const separator = style < 6 ? "," : style < 9 ? ", " : " ,\t";
    const int decimals = static_cast<int>(3 + LineNumber % 3);
    auto altitudeText = [&](std::int64_t metres) { return Feet ? metres * 32808 / 10000 : metres; };

    std::string fields[18];
    std::string* f = fields;
    const std::int64_t hours = SecondsOfDay / 3600;
    const std::int64_t minutes = SecondsOfDay / 60 % 60;
    AppendFixed(f[0], (hours * 10000 + minutes * 100 + SecondsOfDay % 60) * 100 + Random.Between(0, 9) * 10, 2, 6);
    AppendFixed(f[1], 120626, 0, 6);
    f[2] = kind == 1 ? "V" : "A";
    AppendFixed(f[3], Random.Between(4, 12), 0);
    if (kind == 2) {
        f[4] = "";  // an empty altitude keeps the earlier record's value
    } else {
        if (style == 7) {
            f[4] = " ";
        }
        AppendFixed(f[4], altitudeText(AltitudeMetres), 0);
    }
    AppendFixed(f[5], Random.Between(200, 1400), 1);
    AppendFixed(f[6], HeadingTenths, 1);
    AppendFixed(f[7], ClimbTenths, 1);
    AppendFixed(f[8], Random.Between(-5, 30), 0);
    AppendFixed(f[9], Random.Between(110, 130), 1);
    if (kind == 1) {  // a void fix: zero position
        f[10] = "0000.0000";
        f[12] = "00000.0000";
    } else if (kind == 3) {
        f[10] = "";  // no latitude: no position
        AppendDegreesMinutes(f[12], LongitudeMicroMinutes, 3, decimals);
    } else {
        AppendDegreesMinutes(f[10], LatitudeMicroMinutes, 2, decimals);
        AppendDegreesMinutes(f[12], LongitudeMicroMinutes, 3, decimals);
    }
    f[11] = kind == 4 ? (South ? "s" : "n") : (South ? "S" : "N");
    f[13] = West ? "W" : "E";
    if (style == 8) {
        f[11] += " ";
    }
    AppendFixed(f[14], Random.Between(6, 40), 1);
    AppendFixed(f[15], Random.Between(8, 50), 1);
    AppendFixed(f[16], altitudeText(AltitudeMetres + Random.Between(-15, 15)), 0);
    f[17] = "*";
    AppendFixed(f[17], Random.Between(0, 99), 0, 2);
    if (kind == 5) {  // an over-long line: its tail is read as a line of its own
        f[17].append(240, 'x');
    }
    if (kind == 6 && f[10].size() > 3) {
        f[10].insert(2, "\r");  // a stray carriage return vanishes when read
    }
    if (lateBlank) {
        PlaceLateBlank(fields, kind % 4, 64 * Random.Between(1, 3) + Random.Between(-1, 1));
    }
    if (aligned) {
        AlignFieldAtBoundary(fields, static_cast<std::size_t>(10 + kind % 4),
                             static_cast<std::size_t>(64 * Random.Between(1, 2)));
    }
    if (kind == 14) {
        f[12].insert(2, "\t");  // a tab inside a number is removed like a blank
    }
    if (kind == 15 && f[4].size() > 1) {
        f[4].insert(f[4].size() - 1, "\t");
    }
    if (kind == 16 || kind == 17) {
        // Cut off after field 15 and filled with blanks (or blanks and tabs) to
        // 255 characters: the tail after the last comma is no field.
        std::string line;
        for (std::size_t i = 0; i < 16; ++i) {
            line += fields[i] + separator;
        }
        line.erase(line.size() - std::strlen(separator));
        line += ',';
        while (line.size() < 255) {
            line += kind == 17 && line.size() % 3 == 0 ? '\t' : ' ';
        }
        out += line + "\r\n";
        return;
    }

    const std::size_t fieldCount = kind == 7 ? static_cast<std::size_t>(Random.Between(1, 13)) : 18;  // cut off
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (i > 0) {
            out += separator;
        }
        out += fields[i];
    }
    out += "\r\n";
}

void TTrackLogGenerator::AppendLine(std::string& out) {
    ++LineNumber;
    if (RecordsLeft-- <= 0) {
        StartFlight();
    }
    if (Random.Between(0, 999) == 0) {
        out += "\r\n";  // a blank line
        return;
    }
    AppendRecord(out);
}

bool WriteTrackLog(const std::filesystem::path& path, std::uint64_t seed, bool feetHeader, std::uint64_t targetBytes) {
    TTrackLogGenerator generator(seed, feetHeader);
    return WriteGeneratedLog(path, generator, targetBytes);
}
