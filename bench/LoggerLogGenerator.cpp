#include "LoggerLogGenerator.h"
#include "GeneratedLogFile.h"

namespace {

constexpr std::int64_t UnitsPerMinute = 10000;
constexpr std::int64_t UnitsPerDegree = 60 * UnitsPerMinute;

// Appends value with at least minDigits digits, a point before the last
// `decimals` of them; plain integer arithmetic, so the bytes never depend on
// a locale or a formatter.
void AppendFixed(std::string& out, std::int64_t value, int decimals, int minDigits) {
    char digits[32];
    int count = 0;
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    while (count < decimals + minDigits || magnitude != 0) {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (negative) {
        out += '-';
    }
    for (int i = count - 1; i >= 0; --i) {
        out += digits[i];
        if (i == decimals && decimals > 0) {
            out += '.';
        }
    }
}

// Degrees x 100 + minutes with four decimals, as DDMM.mmmm / DDDMM.mmmm.
void AppendDegreesMinutes(std::string& out, std::int64_t units, int degreeDigits) {
    const std::int64_t degrees = units / UnitsPerDegree;
    AppendFixed(out, degrees * 100 * UnitsPerMinute + units % UnitsPerDegree, 4, degreeDigits + 2);
}

}  // namespace

TLoggerLogGenerator::TLoggerLogGenerator(std::uint64_t seed, const TLoggerLogShape& shape)
    : State(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL), Shape(shape) {
    TenthsOfDay = RandomBetween(8 * 36000, 12 * 36000);
    LatitudeUnits = RandomBetween(10 * UnitsPerDegree, 60 * UnitsPerDegree);
    LongitudeUnits = RandomBetween(1 * UnitsPerDegree, 170 * UnitsPerDegree);
    AltitudeMetres = RandomBetween(200, 1500);
}

// splitmix64: small, fast, and the same sequence everywhere.
std::uint64_t TLoggerLogGenerator::NextRandom() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::int64_t TLoggerLogGenerator::RandomBetween(std::int64_t low, std::int64_t high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(NextRandom() % span);
}

std::string TLoggerLogGenerator::Header() const {
    return std::string("Index,Date,Time,Flags,BaroAltM,Speed,Heading,Climb,Temp,Fix,Lat,NS,Lon,EW,Sats,HDOP,GpsAltM,"
                       "Check") +
           (Shape.CrLf ? "\r\n" : "\n");
}

void TLoggerLogGenerator::AppendLine(std::string& out) {
    ++Index;
    TenthsOfDay = (TenthsOfDay + 2) % 864000;
    LatitudeUnits += RandomBetween(-400, 400);
    LongitudeUnits += RandomBetween(-400, 400);
    AltitudeMetres += RandomBetween(-3, 3);
    const char* const separator = Shape.Blanks ? " ,\t" : ",";
    auto next = [&] { out += separator; };

    AppendFixed(out, Index, 0, 1);
    next();
    out += "151226";
    next();
    const std::int64_t seconds = TenthsOfDay / 10;
    AppendFixed(out, ((seconds / 3600) * 10000 + seconds / 60 % 60 * 100 + seconds % 60) * 10 + TenthsOfDay % 10, 1, 6);
    next();
    out += RandomBetween(0, 99) == 0 ? "V" : "A";
    next();
    AppendFixed(out, AltitudeMetres, 0, 1);
    next();
    AppendFixed(out, RandomBetween(0, 1500), 1, 1);
    next();
    AppendFixed(out, RandomBetween(0, 359), 0, 1);
    next();
    AppendFixed(out, RandomBetween(-50, 50), 1, 1);
    next();
    AppendFixed(out, RandomBetween(-100, 300), 1, 1);
    next();
    AppendFixed(out, RandomBetween(1, 3), 0, 1);
    next();
    AppendDegreesMinutes(out, LatitudeUnits, 2);
    next();
    out += 'N';
    next();
    AppendDegreesMinutes(out, LongitudeUnits, 3);
    next();
    out += 'E';
    next();
    AppendFixed(out, RandomBetween(4, 12), 0, 2);
    next();
    AppendFixed(out, RandomBetween(5, 40), 1, 1);
    next();
    AppendFixed(out, AltitudeMetres + RandomBetween(-20, 20), 0, 1);
    next();
    out += '*';
    for (std::size_t i = 1; i < Shape.TextFieldLength; ++i) {
        out += "0123456789ABCDEF"[NextRandom() % 16];
    }
    out += Shape.CrLf ? "\r\n" : "\n";
}

bool WriteLoggerLog(const std::filesystem::path& path, std::uint64_t seed, const TLoggerLogShape& shape,
                    std::uint64_t targetBytes) {
    TLoggerLogGenerator generator(seed, shape);
    return WriteGeneratedLog(path, generator, targetBytes);
}
