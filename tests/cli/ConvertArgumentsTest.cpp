/*
 * Feeds lists of command-line arguments to ParseConvertArguments and checks the TConvertRequest it
 * returns, with no program started and no log read. Each test is a table of named rows and a loop
 * that parses each row afresh, so no state passes from one row to the next. Accepted command lines
 * are compared as whole requests, which Conversion and With build from the defaults and
 * ExpectSameRequest checks field by field. For help and version only the action is compared, and
 * for refused command lines the action and the exact message.
 */
#include "ConvertArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TArguments = std::vector<std::string>;

// A request the parser should return; fields left alone keep their defaults.
TConvertRequest Conversion(std::string output, std::vector<std::string> inputs) {
    // Action and UsageError are left alone as well, so a row built here also expects the parser to
    // return them at their defaults. A changed default in TConvertRequest therefore changes what
    // these rows expect.
    TConvertRequest request;
    request.OutputFile = std::move(output);
    request.InputFiles = std::move(inputs);
    return request;
}

// Compares field by field with EXPECT_EQ, so one run reports all the fields in which a row
// differs. A field added to TConvertRequest needs a line here, or a wrong value in it goes
// unnoticed.
void ExpectSameRequest(const TConvertRequest& actual, const TConvertRequest& expected) {
    EXPECT_EQ(actual.Action, expected.Action);
    EXPECT_EQ(actual.UsageError, expected.UsageError);
    EXPECT_EQ(actual.InputFiles, expected.InputFiles);
    EXPECT_EQ(actual.OutputFile, expected.OutputFile);
    EXPECT_EQ(actual.AltitudeSource, expected.AltitudeSource);
    EXPECT_EQ(actual.ForceFeet, expected.ForceFeet);
    EXPECT_EQ(actual.ZOffset, expected.ZOffset);
    EXPECT_EQ(actual.Description, expected.Description);
    EXPECT_EQ(actual.DescriptionFile, expected.DescriptionFile);
    // Compared apart from the name: only the row with --description-file expects it set, the
    // others expect its default.
    EXPECT_EQ(actual.HasDescriptionFile, expected.HasDescriptionFile);
    EXPECT_EQ(actual.Verbose, expected.Verbose);
}

// Arguments starts with the first real argument, without the program's name. Expected is the whole
// request, so a row also catches an option that changes a setting it should leave alone.
struct TConversionCase {
    const char* Name;
    TArguments Arguments;
    TConvertRequest Expected;
};

// Works on its own copy and returns it, so a row can state its one difference from Conversion in a
// single expression. The change is a plain function pointer: a lambda converts to it only if it
// captures nothing.
TConvertRequest With(TConvertRequest request, void (*change)(TConvertRequest&)) {
    change(request);
    return request;
}

}  // namespace

