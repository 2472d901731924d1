/*
 * Drives one conversion from start to finish: the output is compared with the inputs and opened,
 * the header written, then each log goes line by line through JudgeRecord, and accepted points go
 * to the point writer. One output stream, one rule set and one point writer serve the whole list,
 * so the logs' points share a single coordinate list. A failure before the footer returns without
 * reaching Commit.
 */
#include "ConversionRun.h"

#include "KmlTrackDocument.h"
#include "RecordJudge.h"
#include "RecordLines.h"
#include "TrackPointWriter.h"
#include "files/ByteStreams.h"
#include "files/PlatformFiles.h"

#include <optional>
#include <string>

namespace {

std::string PathText(const std::filesystem::path& path) {
    // u8string yields char8_t units, which std::string does not take directly, so the UTF-8 bytes
    // are copied across unchanged.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TConversionOutcome Failure(const char* what, const std::filesystem::path& path) {
    return {std::string(what) + " " + PathText(path), "Altrova Error", true};
}

// Replacing an input by the document would destroy the log, perhaps the
// user's only copy: the same file, under whatever name, is refused.
bool OutputIsAnInput(const TConversionSettings& settings) {
    const std::optional<PlatformFiles::TFileIdentity> output = PlatformFiles::IdentityOf(settings.OutputFile);
    // Without this return, an input that also has no identity would count as a match, since two
    // empty optionals compare equal.
    if (!output) {
        return false;
    }
    for (const std::filesystem::path& path : settings.InputFiles) {
        if (PlatformFiles::IdentityOf(path) == output) {
            return true;
        }
    }
    return false;
}

}  // namespace

TConversionOutcome RunConversion(const TConversionSettings& settings) {
    if (OutputIsAnInput(settings)) {
        return {"Unable to write " + PathText(settings.OutputFile) + ": it is also an input", "Altrova Error", true};
    }
    TOutputStream output;
    if (!output.Open(settings.OutputFile)) {
        return Failure("Unable to open", settings.OutputFile);
    }
    WriteKmlHeader(output, settings.Description, settings.AltitudeSource);

    TRecordRules rules(settings);
    TTrackPointWriter points(output);
    TInputStream input;
    for (const std::filesystem::path& path : settings.InputFiles) {
        if (!input.Open(path)) {
            return Failure("Unable to open", path);
        }
        TRecordLines lines(input);
        BeginLog(rules, lines.Header());
        TRecordLine record;
        TTrackPoint point;
        // Failed is tested first, so a failed write ends the loop before another record is read.
        while (!points.Failed() && lines.Next(record)) {
            if (JudgeRecord(record, rules, point)) {
                points.Put(point);
            }
        }
        if (!points.Flush()) {
            return Failure("Unable to write", settings.OutputFile);
        }
        // Tested after Flush, so when both writing and reading failed, the message names the
        // output file.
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
