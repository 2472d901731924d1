// The real altrova-convert, run as a script runs it: exit status, what it
// prints, and a document byte for byte the one RunConversion writes for the
// same settings, on every platform the program is built for.
#include "ConversionRun.h"
#include "ProgramRun.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fstream>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Standard output and error are text streams: on Windows the C runtime writes
// CR LF for every line feed.
#ifdef _WIN32
const std::string LineEnd = "\r\n";
#else
const std::string LineEnd = "\n";
#endif

const std::string Program = "altrova-convert";

// Field 4 is the barometric and field 16 the GPS altitude; each header's unit
// letter follows from its column names, so the settings all show in the points.
const std::string MetreLog = "Time,a,b,c,AltM,f5,f6,f7,f8,f9,Lat,NS,Lon,EW,f14,f15,GpsAltM,end\n"
                             "1,2,3,4,500,6,7,8,9,10,4730.5000,N,00830.2500,E,14,15,1620,x\n"
                             "1,2,3,4,510,6,7,8,9,10,4731.0000,S,00831.0000,W,14,15,1630,x\n";
const std::string FeetLog = "Time,a,b,c,AltF,f5,f6,f7,f8,f9,Lat,NS,Lon,EW,f14,f15,GpsAltF,end\n"
                            "1,2,3,4,1000,6,7,8,9,10,4732.0000,N,00832.0000,E,14,15,3281,x\n";
// A name in two lines, CR LF and a final line feed: all of it is the name.
const std::string DescriptionBytes = "\xc3\x9c"
                                     "ber den Alpen\r\nzweiter Flug\n";

// The same name as a Windows editor saves it in UTF-16, its byte-order mark
// first.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}
const std::u16string DescriptionUtf16 = u"\u00dcber den Alpen\r\n\U0001F6E9 zweiter Flug\n";
const std::string DescriptionFromUtf16 = "\xc3\x9c"
                                         "ber den Alpen\r\n\xF0\x9F\x9B\xA9 zweiter Flug\n";
// Lone surrogates, high and low, and an odd last byte: each one U+FFFD.
const std::string BrokenUtf16Bytes = std::string("\xFF\xFE"
                                                 "a\0\0\xD8"
                                                 "b\0\0\xDC"
                                                 "c",
                                                 11);
const std::string DescriptionFromBrokenUtf16 = "a\xEF\xBF\xBD"
                                               "b\xEF\xBF\xBD\xEF\xBF\xBD";
// What cmd's echo and the editors' "ANSI" setting write on a Western system.
const std::string AnsiBytes = "Vol \xe9t\xe9\r\n";
// Longer than one read of the file, with characters across every boundary.
std::string LongDescription() {
    std::string text;
    while (text.size() < 3 * 64 * 1024) {
        text += "Fl\xc3\xbcge \xe2\x80\x93 \xF0\x9F\x9B\xA9 ";
    }
    return text;
}

std::string Text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Every file of a folder, by its name in UTF-8, with its bytes.
std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files[Text(entry.path().filename())] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return files;
}

class ConvertProgramTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    const fs::path Output = Folder / "out";  // a folder of its own, listed whole
    std::map<std::string, fs::path> Paths;

    void SetUp() override {
        fs::create_directory(Output);
        Paths = {
            {"{metres}", Folder / "metres.csv"},
            {"{feet}", Folder / "feet.csv"},
            {"{descfile}", Folder / "name.txt"},
            {"{descbom}", Folder / "name-bom.txt"},
            {"{desc16le}", Folder / "name-utf16le.txt"},
            {"{desc16be}", Folder / "name-utf16be.txt"},
            {"{desc16broken}", Folder / "name-utf16-broken.txt"},
            {"{descansi}", Folder / "name-ansi.txt"},
            {"{descbombad}", Folder / "name-bom-ansi.txt"},
            {"{desclong}", Folder / "name-long.txt"},
            {"{unicode}", Folder.Path() / fs::path(u8"Fl\u00fcge \u00fcber 3000 m \u2013 Tag 1.csv")},
            {"{missing}", Folder / "missing.csv"},
            {"{out}", Output / "track.kml"},
            {"{unicodeout}", Output / fs::path(u8"Ausgabe \u00fc \u00df \u6771\u4eac.kml")},
            {"{nofolder}", Output / "no such folder" / "track.kml"},
            {"{logs}", Folder / "logs"},
            {"{metresagain}", Folder / "logs" / ".." / "metres.csv"},
#ifdef __linux__
            {"{memory}", "/proc/self/mem"},
            {"{full}", "/dev/full"},
#endif
        };
        fs::create_directory(Paths["{logs}"]);
        WriteBytes(Paths["{metres}"], MetreLog);
        WriteBytes(Paths["{feet}"], FeetLog);
        WriteBytes(Paths["{unicode}"], FeetLog + MetreLog);
        WriteBytes(Paths["{descfile}"], DescriptionBytes);
        WriteBytes(Paths["{descbom}"], "\xEF\xBB\xBF" + DescriptionBytes);
        WriteBytes(Paths["{desc16le}"], Utf16Bytes(DescriptionUtf16, false));
        WriteBytes(Paths["{desc16be}"], Utf16Bytes(DescriptionUtf16, true));
        WriteBytes(Paths["{desc16broken}"], BrokenUtf16Bytes);
        WriteBytes(Paths["{descansi}"], AnsiBytes);
        WriteBytes(Paths["{descbombad}"], "\xEF\xBB\xBF" + AnsiBytes);
        WriteBytes(Paths["{desclong}"], LongDescription());
    }

    fs::path Resolve(const std::string& token) { return Paths.at(token); }

    // Each token in an argument replaced by its path's text.
    std::vector<std::string> Arguments(std::vector<std::string> arguments) {
        for (std::string& argument : arguments) {
            for (const auto& [token, path] : Paths) {
                const std::size_t at = argument.find(token);
                if (at != std::string::npos) {
                    argument.replace(at, token.size(), Text(path));
                }
            }
        }
        return arguments;
    }

    // The output folder emptied, or holding an earlier document.
    void PrepareOutput(bool earlierDocument) {
        fs::remove_all(Output);
        fs::create_directory(Output);
        if (earlierDocument) {
            WriteBytes(Paths["{out}"], "earlier document");
        }
    }

    TProgramRun Run(const std::vector<std::string>& arguments) {
        return RunProgram(ALTROVA_CONVERT_PROGRAM, Arguments(arguments));
    }
};

struct TProgramCase {
    const char* Name;
    std::vector<std::string> Arguments = {};
    std::vector<std::string> Inputs = {};  // tokens, in order
    std::string OutputFile = "";           // token
    TAltitudeSource AltitudeSource = asBarometer;
    bool ForceFeet = false;
    std::int32_t ZOffset = 0;
    std::string Description = "";
    bool EarlierDocument = false;
    int ExitStatus = 0;
    std::string Message = "";  // of a run that fails, after the program's name; tokens for paths
};

}  // namespace