// An option given twice takes its last value, even when that is the default: gps followed by
// barometer must equal a request that never set the altitude. Offsets are read leniently: "15m"
// gives 15, "abc" gives 0, and 4294967297, which is 2^32 + 1, wraps in 32 bits to 1. An empty
// value after -o is accepted here while a missing -o is refused below, so the parser can't tell
// the two apart by an empty OutputFile alone.
TEST(ConvertArgumentsTest, ReadsEveryWayOfGivingTheSettings) {
    const TConversionCase cases[] = {
        {"output and one input", {"-o", "out.kml", "a.csv"}, Conversion("out.kml", {"a.csv"})},
        {"output attached to -o", {"-oout.kml", "a.csv"}, Conversion("out.kml", {"a.csv"})},
        {"long output with =", {"--output=out.kml", "a.csv"}, Conversion("out.kml", {"a.csv"})},
        {"long output apart", {"--output", "out.kml", "a.csv"}, Conversion("out.kml", {"a.csv"})},
        {"empty output is the run's to refuse", {"-o", "", "a.csv"}, Conversion("", {"a.csv"})},
        {"inputs in order, repeats kept",
         {"-o", "o", "b.csv", "a.csv", "b.csv"},
         Conversion("o", {"b.csv", "a.csv", "b.csv"})},
        {"options after and between inputs",
         {"b.csv", "-o", "o", "a.csv", "--feet"},
         With(Conversion("o", {"b.csv", "a.csv"}), [](TConvertRequest& r) { r.ForceFeet = true; })},
        {"the last output wins", {"-o", "first", "-o", "second", "a"}, Conversion("second", {"a"})},
        {"altitude gps",
         {"--altitude", "gps", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.AltitudeSource = asGps; })},
        {"altitude ground with =",
         {"--altitude=ground", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.AltitudeSource = asClampToGround; })},
        {"altitude barometer after gps",
         {"--altitude=gps", "--altitude=barometer", "-o", "o", "a"},
         Conversion("o", {"a"})},
        {"offset with a unit is its whole number",
         {"--offset", "15m", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.ZOffset = 15; })},
        {"negative offset as the next argument",
         {"--offset", "-20", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.ZOffset = -20; })},
        {"negative offset with =",
         {"--offset=-20", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.ZOffset = -20; })},
        {"offset with blanks and a plus",
         {"--offset= +7", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.ZOffset = 7; })},
        {"offset that is no number is 0", {"--offset=abc", "-o", "o", "a"}, Conversion("o", {"a"})},
        {"offset wraps like the window's",
         {"--offset=4294967297", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.ZOffset = 1; })},
        {"description whole",
         {"--description", "  Alps,\ttwice\nover  ", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.Description = "  Alps,\ttwice\nover  "; })},
        {"description that looks like an option",
         {"--description", "--feet", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.Description = "--feet"; })},
        {"description with = holding =",
         {"--description=a=b", "-o", "o", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.Description = "a=b"; })},
        {"the last description wins",
         {"--description", "first", "-o", "o", "--description=second", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.Description = "second"; })},
        {"the last offset wins",
         {"--offset", "15", "-o", "o", "--offset=-3", "a"},
         With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.ZOffset = -3; })},
        {"description in UTF-8 beyond the BMP",
         {"--description", "\xF0\x9F\x9B\xA9 \xC3\xA9t\xC3\xA9", "-o", "o", "a"},
         With(Conversion("o", {"a"}),
              [](TConvertRequest& r) { r.Description = "\xF0\x9F\x9B\xA9 \xC3\xA9t\xC3\xA9"; })},
        {"description file",
         {"--description-file", "name.txt", "-o", "o", "a"},
         With(Conversion("o", {"a"}),
              [](TConvertRequest& r) {
                  // The test makes no name.txt: the parser is expected to hand on the name without
                  // needing the file.
                  r.DescriptionFile = "name.txt";
                  r.HasDescriptionFile = true;
              })},
        {"after -- everything is an input",
         {"-o", "o", "--", "-o", "--feet", "--help", "--"},
         Conversion("o", {"-o", "--feet", "--help", "--"})},
        {"a lone - is an input", {"-o", "o", "-"}, Conversion("o", {"-"})},
        {"-v", {"-v", "-o", "o", "a"}, With(Conversion("o", {"a"}), [](TConvertRequest& r) { r.Verbose = true; })},
        {"--verbose after the inputs",
         {"-o", "o", "a", "b", "--verbose"},
         With(Conversion("o", {"a", "b"}), [](TConvertRequest& r) { r.Verbose = true; })},
        {"-v after -- is an input", {"-o", "o", "--", "-v"}, Conversion("o", {"-v"})},
        {"non-ASCII text passes unchanged",
         {"-o", "Ausgabe \xc3\xbc.kml", "Fl\xc3\xbcge.csv"},
         Conversion("Ausgabe \xc3\xbc.kml", {"Fl\xc3\xbcge.csv"})},
    };
    for (const TConversionCase& row : cases) {
        // Lasts until the end of the iteration, so it also names the row in failures reported from
        // inside ExpectSameRequest, whose own line numbers are the same for every row.
        SCOPED_TRACE(row.Name);
        ExpectSameRequest(ParseConvertArguments(row.Arguments), row.Expected);
    }
}

