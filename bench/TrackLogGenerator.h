// Realistic flight logs made up on the spot, the same bytes for the same seed
// on every platform: plausible glider tracks in all four hemispheres, feet or
// metre headers, blanks and tabs between fields, CR LF line ends, and a few
// unusable records of the kinds met in real logs (void fixes, lower-case
// hemisphere letters, cut-off and blank lines, empty positions, over-long
// lines). Now and then a record of a rarer shape: a single blank or tab late in
// the line (about byte 64, 128 or 192) behind zero-padded coordinates, a field
// moved by zero padding to begin at byte 64 or 128, a tab inside a number, or a
// cut-off record filled with blanks to 255 characters.
// Shared by the benchmark and the tests that check the conversion's output
// against a plain reference.
#pragma once

#include "GeneratedLogText.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class TTrackLogGenerator {
public:
    // feetHeader: the altitude columns are named in feet (their names end in F)
    // and hold feet; otherwise metres.
    TTrackLogGenerator(std::uint64_t seed, bool feetHeader);

    // The header line, with its CR LF.
    std::string Header() const;

    // Appends the next line of the log (a record, or now and then an unusable
    // line), with its CR LF.
    void AppendLine(std::string& out);

private:
    void StartFlight();
    void AppendRecord(std::string& out);

    TLogRandom Random;
    bool Feet;
    std::uint64_t LineNumber = 0;

    // The current flight: position in millionths of a minute, kept in range.
    std::int64_t LatitudeMicroMinutes = 0;
    std::int64_t LongitudeMicroMinutes = 0;
    bool South = false;
    bool West = false;
    std::int64_t HeadingTenths = 0;  // 0..3599
    std::int64_t AltitudeMetres = 0;
    std::int64_t ClimbTenths = 0;
    std::int64_t SecondsOfDay = 0;
    std::int64_t RecordsLeft = 0;
};

// Writes a log of about targetBytes (whole lines, at least the header) to path.
// False when the file cannot be written.
bool WriteTrackLog(const std::filesystem::path& path, std::uint64_t seed, bool feetHeader, std::uint64_t targetBytes);
