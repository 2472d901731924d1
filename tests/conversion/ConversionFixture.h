// The setting every conversion run test starts from: a private folder, settings
// whose output lies in it, logs written into it, and the document a complete
// run must give, built independently of the writer.
#pragma once

#include "ConversionRun.h"
#include "KmlTestDocument.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

struct TRun {
    TConversionOutcome Outcome;
    std::string Document;  // empty when no output file exists
};

class TConversionFixture : public ::testing::Test {
protected:
    TTempFolder Folder;
    TConversionSettings Settings;

    // description: text without control characters (the expected name escapes
    // only the markup characters).
    explicit TConversionFixture(const std::string& description = "Flight") {
        Settings.OutputFile = Folder / "track.kml";
        Settings.Description = description;
    }

    // Writes a log into the folder and returns its path.
    std::filesystem::path Log(const std::string& name, const std::string& bytes) {
        WriteBytes(Folder / name, bytes);
        return Folder / name;
    }

    // Runs the conversion; the document is whatever the output path holds then.
    TRun Run() {
        TRun run{RunConversion(Settings), {}};
        if (std::filesystem::exists(Settings.OutputFile)) {
            run.Document = ReadBytes(Settings.OutputFile);
        }
        return run;
    }

    // The document of a complete run with these coordinate lines, written
    // with line feeds.
    std::string Expected(const std::string& coordinates, const char* mode = "absolute") const {
        return ExpectedKmlDocument(DocumentName(), mode, WithCrLf(coordinates));
    }

private:
    // The description as the document's name holds it: markup characters escaped.
    std::string DocumentName() const {
        std::string name;
        for (const char c : Settings.Description) {
            name += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        }
        return name;
    }
};
