/*
 * Takes one command line from its arguments to a finished result. The arguments are parsed into a
 * request, which is either answered at once (help, version, usage error) or turned into conversion
 * settings and run. Nothing is printed here: the text for each stream and the exit status go back
 * to the caller in a TCommandResult. Names stay UTF-8 text until the settings or the description
 * file need a path, and a failed run's path is turned back into UTF-8 for its message.
 */
#include "ConvertCommand.h"

#include "CommandOutput.h"
#include "ConversionRun.h"
#include "ConvertArguments.h"
#include "DescriptionText.h"
#include "FileTexts.h"
#include "Utf8Path.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef ALTROVA_VERSION
#error "ALTROVA_VERSION must name the program's version"
#endif

namespace {

// Shown alone after a usage error and as the head of the help. It must stay defined above Help,
// which copies it during start-up: strings at namespace scope in one source file are initialised
// in the order they are written.
const std::string Usage = std::string("Usage: ") + ConvertProgramName +
                          " -o OUTPUT [--altitude barometer|gps|ground] [--feet] [--offset N]\n"
                          "       [--description TEXT | --description-file FILE] [-v] [--] INPUT...\n";

const std::string Help = Usage + "\n"
                                 "Converts flight logs (comma-separated text, a header line first) into one\n"
                                 "KML 2.2 document that shows the whole flight as a single 3-D path.\n"
                                 "\n"
                                 "  -o, --output=OUTPUT      the KML file to create or replace; - for standard\n"
                                 "                           output\n"
                                 "  --altitude=SOURCE        barometer (default), gps, or ground to clamp the\n"
                                 "                           path to the ground (walks and drives)\n"
                                 "  --feet                   convert every altitude from feet to metres\n"
                                 "  --offset=N               whole metres added to every altitude\n"
                                 "  --description=TEXT       the document's name, UTF-8 text (default: empty)\n"
                                 "  --description-file=FILE  take the document's name from FILE, whole: UTF-8\n"
                                 "                           text (a byte-order mark is dropped), UTF-16 with\n"
                                 "                           a byte-order mark, or on Windows text in the\n"
                                 "                           system's ANSI code page; other text is refused\n"
                                 "  -v, --verbose            say on standard error what was made: for each\n"
                                 "                           input its records (the lines after the header)\n"
                                 "                           and the track points written, then the totals\n"
                                 "  -h, --help               show this help and exit\n"
                                 "  --version                show the version and exit\n"
                                 "\n"
                                 "OUTPUT is written under a temporary name (or none) and replaces the file\n"
                                 "only once the document is complete; it may not be one of the logs, under\n"
                                 "any name. A pipe, a device, a socket or standard output is written\n"
                                 "directly, and may hold part of a document when the conversion fails;\n"
                                 "on Windows NUL, CON and the other device names given alone are devices.\n"
                                 "A run stopped by Ctrl+C leaves OUTPUT as it was.\n"
                                 "\n"
                                 "The logs are read in the order given. A conversion that writes no track\n"
                                 "point at all (no log held a usable record) says so on standard error as a\n"
                                 "warning, and still writes the document. Exit status: 0 when the conversion\n"
                                 "is complete, 1 when a file cannot be opened, read or written (the message\n"
                                 "says which; OUTPUT is then left as it was), 2 for a usage error.\n";

// Ends a run that failed, with status 1 and one line on standard error. The warning about missing
// track points does not pass through here: MadeReport writes it, and the status stays 0.
TCommandResult Warning(const std::string& text) {
    return {ExitWarning, "", std::string(ConvertProgramName) + ": " + text + "\n"};
}

// A count with its thousands set apart by commas (3,602), whatever the locale.
std::string GroupedCount(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come, this one included, number a multiple
        // of three. For 3602 that is at i = 1, with three digits left, giving 3,602. Without the i
        // != 0 test, 360 would come out as ",360".
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return text;
}

// "1 record", "3,602 records".
std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return GroupedCount(count) + " " + (count == 1 ? one : many);
}

std::string MadeText(const TInputMade& made) {
    return Counted(made.Records, "record", "records") + ", " + Counted(made.TrackPoints, "track point", "track points");
}

// What a complete run tells on standard error: with --verbose a line for
// each input as it was named, and one for all of them; a warning when no
// input gave a single point, as a log that is none or has no position fix
// would otherwise pass unnoticed.
std::string MadeReport(const std::vector<std::string>& inputs, const TConversionOutcome& outcome, bool verbose) {
    const TInputMade total = TotalMade(outcome);
    std::string report;
    if (verbose) {
        // The two lists are matched by position, so outcomes must stand in the order of the
        // inputs. The second bound keeps the loop within the outcomes should there be fewer of
        // them than inputs.
        for (std::size_t i = 0; i < inputs.size() && i < outcome.InputsMade.size(); ++i) {
            report += inputs[i] + ": " + MadeText(outcome.InputsMade[i]) + "\n";
        }
        report += "in all: " + MadeText(total) + " from " + Counted(inputs.size(), "log", "logs") + "\n";
    }
    // Independent of verbose, so a run without a single point is reported even when no totals were
    // asked for. One input is named, as in "no track point in a.csv"; three give "in any of the 3
    // logs".
    if (total.TrackPoints == 0) {
        report += std::string(ConvertProgramName) + ": warning: no track point in " +
                  (inputs.size() == 1 ? inputs[0] : "any of the " + std::to_string(inputs.size()) + " logs") + "\n";
    }
    return report;
}

