/*
 * Builds a synthetic flight log from a seed and streams it to a file. The constructor draws a
 * starting time, position and altitude; each AppendLine call then moves that state on a little and
 * appends one record, so records depend on those before them. WriteLoggerLog hands the generator
 * to WriteGeneratedLog, which takes the header first and then lines until the target size is
 * reached. All variation comes from one random sequence, so adding, removing or reordering a draw
 * changes every later byte for a given seed.
 */
#include "LoggerLogGenerator.h"
#include "GeneratedLogFile.h"

namespace {

constexpr std::int64_t UnitsPerMinute = 10000;
constexpr std::int64_t UnitsPerDegree = 60 * UnitsPerMinute;

// Degrees x 100 + minutes with four decimals, as DDMM.mmmm / DDDMM.mmmm.
void AppendDegreesMinutes(std::string& out, std::int64_t units, int degreeDigits) {
    const std::int64_t degrees = units / UnitsPerDegree;
    // 47 degrees 30.5 minutes is 28505000 units; this gives 47305000, written with four decimals
    // as 4730.5000.
    AppendFixed(out, degrees * 100 * UnitsPerMinute + units % UnitsPerDegree, 4, degreeDigits + 2);
}

}  // namespace

TLoggerLogGenerator::TLoggerLogGenerator(std::uint64_t seed, const TLoggerLogShape& shape)
    : Random(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL),
      Shape(shape) {
    TenthsOfDay = Random.Between(8 * 36000, 12 * 36000);
    LatitudeUnits = Random.Between(10 * UnitsPerDegree, 60 * UnitsPerDegree);
    LongitudeUnits = Random.Between(1 * UnitsPerDegree, 170 * UnitsPerDegree);
    AltitudeMetres = Random.Between(200, 1500);
}

// splitmix64: small, fast, and the same sequence everywhere.
std::string TLoggerLogGenerator::Header() const {
    return std::string("Index,Date,Time,Flags,BaroAltM,Speed,Heading,Climb,Temp,Fix,Lat,NS,Lon,EW,Sats,HDOP,GpsAltM,"
                       "Check") +
           (Shape.CrLf ? "\r\n" : "\n");
}

void TLoggerLogGenerator::AppendLine(std::string& out) {
    ++Index;
    // Two tenths a record, so five records a second; past midnight the time wraps while the date
    // stays.
    TenthsOfDay = (TenthsOfDay + 2) % 864000;
    LatitudeUnits += Random.Between(-400, 400);
    LongitudeUnits += Random.Between(-400, 400);
    AltitudeMetres += Random.Between(-3, 3);
    const char* const separator = Shape.Blanks ? " ,\t" : ",";
    auto next = [&] { out += separator; };

    AppendFixed(out, Index, 0, 1);
    next();
    out += "151226";
    next();
    const std::int64_t seconds = TenthsOfDay / 10;
    // Packs HHMMSS and the tenth into one integer: 288002 tenths becomes 800002, written as
    // 080000.2.
    AppendFixed(out, ((seconds / 3600) * 10000 + seconds / 60 % 60 * 100 + seconds % 60) * 10 + TenthsOfDay % 10, 1, 6);
    next();
    out += Random.Between(0, 99) == 0 ? "V" : "A";
    next();
    AppendFixed(out, AltitudeMetres, 0, 1);
    next();
    AppendFixed(out, Random.Between(0, 1500), 1, 1);
    next();
    AppendFixed(out, Random.Between(0, 359), 0, 1);
    next();
    AppendFixed(out, Random.Between(-50, 50), 1, 1);
    next();
    AppendFixed(out, Random.Between(-100, 300), 1, 1);
    next();
    AppendFixed(out, Random.Between(1, 3), 0, 1);
    next();
    AppendDegreesMinutes(out, LatitudeUnits, 2);
    next();
    out += 'N';
    next();
    AppendDegreesMinutes(out, LongitudeUnits, 3);
    next();
    out += 'E';
    next();
    AppendFixed(out, Random.Between(4, 12), 0, 2);
    next();
    AppendFixed(out, Random.Between(5, 40), 1, 1);
    next();
    AppendFixed(out, AltitudeMetres + Random.Between(-20, 20), 0, 1);
    next();
    out += '*';
    // Starts at 1 because the asterisk counts towards the length; the digits are random, not a
    // checksum.
    for (std::size_t i = 1; i < Shape.TextFieldLength; ++i) {
        out += "0123456789ABCDEF"[Random.Next() % 16];
    }
    out += Shape.CrLf ? "\r\n" : "\n";
}

bool WriteLoggerLog(const std::filesystem::path& path, std::uint64_t seed, const TLoggerLogShape& shape,
                    std::uint64_t targetBytes) {
    TLoggerLogGenerator generator(seed, shape);
    return WriteGeneratedLog(path, generator, targetBytes);
}
