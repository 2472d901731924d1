// The rules of a log's records: which record lines give a track point, and
// what point. A record is usable when its hemisphere letters are N or S and
// E or W, it has the 17 fields up to the GPS altitude, both positions are
// numbers above 0.0001 (degrees and minutes, turned into degrees), and an
// altitude has been given by it or an earlier record of the run. Unusable
// records are skipped without a word. The altitude is in whole metres: taken
// from the field the settings choose, turned from feet when forced or when
// the log's header says feet, and raised by the offset.
#pragma once

#include "ConversionTypes.h"
#include "KmlTrackDocument.h"
#include "LogLineFields.h"
#include "RecordLines.h"
#include "UnitConversions.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace RecordFields {

// Field numbers of a record once its blanks are removed.
inline constexpr std::size_t Barometer = 4;
inline constexpr std::size_t Latitude = 10;
inline constexpr std::size_t LatitudeHemisphere = 11;
inline constexpr std::size_t Longitude = 12;
inline constexpr std::size_t LongitudeHemisphere = 13;
inline constexpr std::size_t Gps = 16;

inline constexpr std::size_t ForHemisphereTest = LongitudeHemisphere + 1;
inline constexpr std::size_t ForRecord = Gps + 1;

}  // namespace RecordFields

// Positions at or below this many degrees are no position.
inline constexpr double MinimumDegrees = 0.0001;

// What the rules carry from record to record and from log to log, with the
// settings as the records need them.
struct TRecordRules {
    explicit TRecordRules(const TConversionSettings& settings);

    const std::size_t AltitudeField;
    const bool ForceFeet;
    const std::uint32_t ZOffset;  // added in unsigned arithmetic, where wrapping is defined
    // Altitudes are in feet: forced, or the unit letter of the log's header is F.
    bool AltitudeInFeet = false;
    // The chosen altitude field's last value; none until a record gives one.
    std::optional<std::int32_t> Altitude;
};

// Begins a log with its header (no fields for an empty log): the unit letter
// of its altitude column says whether its altitudes are in feet.
void BeginLog(TRecordRules& rules, const TLineFields& header);

// True, with its point, when the record is usable: the rules, for a
// TRecordLine or a TBlankFreeRecordLine.
template <class TRecord>
[[gnu::always_inline]] inline bool JudgeRecordFields(TRecord& record, TRecordRules& rules, TTrackPoint& point) {
    using namespace RecordFields;
    if (record.FieldCount() < ForHemisphereTest) {
        return false;
    }
    const char latitudeLetter = record.Field(LatitudeHemisphere).First();
    const char longitudeLetter = record.Field(LongitudeHemisphere).First();
    if ((latitudeLetter != 'N' && latitudeLetter != 'S') || (longitudeLetter != 'E' && longitudeLetter != 'W')) {
        return false;
    }
    if (record.FieldCount() < ForRecord) {
        return false;
    }

    // The altitude carries over from earlier records when its field is
    // empty. A field that ends the line is never empty: its text goes on
    // with the line feed, and reads as 0 when nothing comes before it.
    if (const TFieldText text = record.Field(rules.AltitudeField); !text.Empty()) {
        rules.Altitude = record.WholeNumber(text);
    } else if (record.LineEndFollows(rules.AltitudeField)) {
        rules.Altitude = 0;
    }

    // Positions do not: a record without a number here has no position.
    // NaN fails the threshold test below.
    const TFieldText latitudeText = record.Field(Latitude);
    const TFieldText longitudeText = record.Field(Longitude);
    constexpr double NoPosition = std::numeric_limits<double>::quiet_NaN();
    double latitude = latitudeText.Empty() ? NoPosition : record.Degrees(latitudeText);
    double longitude = longitudeText.Empty() ? NoPosition : record.Degrees(longitudeText);
    if (!(latitude > MinimumDegrees) || !(longitude > MinimumDegrees)) {
        return false;
    }
    if (latitudeLetter == 'S') {
        latitude = -latitude;
    }
    if (longitudeLetter == 'W') {
        longitude = -longitude;
    }

    if (!rules.Altitude) {
        return false;  // no altitude has been given yet: do not invent one
    }
    std::int32_t altitude = *rules.Altitude;
    if (rules.AltitudeInFeet) {
        altitude = FeetToMetres(altitude);
    }
    altitude = static_cast<std::int32_t>(static_cast<std::uint32_t>(altitude) + rules.ZOffset);
    point = {longitude, latitude, altitude};
    return true;
}

// JudgeRecordFields of a line with blanks; out of line, as JudgeRecord says.
bool JudgeRecordWithBlanks(TRecordLine& record, TRecordRules& rules, TTrackPoint& point);

// True, with its point, when the record is usable. Inlined into the record
// loop for the usual line, one without blanks: the stripping of blanks
// stays out of the loop, whose registers it would crowd.
[[gnu::always_inline]] inline bool JudgeRecord(TRecordLine& record, TRecordRules& rules, TTrackPoint& point) {
    if (record.HasBlanks()) {
        return JudgeRecordWithBlanks(record, rules, point);
    }
    TBlankFreeRecordLine blankFree(record);
    return JudgeRecordFields(blankFree, rules, point);
}
