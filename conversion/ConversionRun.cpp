#include "ConversionRun.h"

#include "KmlTrackDocument.h"
#include "LogLineFields.h"
#include "LogLineReader.h"
#include "RecordNumbers.h"
#include "UnitConversions.h"
#include "fast/RecordLayout.h"
#include "files/ByteStreams.h"
#include "files/PlatformFiles.h"

#include <cassert>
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

// The altitude field the settings choose. Only the GPS choice reads field 16;
// the barometer, the ground clamp and any value outside the three read
// field 4, as the barometer does.
std::size_t AltitudeFieldOf(TAltitudeSource source) {
    return source == asGps ? GpsField : BarometerField;
}

// What a run carries from record to record and from file to file, with
// the settings as the records need them.
struct TRunState {
    explicit TRunState(const TConversionSettings& settings)
        : AltitudeField(AltitudeFieldOf(settings.AltitudeSource)),
          ForceFeet(settings.ForceFeet),
          ZOffset(static_cast<std::uint32_t>(settings.ZOffset)) {}

    const std::size_t AltitudeField;
    const bool ForceFeet;
    const std::uint32_t ZOffset;  // added in unsigned arithmetic, where wrapping is defined
    // Altitudes are in feet: forced, or the unit letter of the file's header is F.
    bool AltitudeInFeet = false;
    // The chosen altitude field's last value; none until a record gives one.
    std::optional<std::int32_t> Altitude;
};

// The unit letter is the last character of the altitude column's name in the
// header, blanks and line feed included; a missing or empty column means metres.
char HeaderUnitLetter(const TLineFields& header, std::size_t altitudeField) {
    if (altitudeField >= header.Count) {
        return 'm';
    }
    const std::string_view name = header.Field[altitudeField];
    return name.empty() ? 'm' : name.back();
}

// The point a usable record gives.
struct TTrackPoint {
    double Longitude;
    double Latitude;
    std::int32_t Altitude;
};

// A field of the record being judged; a line taken from the block that
// holds no blank (CleanBlockLine) gives its fields as they lie, without asking.
template <bool CleanBlockLine>
TFieldText JudgedField(char* line, const TRecordLayout& layout, std::size_t field) {
    if constexpr (CleanBlockLine) {
        assert(!layout.HasBlanks);
        return {line + layout.FieldBegin(field), line + layout.End[field]};
    }
    return RecordField(line, layout, field);
}

// Judges one record line laid out by ScanBlockLine or ScanRecordLayout: true,
// with its point, when it is usable. Unusable records are skipped without a
// word. Fields are counted and read as after StripBlanks then SplitFields.
template <bool CleanBlockLine>
[[gnu::always_inline]] inline bool JudgeRecord(char* line, const TRecordLayout& layout,
                                               TRunState& state, TTrackPoint& point) {
    if (layout.FieldsFound < FieldsForHemisphereTest) {
        return false;
    }
    const char latitudeLetter = JudgedField<CleanBlockLine>(line, layout, LatitudeHemisphereField).First();
    const char longitudeLetter = JudgedField<CleanBlockLine>(line, layout, LongitudeHemisphereField).First();
    if ((latitudeLetter != 'N' && latitudeLetter != 'S') || (longitudeLetter != 'E' && longitudeLetter != 'W')) {
        return false;
    }
    if (layout.FieldsFound < FieldsForRecord) {
        return false;
    }

    // The altitude carries over from earlier records when its field is empty.
    if (const TFieldText text = JudgedField<CleanBlockLine>(line, layout, state.AltitudeField); !text.Empty()) {
        state.Altitude = ParseWholeInLine<CleanBlockLine>(line, text);
    } else if (EndsAtBlockLineEnd(line, layout, state.AltitudeField)) {
        state.Altitude = 0;  // the field's text is the line feed alone, which reads as 0
    }

    // Positions do not: a record without a number here has no position.
    // NaN fails the threshold test below.
    const TFieldText latitudeText = JudgedField<CleanBlockLine>(line, layout, LatitudeField);
    const TFieldText longitudeText = JudgedField<CleanBlockLine>(line, layout, LongitudeField);
    constexpr double NoPosition = std::numeric_limits<double>::quiet_NaN();
    double latitude = latitudeText.Empty() ? NoPosition : ParseDegreesInLine<CleanBlockLine>(line, latitudeText);
    double longitude = longitudeText.Empty() ? NoPosition : ParseDegreesInLine<CleanBlockLine>(line, longitudeText);
    if (!(latitude > MinimumDegrees) || !(longitude > MinimumDegrees)) {
        return false;
    }
    if (latitudeLetter == 'S') {
        latitude = -latitude;
    }
    if (longitudeLetter == 'W') {
        longitude = -longitude;
    }

    if (!state.Altitude) {
        return false;  // no altitude has been given yet: do not invent one
    }
    std::int32_t altitude = *state.Altitude;
    if (state.AltitudeInFeet) {
        altitude = FeetToMetres(altitude);
    }
    altitude = static_cast<std::int32_t>(static_cast<std::uint32_t>(altitude) + state.ZOffset);
    point = {longitude, latitude, altitude};
    return true;
}

