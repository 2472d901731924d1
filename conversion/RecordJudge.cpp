#include "RecordJudge.h"

#include <string_view>

namespace {

// The altitude field the settings choose. Only the GPS choice reads field 16;
// the barometer, the ground clamp and any value outside the three read
// field 4, as the barometer does.
std::size_t AltitudeFieldOf(TAltitudeSource source) {
    return source == asGps ? RecordFields::Gps : RecordFields::Barometer;
}

// The unit letter is the last character of the altitude column's name in the
// header, blanks and line feed included; a missing or empty column means metres.
char HeaderUnitLetter(const TLineFields& header, std::size_t altitudeField) {
    if (altitudeField >= header.Count) {
        return 'm';
    }
    const std::string_view name = header.Field[altitudeField];
    return name.empty() ? 'm' : name.back();
}

}  // namespace

TRecordRules::TRecordRules(const TConversionSettings& settings)
    : AltitudeField(AltitudeFieldOf(settings.AltitudeSource)),
      ForceFeet(settings.ForceFeet),
      ZOffset(static_cast<std::uint32_t>(settings.ZOffset)) {}

void BeginLog(TRecordRules& rules, const TLineFields& header) {
    rules.AltitudeInFeet = rules.ForceFeet || HeaderUnitLetter(header, rules.AltitudeField) == 'F';
}

bool JudgeRecordWithBlanks(TRecordLine& record, TRecordRules& rules, TTrackPoint& point) {
    return JudgeRecordFields(record, rules, point);
}
