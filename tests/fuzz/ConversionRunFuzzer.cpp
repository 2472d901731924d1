// Fuzz target for a whole conversion run: the input chooses the settings, up
// to four inputs (files of arbitrary bytes, missing files, folders, repeats),
// what stands at the output path, and one fault to inject. The run must
// either succeed with exactly the fixed document around well-formed
// coordinate lines, which an XML parser takes whatever the description, or
// fail with the kind of fault and the file it could not handle, leaving the
// folder as it was.
#include "ConversionRun.h"
#include "FileFaults.h"
#include "FuzzChecks.h"
#include "KernelSets.h"
#include "KmlTestDocument.h"
#include "TestFiles.h"
#include "fast/Kernels.h"

// libxml2 is at hand in every native build; a cross build for Windows has
// none, and its documents are the same bytes.
#if defined(ALTROVA_FUZZ_XML_PARSER)
#include <libxml/parser.h>
#endif

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The length of the maximal subpart at the start of text (a lead byte of
// 0x80 or more): the longest prefix that some well-formed sequence starts
// with, told from the range of code points such a prefix could still
// complete to; at least one byte. Sets wellFormed when it is a whole sequence.
std::size_t MaximalSubpart(std::string_view text, bool& wellFormed) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    wellFormed = false;
    if (length == 0) {
        return 1;
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::uint32_t prefix = lead & (0x7F >> length);
    std::size_t taken = 1;
    for (; taken < length; ++taken) {
        if (taken == text.size() || (static_cast<unsigned char>(text[taken]) & 0xC0) != 0x80) {
            break;
        }
        const std::uint32_t next = prefix << 6 | (static_cast<unsigned char>(text[taken]) & 0x3F);
        const int freeBits = 6 * static_cast<int>(length - taken - 1);
        const std::uint32_t low = next << freeBits;
        const std::uint32_t high = low | ((std::uint32_t{1} << freeBits) - 1);
        const bool reachesValid = high >= smallest[length] && low <= 0x10FFFF && !(low >= 0xD800 && high <= 0xDFFF);
        if (!reachesValid) {
            break;
        }
        prefix = next;
    }
    if (taken == length) {
        wellFormed = true;
        return length;
    }
    return taken;
}

// The description as line 4 carries it: markup characters escaped, the
// characters that XML forbids (controls, U+FFFE, U+FFFF) left out, each
// maximal subpart of ill-formed UTF-8 as U+FFFD, line feeds as CR LF.
std::string ExpectedName(const std::string& description) {
    std::string name;
    for (std::size_t i = 0; i < description.size();) {
        const char c = description[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            bool wellFormed = false;
            const std::size_t length = MaximalSubpart(std::string_view(description).substr(i), wellFormed);
            const std::string sequence = description.substr(i, length);
            if (!wellFormed) {
                name += "\xEF\xBF\xBD";
            } else if (sequence != "\xEF\xBF\xBE" && sequence != "\xEF\xBF\xBF") {
                name += sequence;
            }
            i += length;
            continue;
        }
        if (c == '&') {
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
        ++i;
    }
    return name;
}

#if defined(ALTROVA_FUZZ_XML_PARSER)
// What a real XML parser says of the document: true when well-formed.
bool ParsesAsXml(const std::string& document) {
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    FuzzCheck(context != nullptr, "the XML parser starts");
    const xmlDocPtr parsed = xmlCtxtReadMemory(context, document.data(), static_cast<int>(document.size()), "track.kml",
                                               nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool wellFormed = parsed != nullptr && context->wellFormed;
    xmlFreeDoc(parsed);
    xmlFreeParserCtxt(context);
    return wellFormed;
}
#endif

void CheckDocument(const std::string& document, const std::string& description, TAltitudeSource source) {
    const std::string problem = KmlDocumentProblem(document, ExpectedName(description),
                                                   source == asClampToGround ? "clampToGround" : "absolute");
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    FuzzCheck(problem.empty(), "a document is the header, coordinate lines and the footer");
#if defined(ALTROVA_FUZZ_XML_PARSER)
    FuzzCheck(ParsesAsXml(document), "a document is well-formed XML");
#endif
}

// Text that is well-formed UTF-8 throughout, for the cases that should keep
// every byte of the description: each byte of 0x80 or more read as Latin-1.
std::string AsLatin1InUtf8(const std::string& text) {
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
    // Any bytes at all, or the same read as Latin-1 so that multibyte text
    // comes through whole.
    const std::string description = input.Text(200);
    settings.Description = options & 0x20 ? AsLatin1InUtf8(description) : description;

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

    if (outcome.Kind == TOutcomeKind::Complete) {
        FuzzCheck(outcome.Caption == "Altrova" && !outcome.Warning, "success has its caption and no warning");
        FuzzCheck(outcome.Path.empty(), "success names no file");
        FuzzCheck(outputKind != 2, "a folder at the output path is never replaced");
        for (const fs::path& path : settings.InputFiles) {
            FuzzCheck(!unopenable.count(path), "a run with an input that cannot be opened does not succeed");
        }
        const std::string document = ReadBytes(settings.OutputFile);
        CheckDocument(document, settings.Description, settings.AltitudeSource);
        // The counts agree with the document: a point per coordinate line,
        // each from a record, an entry per input.
        FuzzCheck(outcome.InputsMade.size() == settings.InputFiles.size(), "every input of a complete run is counted");
        for (const TInputMade& made : outcome.InputsMade) {
            FuzzCheck(made.TrackPoints <= made.Records, "every track point comes from a record");
        }
        const std::size_t coordinates = document.find("<coordinates>\r\n") + 15;
        const std::size_t lines = static_cast<std::size_t>(
            std::count(document.begin() + static_cast<std::ptrdiff_t>(coordinates),
                       document.begin() + static_cast<std::ptrdiff_t>(document.find("</coordinates>")), '\n'));
        FuzzCheck(TotalMade(outcome).TrackPoints == lines, "the points counted are the document's");
        // A sampled run writes the same document, and its sample holds as
        // many points as it can of it.
        TTrackSample sample;
        FuzzCheck(RunConversion(settings, sample).Kind == TOutcomeKind::Complete, "a sampled run succeeds too");
        FuzzCheck(ReadBytes(settings.OutputFile) == document, "a sampled run writes the same document");
        FuzzCheck(sample.Points().size() == std::min<std::size_t>(lines, TrackSampleLimit) ||
                      (lines > TrackSampleLimit && sample.Points().size() >= TrackSampleLimit / 2),
                  "the sample keeps every point up to its limit, and half of it beyond");
        // Every kernel set this processor runs writes the same document.
        for (const TKernels& kernels : AvailableKernels()) {
            const TKernelsInForce inForce(kernels);
            FuzzCheck(RunConversion(settings).Kind == TOutcomeKind::Complete, "a run succeeds under every kernel set");
            FuzzCheck(ReadBytes(settings.OutputFile) == document, "every kernel set writes the same document");
        }
        std::map<std::string, std::string> after = FolderContents(folder);
        after.erase("track.kml");
        std::map<std::string, std::string> expected = before;
        expected.erase("track.kml");
        FuzzCheck(after == expected, "a successful run changes nothing but the output");
        return 0;
    }

    FuzzCheck(outcome.Caption == "Altrova Error" && outcome.Warning, "a failure has its caption and the warning");
    FuzzCheck(FolderContents(folder) == before, "a failed run leaves the folder as it was");
    const bool namesOutput = outcome.Path.native() == settings.OutputFile.native();
    if (outcome.Kind == TOutcomeKind::OutputNotOpened && namesOutput) {
        FuzzCheck(outputKind == 2 || (faultKind == fkFailCall && faultsMet), "the output is refused only for a cause");
        return 0;
    }
    if (outcome.Kind == TOutcomeKind::WriteFailed && namesOutput) {
        FuzzCheck(faultsMet && (faultKind == fkWriteError || faultKind == fkFailCall),
                  "a write fails only under a write fault");
        return 0;
    }
    bool named = false;
    for (const fs::path& path : settings.InputFiles) {
        if (outcome.Path.native() != path.native()) {
            continue;
        }
        if (outcome.Kind == TOutcomeKind::InputNotOpened) {
            FuzzCheck(unopenable.count(path) || (faultKind == fkFailCall && faultsMet),
                      "an input is refused only for a cause");
            named = true;
        } else if (outcome.Kind == TOutcomeKind::ReadFailed) {
            FuzzCheck(faultsMet && (faultKind == fkReadError || faultKind == fkFailCall),
                      "a read fails only under a read fault");
            named = true;
        }
    }
    FuzzCheck(named, "a failure names the output or an input, by the kind that fits it");
    return 0;
}
