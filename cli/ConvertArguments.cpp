/*
 * Turns the arguments of a convert command into one request: the action to take, the input files
 * and the settings. ParseConvertArguments walks the list once, from left to right, looks long
 * options up in a table and lets Apply store each value in a shared parse state. Rules that depend
 * on several options wait until the walk is over. The first error ends the parse, and Refused
 * carries its text back in a request of its own, so callers look at Action before anything else.
 */
#include "ConvertArguments.h"

#include "Utf8Text.h"
#include "ZOffsetText.h"

#include <optional>
#include <string_view>

namespace {

enum class TOption { Output, Altitude, Feet, Offset, Description, DescriptionFile, Verbose, Help, Version };

struct TOptionName {
    std::string_view Name;
    TOption Option;
    // Decides whether the next argument is consumed when no value is attached, and whether
    // "=value" is accepted at all.
    bool TakesValue;
};

// Names stand without their dashes and must match in full: "--out" is not taken as short for
// "--output".
constexpr TOptionName LongOptions[] = {
    {"output", TOption::Output, true},
    {"altitude", TOption::Altitude, true},
    {"feet", TOption::Feet, false},
    {"offset", TOption::Offset, true},
    {"description", TOption::Description, true},
    {"description-file", TOption::DescriptionFile, true},
    {"verbose", TOption::Verbose, false},
    {"help", TOption::Help, false},
    {"version", TOption::Version, false},
};

struct TAltitudeName {
    std::string_view Name;
    TAltitudeSource Source;
};

constexpr TAltitudeName AltitudeNames[] = {
    {"barometer", asBarometer},
    {"gps", asGps},
    {"ground", asClampToGround},
};

// The result points into the constant table, so it stays valid; null means that no long option has
// that name.
const TOptionName* FindLongOption(std::string_view name) {
    for (const TOptionName& option : LongOptions) {
        if (option.Name == name) {
            return &option;
        }
    }
    return nullptr;
}

TConvertRequest Refused(std::string error) {
    // Starts from a fresh request, so nothing parsed before the error reaches the caller.
    TConvertRequest request;
    request.Action = TConvertAction::UsageError;
    request.UsageError = std::move(error);
    return request;
}

// What the options seen so far say, before the checks that need all of them.
struct TParseState {
    TConvertRequest Request;
    bool OutputGiven = false;
    // Kept apart from the text, so that an empty description still counts as given when it meets a
    // description file.
    bool DescriptionGiven = false;
};

// Stores one option's value; an error text when the value is not acceptable.
std::optional<std::string> Apply(TOption option, const std::string& value, TParseState& state) {
    // A repeated option overwrites the earlier value, so the last one wins.
    TConvertRequest& request = state.Request;
    switch (option) {
    case TOption::Output:
        request.OutputFile = value;
        state.OutputGiven = true;
        break;
    case TOption::Altitude:
        for (const TAltitudeName& altitude : AltitudeNames) {
            if (altitude.Name == value) {
                request.AltitudeSource = altitude.Source;
                return std::nullopt;
            }
        }
        // Reached only when no name in the table matched, since a match returns from inside the
        // loop.
        return "--altitude takes barometer, gps or ground, not '" + value + "'";
    case TOption::Feet: request.ForceFeet = true; break;
    case TOption::Offset: request.ZOffset = ReadZOffset(value.c_str()); break;
    case TOption::Description:
        // Only a POSIX command line can hand over bytes that are no text;
        // they are refused rather than written as replacement characters.
        if (!IsUtf8(value)) {
            return std::string("--description takes UTF-8 text");
        }
        request.Description = value;
        state.DescriptionGiven = true;
        break;
    case TOption::DescriptionFile:
        request.DescriptionFile = value;
        request.HasDescriptionFile = true;
        break;
    case TOption::Verbose: request.Verbose = true; break;
    // The parser returns on these two before it calls Apply; the cases only complete the switch.
    case TOption::Help:
    case TOption::Version: break;
    }
    return std::nullopt;
}

}  // namespace

TConvertRequest ParseConvertArguments(const std::vector<std::string>& arguments) {
    TParseState state;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The length test also guarantees that argument[1] exists for the checks below. An empty
        // argument counts as an input file.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            // A lone "-" is a file name like any other.
            state.Request.InputFiles.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        // Each branch below either sets both option and takesValue or returns.
        TOption option;
        bool takesValue;
        std::optional<std::string> attachedValue;
        std::string shownName;
        if (argument[1] == '-') {
            const std::size_t equals = argument.find('=');
            // For "--altitude=gps" the sign is at 10, so the name is the 8 characters from 2,
            // "altitude", and the value is "gps".
            const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            shownName = "--" + name;
            const TOptionName* found = FindLongOption(name);
            if (!found) {
                return Refused("unrecognized option '" + shownName + "'");
            }
            option = found->Option;
            takesValue = found->TakesValue;
            if (equals != std::string::npos) {
                if (!takesValue) {
                    return Refused("option '" + shownName + "' takes no value");
                }
                attachedValue = argument.substr(equals + 1);
            }
        } else if (argument[1] == 'o') {
            shownName = "-o";
            option = TOption::Output;
            takesValue = true;
            // "-oout.kml" gives "out.kml"; a bare "-o" takes the next argument.
            if (argument.size() > 2) {
                attachedValue = argument.substr(2);
            }
        } else if (argument == "-h") {
            option = TOption::Help;
            takesValue = false;
        } else if (argument == "-v") {
            option = TOption::Verbose;
            takesValue = false;
        } else {
            // Short options are not combined: "-vh" ends here.
            return Refused("unrecognized option '" + argument + "'");
        }

        // Help and version win over whatever follows, and over the missing-file checks at the end,
        // but an error earlier in the list has already been returned.
        if (option == TOption::Help) {
            state.Request.Action = TConvertAction::ShowHelp;
            return state.Request;
        }
        if (option == TOption::Version) {
            state.Request.Action = TConvertAction::ShowVersion;
            return state.Request;
        }
        std::string value;
        // An attached value counts even when empty: "--description=" does not consume the next
        // argument.
        if (attachedValue) {
            value = *attachedValue;
        } else if (takesValue) {
            if (i + 1 == arguments.size()) {
                return Refused("option '" + shownName + "' requires a value");
            }
            // The next argument is taken as it stands, even with a leading dash, and the loop then
            // skips it: in "-o -v" the output file is "-v".
            value = arguments[++i];
        }
        if (std::optional<std::string> error = Apply(option, value, state)) {
            return Refused(*error);
        }
    }

    // These checks follow the loop because options and files may come in any order; the first that
    // fails gives the message.
    if (state.DescriptionGiven && state.Request.HasDescriptionFile) {
        return Refused("--description and --description-file cannot be used together");
    }
    if (!state.OutputGiven) {
        return Refused("no output file given (-o OUTPUT)");
    }
    if (state.Request.InputFiles.empty()) {
        return Refused("no input file given");
    }
    return state.Request;
}
