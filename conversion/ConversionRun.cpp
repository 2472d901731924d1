#include "ConversionRun.h"

#include "ByteStreams.h"
#include "KmlTrackDocument.h"
#include "LogLineFields.h"
#include "RecordLayout.h"
#include "RecordNumbers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// Field numbers of a log record once its blanks are removed.
constexpr std::size_t BarometerField = 4;
constexpr std::size_t LatitudeField = 10;
constexpr std::size_t LatitudeHemisphereField = 11;
constexpr std::size_t LongitudeField = 12;
constexpr std::size_t LongitudeHemisphereField = 13;
constexpr std::size_t GpsField = 16;

constexpr std::size_t FieldsForHemisphereTest = LongitudeHemisphereField + 1;
constexpr std::size_t FieldsForRecord = GpsField + 1;

constexpr double MinimumDegrees = 0.0001;

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TConversionOutcome Failure(const char* what, const std::filesystem::path& path) {
    return {std::string(what) + " " + PathText(path), "Altrova Error", true};
}

// What a run carries from record to record and from file to file.
struct TRunState {
    char HeaderUnitLetter = 'm';
    std::optional<std::int32_t> Barometer;
    std::optional<std::int32_t> Gps;
};

// The unit letter is the last character of the altitude column's name in the
// header, blanks and line feed included; a missing or empty column means metres.
char HeaderUnitLetter(const TLineFields& header, TAltitudeSource source) {
    const std::size_t field = source == asGps ? GpsField : BarometerField;
    if (field >= header.Count) {
        return 'm';
    }
    const std::string_view name = header.Field[field];
    return name.empty() ? 'm' : name.back();
}

// The degrees of a position given its whole degrees, as DegMinToDegrees
// finishes it.
double MinutesToDegrees(double x, std::int32_t degrees) {
    // 100 x degrees is exact in a double, so the minutes cannot overflow.
    const double minutes = x - 100.0 * degrees;
    const double fraction = minutes * (1.0 / 60.0);  // rounded to double before the sum
    return degrees + fraction;
}

// DegMinToDegrees of the field read as ParseRealInLine reads it (NaN when
// that stores nothing). For a plain decimal the whole degrees come from the
// whole number W before its point, D = W / 100 cut, so they need not wait
// for the division that makes the value x. That is trunc(x * 0.01) exactly:
// the text's value v has at most 7 decimals, so 100D <= W <= v <= 100(D + 1)
// - 10^-7 with 100(D + 1) <= 10^7. Rounding is monotonic and 100D is a double,
// so x >= 100D, and 0.01 as a double exceeds 1/100, so x * 0.01 >= D before
// and after rounding. Above, x lies at most an ulp of 10^7 (2^-29) past v,
// so x * 0.01 stays below D + 1 by a relative 9 x 10^-15 or more (the double
// 0.01 exceeds 1/100 by a relative 2.1 x 10^-17 only), more than half an
// ulp (2^-53): it rounds to below D + 1.
double FieldDegrees(char (&line)[LineBufferSize], const TFieldText& text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::uint32_t whole = 0;
    if (ParsePlainDecimalInLine(line, text, value, whole)) {
        return MinutesToDegrees(value, static_cast<std::int32_t>(whole / 100));
    }
    ParseRealInLine(line, text, value);
    return DegMinToDegrees(value);
}