// The arguments count from left to right, and the first help, version or error decides. "--help
// -o" shows help although -o lacks its value, while "--bogus --help" is an error. "--help" alone
// needs no output or input, so a check for those must not come before it. As the value of -o, or
// after "--", the same word is plain text and the run converts.
TEST(ConvertArgumentsTest, HelpAndVersionWinWhenMet) {
    const struct {
        const char* Name;
        TArguments Arguments;
        TConvertAction Expected;
    } cases[] = {
        {"--help alone", {"--help"}, TConvertAction::ShowHelp},
        {"-h alone", {"-h"}, TConvertAction::ShowHelp},
        {"--help after settings", {"-o", "o", "a", "--help"}, TConvertAction::ShowHelp},
        {"--help before a missing value", {"--help", "-o"}, TConvertAction::ShowHelp},
        {"--version alone", {"--version"}, TConvertAction::ShowVersion},
        {"--version before --help", {"--version", "--help"}, TConvertAction::ShowVersion},
        {"an error before --help", {"--bogus", "--help"}, TConvertAction::UsageError},
        {"--help after -- is an input", {"-o", "o", "--", "--help"}, TConvertAction::Convert},
        {"--help as an option's value", {"-o", "--help", "a"}, TConvertAction::Convert},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        // Only the action is compared, so this test doesn't fix what the other fields hold beside
        // help or version.
        EXPECT_EQ(ParseConvertArguments(row.Arguments).Action, row.Expected);
    }
}

// With no arguments both output and input are missing, and the output is the one reported.
// Messages name an option as it was typed, '-o' or '--output', and without an attached value:
// "--feet=yes" gives '--feet'. "--description=" counts as given although its text is empty, so the
// clash with --description-file can't be found by looking for empty text. The UTF-8 rows fail in
// different ways: E9 lacks its continuation bytes, C3 ends the text one byte early, and ED A0 80
// would encode the surrogate U+D800.
TEST(ConvertArgumentsTest, RefusesWhatItCannotRun) {
    const struct {
        const char* Name;
        TArguments Arguments;
        // The bare problem, without the program's name or the usage lines that ConvertProgramTest
        // expects around it in the printed text.
        const char* Error;
    } cases[] = {
        {"nothing", {}, "no output file given (-o OUTPUT)"},
        {"inputs without output", {"a.csv"}, "no output file given (-o OUTPUT)"},
        {"output without inputs", {"-o", "o"}, "no input file given"},
        {"output without inputs after --", {"-o", "o", "--"}, "no input file given"},
        {"-o last", {"a", "-o"}, "option '-o' requires a value"},
        {"--output last", {"a", "--output"}, "option '--output' requires a value"},
        {"--offset last", {"-o", "o", "a", "--offset"}, "option '--offset' requires a value"},
        {"unknown altitude",
         {"--altitude", "air", "-o", "o", "a"},
         "--altitude takes barometer, gps or ground, not 'air'"},
        {"altitude in capitals",
         {"--altitude=GPS", "-o", "o", "a"},
         "--altitude takes barometer, gps or ground, not 'GPS'"},
        {"empty altitude", {"--altitude=", "-o", "o", "a"}, "--altitude takes barometer, gps or ground, not ''"},
        {"value for a switch", {"--feet=yes", "-o", "o", "a"}, "option '--feet' takes no value"},
        {"value for --help", {"--help=x"}, "option '--help' takes no value"},
        {"value for --verbose", {"--verbose=yes", "-o", "o", "a"}, "option '--verbose' takes no value"},
        {"unknown long option", {"--bogus", "-o", "o", "a"}, "unrecognized option '--bogus'"},
        {"abbreviated long option", {"--desc", "x", "-o", "o", "a"}, "unrecognized option '--desc'"},
        {"unknown short option", {"-x", "-o", "o", "a"}, "unrecognized option '-x'"},
        {"short options are not bundled", {"-hv"}, "unrecognized option '-hv'"},
        {"description in Latin-1",
         {"--description", "Vol \xE9t\xE9", "-o", "o", "a"},
         "--description takes UTF-8 text"},
        {"description cut inside a character",
         {"--description=a\xC3", "-o", "o", "a"},
         "--description takes UTF-8 text"},
        {"description with a surrogate",
         {"--description=\xED\xA0\x80", "-o", "o", "a"},
         "--description takes UTF-8 text"},
        {"both descriptions",
         {"--description", "x", "--description-file", "f", "-o", "o", "a"},
         "--description and --description-file cannot be used together"},
        {"both descriptions, file first",
         {"--description-file=f", "--description=", "-o", "o", "a"},
         "--description and --description-file cannot be used together"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        const TConvertRequest request = ParseConvertArguments(row.Arguments);
        EXPECT_EQ(request.Action, TConvertAction::UsageError);
        EXPECT_EQ(request.UsageError, row.Error);
    }
}
