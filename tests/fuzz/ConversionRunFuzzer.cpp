// Fuzz target for a whole conversion run: the input chooses the settings, up
// to four inputs (files of arbitrary bytes, missing files, folders, repeats),
// what stands at the output path, and one fault to inject. The run must
// either succeed with exactly the fixed document around well-formed
// coordinate lines, or fail with a message that names a file it could not
// handle, leaving the folder as it was.
#include "ConversionRun.h"
#include "FileFaults.h"
#include "FuzzChecks.h"
#include "KmlTestDocument.h"
#include "TestFiles.h"

#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// The description as line 4 carries it: markup characters escaped, the
// characters that XML forbids (controls, U+FFFE, U+FFFF) left out, line feeds
// as CR LF.
std::string ExpectedName(const std::string& description) {
    std::string name;
    for (std::size_t i = 0; i < description.size(); ++i) {
        const char c = description[i];
        const auto byte = static_cast<unsigned char>(c);
        if (description.compare(i, 3, "\xEF\xBF\xBE") == 0 || description.compare(i, 3, "\xEF\xBF\xBF") == 0) {
            i += 2;
        } else if (c == '&') {
            name += "&amp;";
        } else if (c == '<') {
            name += "&lt;";
        } else if (c == '>') {
            name += "&gt;";
        } else if (c == '\n') {
            name += "\r\n";
        } else if (byte >= 0x20 || c == '\t' || c == '\r') {
            name += c;
        }
    }
    return name;
}

void CheckDocument(const std::string& document, const std::string& description, TAltitudeSource source) {
    const std::string problem = KmlDocumentProblem(document, ExpectedName(description),
                                                   source == asClampToGround ? "clampToGround" : "absolute");
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    FuzzCheck(problem.empty(), "a document is the header, coordinate lines and the footer");
}

// The settings carry UTF-8: a description that is not valid UTF-8 is taken
// as Latin-1 and encoded, so every case stays within the contract.
bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string AsUtf8(const std::string& text) {
    if (IsValidUtf8(text)) {
        return text;
    }
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            encoded += c;
        } else {
            encoded += static_cast<char>(0xC0 | byte >> 6);
            encoded += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return encoded;
}

enum TInputKind { ikFile, ikMissing, ikFolder, ikRepeat };
enum TFaultKind { fkNone, fkFailCall, fkReadError, fkWriteError, fkShortReads };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EmptyFuzzFolder();
    const fs::path& folder = FuzzFolder();
    TFuzzBytes input(data, size);

    TConversionSettings settings;
    const std::uint8_t options = input.Byte();
    settings.AltitudeSource = static_cast<TAltitudeSource>(options % 4 == 3 ? options : options % 4);
    settings.ForceFeet = options & 0x10;
    settings.ZOffset = static_cast<std::int32_t>(input.Word());
    settings.Description = AsUtf8(input.Text(200));

    const std::uint8_t outputKind = input.Byte() % 3;  // none, an old file, a folder
    settings.OutputFile = folder / "track.kml";
    if (outputKind == 1) {
        WriteBytes(settings.OutputFile, "previous document\n");
    } else if (outputKind == 2) {
        fs::create_directory(settings.OutputFile);
    }

    const auto faultKind = static_cast<TFaultKind>(input.Byte() % 5);
    const std::uint32_t faultPoint = input.Word() % 4096;

    // Files that cannot be opened: missing ones and folders.
    std::set<fs::path> unopenable;
    const std::size_t inputCount = input.Byte() % 5;
    for (std::size_t i = 0; i < inputCount; ++i) {
        const std::uint8_t kind = input.Byte() % 4;
        const fs::path path = folder / ("log" + std::to_string(i) + ".csv");
        if (kind == ikRepeat && !settings.InputFiles.empty()) {
            settings.InputFiles.push_back(settings.InputFiles.front());
        } else if (kind == ikMissing) {
            settings.InputFiles.push_back(path);
            unopenable.insert(path);
        } else if (kind == ikFolder) {
            fs::create_directory(path);
            settings.InputFiles.push_back(path);
            unopenable.insert(path);
        } else {
            WriteBytes(path, i + 1 == inputCount ? input.Rest() : input.Text(4096));
            settings.InputFiles.push_back(path);
        }
    }

    const std::map<std::string, std::string> before = FolderContents(folder);
    TConversionOutcome outcome;
    std::size_t faultsMet = 0;
    {
        TFileFaults faults;
        switch (faultKind) {
        case fkFailCall: faults.FailCall = faultPoint % 64; break;
        case fkReadError: faults.ReadErrorAfter = faultPoint; break;
        case fkWriteError: faults.WriteErrorAfter = faultPoint; break;
        case fkShortReads: faults.ReadChunk = 1 + faultPoint % 300; break;
        case fkNone: break;
        }
        outcome = RunConversion(settings);
        faultsMet = faults.FaultsMet;
    }

    if (outcome.Text == "Conversion Complete") {
        FuzzCheck(outcome.Caption == "Altrova" && !outcome.Warning, "success has its caption and no warning");
        FuzzCheck(outputKind != 2, "a folder at the output path is never replaced");
        for (const fs::path& path : settings.InputFiles) {
            FuzzCheck(!unopenable.count(path), "a run with an input that cannot be opened does not succeed");
        }
        CheckDocument(ReadBytes(settings.OutputFile), settings.Description, settings.AltitudeSource);
        std::map<std::string, std::string> after = FolderContents(folder);
        after.erase("track.kml");
        std::map<std::string, std::string> expected = before;
        expected.erase("track.kml");
        FuzzCheck(after == expected, "a successful run changes nothing but the output");
        return 0;
    }

    FuzzCheck(outcome.Caption == "Altrova Error" && outcome.Warning, "a failure has its caption and the warning");
    FuzzCheck(FolderContents(folder) == before, "a failed run leaves the folder as it was");
    const std::string output = settings.OutputFile.string();
    if (outcome.Text == "Unable to open " + output) {
        FuzzCheck(outputKind == 2 || (faultKind == fkFailCall && faultsMet), "the output is refused only for a cause");
        return 0;
    }
    if (outcome.Text == "Unable to write " + output) {
        FuzzCheck(faultsMet && (faultKind == fkWriteError || faultKind == fkFailCall),
                  "a write fails only under a write fault");
        return 0;
    }
    bool named = false;
    for (const fs::path& path : settings.InputFiles) {
        if (outcome.Text == "Unable to open " + path.string()) {
            FuzzCheck(unopenable.count(path) || (faultKind == fkFailCall && faultsMet),
                      "an input is refused only for a cause");
            named = true;
        } else if (outcome.Text == "Unable to read " + path.string()) {
            FuzzCheck(faultsMet && (faultKind == fkReadError || faultKind == fkFailCall),
                      "a read fails only under a read fault");
            named = true;
        }
    }
    FuzzCheck(named, "a failure names the output or an input");
    return 0;
}