// Lines with blanks, and lines in the line buffer, are the rarer kind: one
// copy of their judging stays out of the loop.
[[gnu::noinline]] bool JudgeRarerRecord(char* line, const TRecordLayout& layout, TRunState& state,
                                             TTrackPoint& point) {
    return JudgeRecord<false>(line, layout, state, point);
}

}  // namespace

TConversionOutcome RunConversion(const TConversionSettings& settings) {
    // Replacing an input by the document would destroy the log, perhaps the
    // user's only copy: the same file, under whatever name, is refused before
    // anything is written.
    if (const std::optional<PlatformFiles::TFileIdentity> output = PlatformFiles::IdentityOf(settings.OutputFile)) {
        for (const std::filesystem::path& path : settings.InputFiles) {
            if (PlatformFiles::IdentityOf(path) == output) {
                return {"Unable to write " + PathText(settings.OutputFile) + ": it is also an input", "Altrova Error",
                        true};
            }
        }
    }
    TOutputStream output;
    if (!output.Open(settings.OutputFile)) {
        return Failure("Unable to open", settings.OutputFile);
    }
    WriteKmlHeader(output, settings.Description, settings.AltitudeSource);

    TRunState state(settings);
    TInputStream input;
    char line[LineBufferSize] = {};
    TLineFields fields;
    for (const std::filesystem::path& path : settings.InputFiles) {
        if (!input.Open(path)) {
            return Failure("Unable to open", path);
        }
        // The header keeps its blanks: a blank after the unit letter counts.
        char unitLetter = 'm';
        if (ReadLogLine(input, line)) {
            SplitFields(line, fields);
            unitLetter = HeaderUnitLetter(fields, state.AltitudeField);
        }
        state.AltitudeInFeet = state.ForceFeet || unitLetter == 'F';
        // Each point is written after the next line has been judged, so that
        // its formatting does not wait for the arithmetic that made it: the
        // processor overlaps that arithmetic with the next line's reading.
        std::optional<TTrackPoint> pending;
        for (;;) {
            // Most lines are judged where they lie in the input block. The
            // rest (lines with control characters, or that reach past the
            // block's end) are read into the line buffer, which also refills
            // the block once it is used up.
            TRecordLayout layout;
            TTrackPoint point;
            bool usable = false;
            std::size_t available = 0;
            char* const text = input.BlockText(available);
            const std::size_t length = available != 0 ? ScanBlockLine(text, layout) : 0;
            if (length != 0 && length <= available) {
                input.Skip(length);
                usable = layout.HasBlanks ? JudgeRarerRecord(text, layout, state, point)
                                          : JudgeRecord<true>(text, layout, state, point);
            } else if (ReadLogLine(input, line)) {
                ScanRecordLayout(line, layout);
                usable = JudgeRarerRecord(line, layout, state, point);
            } else {
                break;
            }
            if (pending) {
                WriteKmlPoint(output, pending->Longitude, pending->Latitude, pending->Altitude);
                if (output.Failed()) {
                    return Failure("Unable to write", settings.OutputFile);
                }
            }
            pending = usable ? std::optional<TTrackPoint>(point) : std::nullopt;
        }
        if (pending) {
            WriteKmlPoint(output, pending->Longitude, pending->Latitude, pending->Altitude);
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
