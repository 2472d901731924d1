// The settings a conversion run takes, the outcome it returns (how it ended,
// the window's message, what the run made of each input), and the altitude
// choice, in the order of the window's radio items.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum TAltitudeSource : int {
    asBarometer = 0,     // field 4, absolute altitude
    asGps = 1,           // field 16, absolute altitude
    asClampToGround = 2  // field 4, path clamped to the ground
};                       // any other value behaves like asBarometer

struct TConversionSettings {
    std::vector<std::filesystem::path> InputFiles;  // read in this order
    std::filesystem::path OutputFile;               // created or replaced
    std::string Description;                        // UTF-8; the document's name
    TAltitudeSource AltitudeSource = asBarometer;
    bool ForceFeet = false;    // convert every altitude from feet
    std::int32_t ZOffset = 0;  // whole metres added to every altitude
};

// What a run made of one input, counted as it read: its record lines (every
// line after the header, blank ones included; a line longer than 255
// characters is read and counted in pieces of 255) and the track points they
// gave.
struct TInputMade {
    std::uint64_t Records = 0;
    std::uint64_t TrackPoints = 0;
};

// How a run ended, and so which file its path names: the output for
// OutputIsAnInput, OutputNotOpened and WriteFailed, the input it stopped at
// for InputNotOpened and ReadFailed, none for Complete.
enum class TOutcomeKind {
    Complete,         // the document is written whole
    OutputIsAnInput,  // refused before anything was opened
    OutputNotOpened,
    InputNotOpened,
    ReadFailed,
    WriteFailed
};

// Text, Caption and Warning are the window's message box; every other front
// end words its own message from Kind and Path.
struct TConversionOutcome {
    std::string Text;      // UTF-8
    std::string Caption;   // UTF-8
    bool Warning = false;  // shown with the warning icon: every kind but Complete
    // One entry per input opened, in the order read: every input of a
    // complete run. A run that stopped has those before the input it stopped
    // at, and that input with what was read of it when it had been opened.
    std::vector<TInputMade> InputsMade = {};
    TOutcomeKind Kind = TOutcomeKind::Complete;
    std::filesystem::path Path = {};  // the file the kind names; empty for Complete
};

// The records and track points of all inputs together.
inline TInputMade TotalMade(const TConversionOutcome& outcome) {
    TInputMade total;
    for (const TInputMade& made : outcome.InputsMade) {
        total.Records += made.Records;
        total.TrackPoints += made.TrackPoints;
    }
    return total;
}