// Judges one record line and writes its point when it is usable. Unusable
// records are skipped without a word. Only the fields read are stripped of
// their blanks, each giving the text that StripBlanks then SplitFields would.
void ConvertRecord(char (&line)[LineBufferSize], const TConversionSettings& settings, TRunState& state,
                   TOutputStream& output) {
    TRecordLayout layout;
    ScanRecordLayout(line, layout);
    if (layout.FieldsFound < FieldsForHemisphereTest) {
        return;
    }
    // Most lines hold no blank at all: their fields are read as they lie.
    std::uint64_t blanks = 0;
    for (const std::uint64_t word : layout.Blanks) {
        blanks |= word;
    }
    const bool anyBlank = blanks != 0;
    auto fieldText = [&](std::size_t field) -> TFieldText {
        if (anyBlank) {
            return StrippedField(line, layout, field);
        }
        return {line + layout.FieldBegin(field), line + layout.End[field]};
    };
    const char latitudeLetter = fieldText(LatitudeHemisphereField).First();
    const char longitudeLetter = fieldText(LongitudeHemisphereField).First();
    if ((latitudeLetter != 'N' && latitudeLetter != 'S') || (longitudeLetter != 'E' && longitudeLetter != 'W')) {
        return;
    }
    if (layout.FieldsFound < FieldsForRecord) {
        return;
    }

    // Altitudes carry over from earlier records when a field is empty.
    if (const TFieldText text = fieldText(BarometerField); !text.Empty()) {
        state.Barometer = ParseWholeInLine(line, text);
    }
    if (const TFieldText text = fieldText(GpsField); !text.Empty()) {
        state.Gps = ParseWholeInLine(line, text);
    }

    // Positions do not: a record without a number here has no position.
    // NaN fails the threshold test below.
    const TFieldText latitudeText = fieldText(LatitudeField);
    const TFieldText longitudeText = fieldText(LongitudeField);
    constexpr double NoPosition = std::numeric_limits<double>::quiet_NaN();
    double latitude = latitudeText.Empty() ? NoPosition : FieldDegrees(line, latitudeText);
    double longitude = longitudeText.Empty() ? NoPosition : FieldDegrees(line, longitudeText);
    if (!(latitude > MinimumDegrees) || !(longitude > MinimumDegrees)) {
        return;
    }
    if (latitudeLetter == 'S') {
        latitude = -latitude;
    }
    if (longitudeLetter == 'W') {
        longitude = -longitude;
    }

    const std::optional<std::int32_t>& chosen = settings.AltitudeSource == asGps ? state.Gps : state.Barometer;
    if (!chosen) {
        return;  // no altitude has been given yet: do not invent one
    }
    std::int32_t altitude = *chosen;
    if (settings.ForceFeet || state.HeaderUnitLetter == 'F') {
        altitude = FeetToMetres(altitude);
    }
    // 32-bit wrap-around, done in unsigned arithmetic where it is defined.
    altitude = static_cast<std::int32_t>(static_cast<std::uint32_t>(altitude) +
                                         static_cast<std::uint32_t>(settings.ZOffset));
    WriteKmlPoint(output, longitude, latitude, altitude);
}

}  // namespace

double DegMinToDegrees(double x) {
    // Whole hundreds, cut toward zero; they must fit a signed 32-bit number.
    const double hundreds = std::trunc(x * 0.01);
    if (!(hundreds >= -2147483648.0 && hundreds <= 2147483647.0)) {
        return std::numeric_limits<double>::quiet_NaN();  // also for NaN and infinities
    }
    return MinutesToDegrees(x, static_cast<std::int32_t>(hundreds));
}

std::int32_t FeetToMetres(std::int32_t feet) {
    // |feet / 3.2808| < 2^30, so the cut result always fits.
    return static_cast<std::int32_t>(feet * (1.0 / 3.2808) + 0.5);
}

TConversionOutcome RunConversion(const TConversionSettings& settings) {
    TOutputStream output;
    if (!output.Open(settings.OutputFile)) {
        return Failure("Unable to open", settings.OutputFile);
    }
    WriteKmlHeader(output, settings.Description, settings.AltitudeSource);

    TRunState state;
    TInputStream input;
    char line[LineBufferSize] = {};
    TLineFields fields;
    for (const std::filesystem::path& path : settings.InputFiles) {
        if (!input.Open(path)) {
            return Failure("Unable to open", path);
        }
        // The header keeps its blanks: a blank after the unit letter counts.
        state.HeaderUnitLetter = 'm';
        if (ReadLogLine(input, line)) {
            SplitFields(line, fields);
            state.HeaderUnitLetter = HeaderUnitLetter(fields, settings.AltitudeSource);
        }
        while (ReadLogLine(input, line)) {
            ConvertRecord(line, settings, state, output);
            if (output.Failed()) {
                return Failure("Unable to write", settings.OutputFile);
            }
        }
        if (input.Failed()) {
            return Failure("Unable to read", path);
        }
        input.Close();
    }

    WriteKmlFooter(output);
    if (!output.Commit()) {
        return Failure("Unable to write", settings.OutputFile);
    }
    return {"Conversion Complete", "Altrova", false};
}