// What the command says of a run that did not complete: what failed, and
// the file in UTF-8 as the run was given it.
std::string FailureText(const TConversionOutcome& outcome) {
    // The outcome carries a single path, the one the failure concerns, so the same text serves
    // inputs and output alike.
    const std::string file = Utf8FromPath(outcome.Path);
    switch (outcome.Kind) {
    case TOutcomeKind::OutputIsAnInput: return "Unable to write " + file + ": it is also an input";
    case TOutcomeKind::OutputNotOpened:
    case TOutcomeKind::InputNotOpened: return "Unable to open " + file;
    case TOutcomeKind::ReadFailed: return "Unable to read " + file;
    case TOutcomeKind::WriteFailed: return "Unable to write " + file;
    // Callers ask only about runs that did not complete. This case is listed so that the switch
    // covers each kind, and it falls through to the general sentence below.
    case TOutcomeKind::Complete: break;
    }
    return "The conversion did not complete";
}

// The description file's text in UTF-8 (see DescriptionText.h); an error
// text when it cannot be read whole or its text cannot be told.
std::optional<std::string> ReadDescriptionFile(const std::string& name, std::string& description) {
    // The result is the error, so an empty optional means success. The description is assigned
    // only at the end, and a failure leaves the caller's string as it was.
    std::string bytes;
    switch (ReadFileBytes(PathFromUtf8(name), bytes)) {
    case TFileRead::NotOpened: return "Unable to open " + name;
    case TFileRead::NotRead: return "Unable to read " + name;
    case TFileRead::Complete: break;
    }
    std::optional<std::string> text = DescriptionFromFileBytes(bytes);
    if (!text) {
        return "Unable to read " + name + ": it is not UTF-8 text";
    }
    description = std::move(*text);
    return std::nullopt;
}

TCommandResult RunCommand(const std::vector<std::string>& arguments) {
    TConvertRequest request = ParseConvertArguments(arguments);
    // Each action but Convert returns from inside the switch, before any file is opened.
    switch (request.Action) {
    case TConvertAction::ShowHelp: return {ExitCompleted, Help, ""};
    case TConvertAction::ShowVersion:
        return {ExitCompleted, std::string(ConvertProgramName) + " " + ALTROVA_VERSION + "\n", ""};
    case TConvertAction::UsageError:
        return {ExitUsage, "",
                std::string(ConvertProgramName) + ": " + request.UsageError + "\n" + Usage + "Try '" +
                    ConvertProgramName + " --help' for more information.\n"};
    case TConvertAction::Convert: break;
    }

    TConversionSettings settings;
    // A named description file takes precedence over description text given as well. It is read
    // before the conversion starts, so an unreadable one ends the command while the output is
    // still untouched.
    if (request.HasDescriptionFile) {
        if (std::optional<std::string> error = ReadDescriptionFile(request.DescriptionFile, settings.Description)) {
            return Warning(*error);
        }
    } else {
        settings.Description = std::move(request.Description);
    }
    // The names are converted into new paths and not moved out of the request, because MadeReport
    // needs them afterwards to show each input as it was typed.
    for (const std::string& input : request.InputFiles) {
        settings.InputFiles.push_back(PathFromUtf8(input));
    }
    // Only a lone "-" stands for standard output. A name such as "./-" goes through as an ordinary
    // path.
    settings.OutputFile = request.OutputFile == "-" ? StandardOutputPath() : PathFromUtf8(request.OutputFile);
    settings.AltitudeSource = request.AltitudeSource;
    settings.ForceFeet = request.ForceFeet;
    settings.ZOffset = request.ZOffset;

    const TConversionOutcome outcome = RunConversion(settings);
    if (outcome.Kind != TOutcomeKind::Complete) {
        return Warning(FailureText(outcome));
    }
    // The report goes to standard error, leaving standard output to the document when that is
    // where it is written.
    return {ExitCompleted, "", MadeReport(request.InputFiles, outcome, request.Verbose)};
}

}  // namespace

// The conversion raises no errors of its own; anything else that escapes (no
// memory left, a path the system cannot represent) still ends with a message
// and a failing status rather than an abort.
TCommandResult RunConvertCommand(const std::vector<std::string>& arguments) {
    try {
        return RunCommand(arguments);
    } catch (const std::exception& error) {
        // Gives the same status 1 as a file that cannot be read. Only exceptions derived from
        // std::exception are caught.
        return Warning(error.what());
    }
}