TEST_F(ConvertProgramTest, WritesWhatTheRunWritesAndReportsItsOutcome) {
    const TProgramCase cases[] = {
        {.Name = "defaults", .Arguments = {"-o", "{out}", "{metres}"}, .Inputs = {"{metres}"}, .OutputFile = "{out}"},
        {.Name = "every setting, values apart",
         .Arguments = {"--altitude", "gps", "--feet", "--offset", "15m", "--description",
                       "Flug \xc3\xbc"
                       "ber \"die\" Alpen, C:\\Logs\\ 2\\",
                       "-o", "{out}", "{metres}", "{feet}"},
         .Inputs = {"{metres}", "{feet}"},
         .OutputFile = "{out}",
         .AltitudeSource = asGps,
         .ForceFeet = true,
         .ZOffset = 15,
         .Description = "Flug \xc3\xbc"
                        "ber \"die\" Alpen, C:\\Logs\\ 2\\"},
        {.Name = "ground, negative offset, values after =",
         .Arguments = {"--altitude=ground", "--offset=-20", "--output={out}", "--description=", "{feet}", "{metres}",
                       "{feet}"},
         .Inputs = {"{feet}", "{metres}", "{feet}"},
         .OutputFile = "{out}",
         .AltitudeSource = asClampToGround,
         .ZOffset = -20},
        {.Name = "description file taken byte for byte",
         .Arguments = {"--description-file", "{descfile}", "-o{out}", "--", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .Description = DescriptionBytes},
        {.Name = "a UTF-8 byte-order mark is no part of the name",
         .Arguments = {"--description-file={descbom}", "-o", "{out}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .Description = DescriptionBytes},
        {.Name = "UTF-16 little endian with its byte-order mark",
         .Arguments = {"--description-file={desc16le}", "-o", "{out}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .Description = DescriptionFromUtf16},
        {.Name = "UTF-16 big endian with its byte-order mark",
         .Arguments = {"--description-file={desc16be}", "-o", "{out}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .Description = DescriptionFromUtf16},
        {.Name = "UTF-16 with lone surrogates and an odd last byte",
         .Arguments = {"--description-file={desc16broken}", "-o", "{out}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .Description = DescriptionFromBrokenUtf16},
#ifdef _WIN32
        // Read in the ANSI code page, Windows-1252 on Western systems and in
        // wine's default setting.
        {.Name = "text in the ANSI code page",
         .Arguments = {"--description-file={descansi}", "-o", "{out}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .Description = "Vol \xc3\xa9t\xc3\xa9\r\n"},
#endif
        {.Name = "a description file longer than one read",
         .Arguments = {"--description-file", "{desclong}", "-o", "{out}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .Description = LongDescription()},
        {.Name = "the last description and offset win",
         .Arguments = {"--description", "first", "--offset", "15", "-o", "{out}", "--description=second", "--offset=-3",
                       "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{out}",
         .ZOffset = -3,
         .Description = "second"},
        {.Name = "names beyond ASCII, with blanks",
         .Arguments = {"-o", "{unicodeout}", "--description", "\xe6\x9d\xb1\xe4\xba\xac \xe2\x80\x93 Z\xc3\xbcrich",
                       "{unicode}", "{metres}"},
         .Inputs = {"{unicode}", "{metres}"},
         .OutputFile = "{unicodeout}",
         .Description = "\xe6\x9d\xb1\xe4\xba\xac \xe2\x80\x93 Z\xc3\xbcrich"},
        {.Name = "an earlier document is replaced",
         .Arguments = {"-o", "{out}", "{feet}"},
         .Inputs = {"{feet}"},
         .OutputFile = "{out}",
         .EarlierDocument = true},
        {.Name = "a missing input stops the run",
         .Arguments = {"-o", "{out}", "{metres}", "{missing}", "{feet}"},
         .Inputs = {"{metres}", "{missing}", "{feet}"},
         .OutputFile = "{out}",
         .ExitStatus = 1,
         .Message = "Unable to open {missing}"},
        {.Name = "a missing input leaves the earlier document",
         .Arguments = {"-o", "{out}", "{missing}"},
         .Inputs = {"{missing}"},
         .OutputFile = "{out}",
         .EarlierDocument = true,
         .ExitStatus = 1,
         .Message = "Unable to open {missing}"},
        {.Name = "output in a missing folder",
         .Arguments = {"-o", "{nofolder}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{nofolder}",
         .ExitStatus = 1,
         .Message = "Unable to open {nofolder}"},
        {.Name = "an input as the output, by another name",
         .Arguments = {"-o", "{metresagain}", "{feet}", "{metres}"},
         .Inputs = {"{feet}", "{metres}"},
         .OutputFile = "{metresagain}",
         .ExitStatus = 1,
         .Message = "Unable to write {metresagain}: it is also an input"},
        {.Name = "an input given as a folder",
         .Arguments = {"-o", "{out}", "{metres}", "{logs}"},
         .Inputs = {"{metres}", "{logs}"},
         .OutputFile = "{out}",
         .ExitStatus = 1,
         .Message = "Unable to open {logs}"},
#ifdef __linux__
        // Opens, then fails at the first read.
        {.Name = "an input that fails while being read",
         .Arguments = {"-o", "{out}", "{metres}", "{memory}"},
         .Inputs = {"{metres}", "{memory}"},
         .OutputFile = "{out}",
         .EarlierDocument = true,
         .ExitStatus = 1,
         .Message = "Unable to read {memory}"},
        // A device written directly, which takes no byte.
        {.Name = "an output that takes no byte",
         .Arguments = {"-o", "{full}", "{metres}"},
         .Inputs = {"{metres}"},
         .OutputFile = "{full}",
         .ExitStatus = 1,
         .Message = "Unable to write {full}"},
#endif
    };
    for (const TProgramCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TConversionSettings settings;
        for (const std::string& input : row.Inputs) {
            settings.InputFiles.push_back(Resolve(input));
        }
        settings.OutputFile = Resolve(row.OutputFile);
        settings.AltitudeSource = row.AltitudeSource;
        settings.ForceFeet = row.ForceFeet;
        settings.ZOffset = row.ZOffset;
        settings.Description = row.Description;

        PrepareOutput(row.EarlierDocument);
        const TConversionOutcome outcome = RunConversion(settings);
        const auto expected = Listing(Output);
        PrepareOutput(row.EarlierDocument);
        const TProgramRun run = Run(row.Arguments);

        EXPECT_EQ(run.ExitStatus, row.ExitStatus);
        EXPECT_EQ(outcome.Kind != TOutcomeKind::Complete, row.ExitStatus != 0) << outcome.Text;
        EXPECT_EQ(run.Errors, row.Message.empty() ? "" : Program + ": " + Arguments({row.Message})[0] + LineEnd);
        EXPECT_EQ(run.Output, "");
        EXPECT_EQ(Listing(Output), expected);
    }
    EXPECT_EQ(ReadBytes(Resolve("{metres}")), MetreLog);
}

TEST_F(ConvertProgramTest, TellsWhatWasMadeAndWarnsOfNoPoint) {
    // 1,234 records, one of them without a position fix; a log of one record;
    // logs that give no point: a header alone, records without a fix, bytes
    // that are no log.
    std::string many = MetreLog.substr(0, MetreLog.find('\n') + 1);
    for (int i = 0; i < 1233; ++i) {
        many += "1,2,3,4,500,6,7,8,9,10,4730.5000,N,00830.2500,E,14,15,1620,x\n";
    }
    many += "1,2,3,4,500,6,7,8,9,10,,N,00830.2500,E,14,15,1620,x\n";
    WriteBytes(Folder / "many.csv", many);
    WriteBytes(Folder / "one.csv", FeetLog);
    WriteBytes(Folder / "header.csv", MetreLog.substr(0, MetreLog.find('\n') + 1));
    WriteBytes(Folder / "nofix.csv", "Time\n1,2,3,4,500,6,7,8,9,10,,N,,E,14,15,1620,x\n\n");
    WriteBytes(Folder / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    for (const char* name : {"many", "one", "header", "nofix", "picture"}) {
        Paths["{" + std::string(name) + "}"] = Folder / (std::string(name) + (name[0] == 'p' ? ".png" : ".csv"));
    }
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        std::vector<std::string> Inputs;
        std::string Errors;  // tokens for the inputs' names, lines ending in LF
    } cases[] = {
        {"quiet when points were written", {"-o", "{out}", "{metres}", "{many}"}, {"{metres}", "{many}"}, ""},
        {"-v with one log",
         {"-v", "-o", "{out}", "{metres}"},
         {"{metres}"},
         "{metres}: 2 records, 2 track points\n"
         "in all: 2 records, 2 track points from 1 log\n"},
        {"--verbose: thousands and one of each",
         {"-o", "{out}", "--verbose", "{many}", "{one}", "{metres}"},
         {"{many}", "{one}", "{metres}"},
         "{many}: 1,234 records, 1,233 track points\n"
         "{one}: 1 record, 1 track point\n"
         "{metres}: 2 records, 2 track points\n"
         "in all: 1,237 records, 1,236 track points from 3 logs\n"},
        {"a log without points among others",
         {"-v", "-o", "{out}", "{header}", "{one}"},
         {"{header}", "{one}"},
         "{header}: 0 records, 0 track points\n"
         "{one}: 1 record, 1 track point\n"
         "in all: 1 record, 1 track point from 2 logs\n"},
        {"a header alone",
         {"-o", "{out}", "{header}"},
         {"{header}"},
         "altrova-convert: warning: no track point in {header}\n"},
        {"no position fix, verbose",
         {"-o", "{out}", "{nofix}", "-v"},
         {"{nofix}"},
         "{nofix}: 2 records, 0 track points\n"
         "in all: 2 records, 0 track points from 1 log\n"
         "altrova-convert: warning: no track point in {nofix}\n"},
        {"no log at all",
         {"-o", "{out}", "{picture}"},
         {"{picture}"},
         "altrova-convert: warning: no track point in {picture}\n"},
        {"several logs without a point",
         {"-o", "{out}", "{header}", "{nofix}", "{picture}"},
         {"{header}", "{nofix}", "{picture}"},
         "altrova-convert: warning: no track point in any of the 3 logs\n"},
        {"the document goes to standard output, the report to standard error",
         {"-v", "-o", "-", "{one}"},
         {"{one}"},
         "{one}: 1 record, 1 track point\n"
         "in all: 1 record, 1 track point from 1 log\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        TConversionSettings settings;
        for (const std::string& input : row.Inputs) {
            settings.InputFiles.push_back(Resolve(input));
        }
        settings.OutputFile = Resolve("{out}");
        PrepareOutput(true);
        ASSERT_TRUE(RunConversion(settings).Kind == TOutcomeKind::Complete);
        const std::string document = ReadBytes(Resolve("{out}"));
        PrepareOutput(true);
        const TProgramRun run = Run(row.Arguments);

        // Written as it would be without a word, and with exit status 0.
        EXPECT_EQ(run.ExitStatus, 0);
        // Every token by its path's text, every line feed as the stream writes it.
        std::string errors = row.Errors;
        for (const auto& [token, path] : Paths) {
            for (std::size_t at = 0; (at = errors.find(token, at)) != std::string::npos;) {
                errors.replace(at, token.size(), Text(path));
            }
        }
        for (std::size_t at = 0; (at = errors.find('\n', at)) != std::string::npos; at += LineEnd.size()) {
            errors.replace(at, 1, LineEnd);
        }
        EXPECT_EQ(run.Errors, errors);
        const bool toStandardOutput = row.Arguments[2] == "-";
        EXPECT_EQ(run.Output, toStandardOutput ? document : "");
        EXPECT_EQ(ReadBytes(Resolve("{out}")), toStandardOutput ? "earlier document" : document);
    }
}

TEST_F(ConvertProgramTest, VerboseFailuresSayOnlyWhatFailed) {
    // A run that stops makes nothing: its message is all, as without -v.
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        std::string Message;
    } cases[] = {
        {"a missing input after a log", {"-v", "-o", "{out}", "{metres}", "{missing}"}, "Unable to open {missing}"},
        {"output in a missing folder", {"--verbose", "-o", "{nofolder}", "{metres}"}, "Unable to open {nofolder}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        PrepareOutput(true);
        const auto before = Listing(Output);
        const TProgramRun run = Run(row.Arguments);
        EXPECT_EQ(run.ExitStatus, 1);
        EXPECT_EQ(run.Errors, Program + ": " + Arguments({row.Message})[0] + LineEnd);
        EXPECT_EQ(run.Output, "");
        EXPECT_EQ(Listing(Output), before);
    }
}

TEST_F(ConvertProgramTest, StandardOutputTakesTheDocument) {
    // "-o -", or a name of standard output, writes through the descriptor the
    // program was given: after what ">>" left there, not over it.
    TConversionSettings settings;
    settings.InputFiles = {Resolve("{metres}"), Resolve("{feet}")};
    settings.OutputFile = Resolve("{out}");
    PrepareOutput(false);
    ASSERT_TRUE(RunConversion(settings).Kind == TOutcomeKind::Complete);
    const std::string document = ReadBytes(Resolve("{out}"));
    const struct {
        const char* Name;
        std::string Output;
        std::string Before;
        std::string Printed;
    } cases[] = {
        {"-", "-", "", document},
        {"- after earlier text", "-", "earlier text\n", "earlier text\n" + document},
#ifndef _WIN32
        {"/dev/stdout after earlier text", "/dev/stdout", "earlier text\n", "earlier text\n" + document},
        {"/dev/fd/1", "/dev/fd/1", "", document},
        {"/dev/null", "/dev/null", "", ""},
#endif
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        PrepareOutput(true);
        const auto before = Listing(Output);
        const TProgramRun run = RunProgram(ALTROVA_CONVERT_PROGRAM, Arguments({"-o", row.Output, "{metres}", "{feet}"}),
                                           {.OutputBefore = row.Before});
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Errors, "");
        EXPECT_EQ(run.Output, row.Printed);
        EXPECT_EQ(Listing(Output), before);
        EXPECT_FALSE(fs::exists("-"));
    }
}

#ifndef _WIN32
TEST_F(ConvertProgramTest, StoppedRunLeavesTheFolderAsItWas) {
    // A run that waits for its log through a pipe is stopped halfway. Its
    // document has no name in the folder (where the file system allows), so
    // even SIGKILL leaves nothing; a named temporary file (forced here, as
    // where the file system has no unnamed files) goes on SIGINT, SIGTERM and
    // SIGHUP. The earlier document stays.
    const fs::path fifo = Folder / "feed.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const bool unnamedFiles = MakesUnnamedFiles(Output);
    const struct {
        const char* Name;
        int Signal;
        bool Named;
    } cases[] = {
        {"SIGKILL", SIGKILL, false},
        {"SIGINT", SIGINT, false},
        {"SIGTERM", SIGTERM, false},
        {"SIGINT, named temporary", SIGINT, true},
        {"SIGTERM, named temporary", SIGTERM, true},
        {"SIGHUP, named temporary", SIGHUP, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        const bool named = row.Named || !unnamedFiles;
        if (named && row.Signal == SIGKILL) {
            continue;  // nothing can remove a name then
        }
        PrepareOutput(true);
        const auto before = Listing(Output);
        std::size_t entriesWhileWaiting = 0;
        const TProgramRun run = RunProgramStopped(
            ALTROVA_CONVERT_PROGRAM, Arguments({"-o", "{out}", Text(fifo)}),
            row.Named ? std::vector<std::string>{"ALTROVA_NAMED_TEMPORARIES=1"} : std::vector<std::string>{}, fifo,
            MetreLog, [&] { entriesWhileWaiting = Listing(Output).size(); }, row.Signal);
        EXPECT_EQ(entriesWhileWaiting, before.size() + (named ? 1 : 0));
        EXPECT_EQ(run.ExitStatus, 128 + row.Signal);
        EXPECT_EQ(run.Errors, "");
        EXPECT_EQ(Listing(Output), before);
    }
}
#endif

#ifdef _WIN32
TEST_F(ConvertProgramTest, DeviceNamedAloneTakesTheDocument) {
    // NUL and CON as scripts and users type them, run from a console in the
    // output folder: the device takes the document (the console shows it),
    // and no file of that name, temporary file or changed document shows in
    // the folder. NUL also on a failed run, whose message names the input.
    TConversionSettings settings;
    settings.InputFiles = {Resolve("{metres}"), Resolve("{feet}")};
    settings.OutputFile = Resolve("{out}");
    PrepareOutput(false);
    ASSERT_FALSE(RunConversion(settings).Warning);
    std::string shown = ReadBytes(Resolve("{out}"));
    for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) {
        shown.erase(at, 1);
    }
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        int ExitStatus;
        std::string Errors;
        std::string Shown;
    } cases[] = {
        {"NUL", {"-o", "NUL", "{metres}", "{feet}"}, 0, "", ""},
        {"nul with an extension", {"-o", "nul.kml", "{metres}", "{feet}"}, 0, "", ""},
        {"NUL with a colon", {"-o", "NUL:", "{metres}", "{feet}"}, 0, "", ""},
        {"device namespace", {"-o", "\\\\.\\NUL", "{metres}", "{feet}"}, 0, "", ""},
        {"NUL, a missing input",
         {"-o", "NUL", "{metres}", "{missing}"},
         1,
         Program + ": " + Arguments({"Unable to open {missing}"})[0] + LineEnd,
         ""},
        {"CON", {"-o", "CON", "{metres}", "{feet}"}, 0, "", shown},
        {"con with an extension", {"--output=con.kml", "{metres}", "{feet}"}, 0, "", shown},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        PrepareOutput(true);
        const auto before = Listing(Output);
        const TConsoleRun run =
            RunProgramOnConsole(ALTROVA_CONVERT_PROGRAM, Arguments(row.Arguments), {.CurrentFolder = Output});
        EXPECT_EQ(run.ExitStatus, row.ExitStatus);
        EXPECT_EQ(run.Errors, row.Errors);
        EXPECT_EQ(run.Output, "");
        EXPECT_EQ(run.Console, row.Shown);
        EXPECT_EQ(FolderChanges(before, Listing(Output)), "");
    }
}

TEST_F(ConvertProgramTest, CtrlCLeavesTheFolderAsItWas) {
    // Ctrl+C on the console halfway through a large log, once the temporary
    // file beside the output holds part of the document: that file goes, an
    // earlier document stays as it was, and the run ends with the status of
    // a program stopped so on Windows.
    constexpr std::uint32_t StoppedByCtrlC = 0xC000013A;  // STATUS_CONTROL_C_EXIT
    const fs::path large = Folder / "large.csv";
    {
        const std::string records = MetreLog.substr(MetreLog.find('\n') + 1);
        std::string block;
        while (block.size() < 1024 * 1024) {
            block += records;
        }
        std::ofstream file(large, std::ios::binary);
        file << MetreLog.substr(0, MetreLog.find('\n') + 1);
        for (int i = 0; i < 256; ++i) {
            file << block;
        }
        ASSERT_TRUE(file.good());
    }
    for (const bool earlierDocument : {true, false}) {
        SCOPED_TRACE(earlierDocument ? "earlier document" : "no earlier document");
        PrepareOutput(earlierDocument);
        const auto before = Listing(Output);
        std::uintmax_t partWritten = 0;
        const auto underWay = [&] {
            std::error_code error;
            for (const fs::directory_entry& entry : fs::directory_iterator(Output, error)) {
                const std::uintmax_t size = entry.file_size(error);
                if (!error && entry.path().filename() != "track.kml" && size > 0) {
                    partWritten = size;
                    return true;
                }
            }
            return false;
        };
        const TConsoleRun run = RunProgramOnConsole(ALTROVA_CONVERT_PROGRAM, Arguments({"-o", "{out}", Text(large)}),
                                                    {.PressCtrlC = underWay});
        EXPECT_GT(partWritten, 0u);
        EXPECT_EQ(static_cast<std::uint32_t>(run.ExitStatus), StoppedByCtrlC);
        EXPECT_EQ(run.Errors, "");
        EXPECT_EQ(run.Output, "");
        EXPECT_EQ(FolderChanges(before, Listing(Output)), "");
    }
}
#endif

TEST_F(ConvertProgramTest, AnswersHelpVersionAndUsageErrors) {
    const std::string usage =
        "Usage: " + Program + " -o OUTPUT [--altitude barometer|gps|ground] [--feet] [--offset N]";
    // A usage error's whole text: what is wrong, the usage and where to look.
    const auto usageError = [&](const std::string& problem) {
        return Program + ": " + problem + LineEnd + usage + LineEnd +
               "       [--description TEXT | --description-file FILE] [-v] [--] INPUT..." + LineEnd + "Try '" +
               Program + " --help' for more information." + LineEnd;
    };
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        int ExitStatus;
        std::string OutputStart;
        std::string Errors;
    } cases[] = {
        {"no arguments", {}, 2, "", usageError("no output file given (-o OUTPUT)")},
        {"unknown altitude",
         {"--altitude", "air", "-o", "{out}", "{metres}"},
         2,
         "",
         usageError("--altitude takes barometer, gps or ground, not 'air'")},
        {"unknown option", {"-o", "{out}", "--loud", "{metres}"}, 2, "", usageError("unrecognized option '--loud'")},
#ifndef _WIN32
        // Only a POSIX command line hands over bytes that are not text.
        {"a description in Latin-1",
         {"--description", "Vol \xe9t\xe9", "-o", "{out}", "{metres}"},
         2,
         "",
         usageError("--description takes UTF-8 text")},
        {"a description cut inside a character",
         {"--description", "a\xc3", "-o", "{out}", "{metres}"},
         2,
         "",
         usageError("--description takes UTF-8 text")},
#endif
        {"--help", {"--help"}, 0, usage + LineEnd, ""},
        {"--help among settings", {"-o", "{out}", "{metres}", "-h"}, 0, usage + LineEnd, ""},
        {"--version", {"--version"}, 0, Program + " " ALTROVA_VERSION + LineEnd, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        PrepareOutput(true);
        const auto before = Listing(Output);
        const TProgramRun run = Run(row.Arguments);
        EXPECT_EQ(run.ExitStatus, row.ExitStatus);
        EXPECT_EQ(run.Output.substr(0, row.OutputStart.size()), row.OutputStart);
        EXPECT_EQ(run.Output.empty(), row.OutputStart.empty());
        EXPECT_EQ(run.Errors, row.Errors);
        EXPECT_EQ(Listing(Output), before);
    }
    // The version line is all there is.
    EXPECT_EQ(Run({"--version"}).Output, Program + " " ALTROVA_VERSION + LineEnd);
}

TEST_F(ConvertProgramTest, DescriptionFileThatCannotBeTakenLeavesTheOutputAlone) {
    const struct {
        const char* Name;
        std::string File;  // a token, or a path as it is
        std::string Message;
    } cases[] = {
        {"missing", "{missing}", "Unable to open {missing}"},
        {"a folder", "{logs}", "Unable to open {logs}"},
#ifndef _WIN32
        // Opens, then fails at the first read.
        {"failing while being read", "/proc/self/mem", "Unable to read /proc/self/mem"},
        // Neither UTF-8 nor marked as UTF-16: POSIX has no code page to
        // read it in.
        {"text in Latin-1", "{descansi}", "Unable to read {descansi}: it is not UTF-8 text"},
#endif
        {"a UTF-8 byte-order mark before other text", "{descbombad}",
         "Unable to read {descbombad}: it is not UTF-8 text"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        PrepareOutput(true);
        const auto before = Listing(Output);
        const TProgramRun run = Run({"--description-file", row.File, "-o", "{out}", "{metres}"});
        EXPECT_EQ(run.ExitStatus, 1);
        EXPECT_EQ(run.Errors, Program + ": " + Arguments({row.Message})[0] + LineEnd);
        EXPECT_EQ(run.Output, "");
        EXPECT_EQ(Listing(Output), before);
    }
}
