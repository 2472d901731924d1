// Conversion runs over inputs no logger writes: binary files, NUL bytes,
// enormous lines, lines of thousands of fields, every byte value in every
// field, files of only headers, nothing, or Ctrl-Z, numbers of thousands of
// digits and exponents beyond the double range. Each must convert, and its
// document must be the fixed frame around well-formed coordinate lines.
#include "ConversionFixture.h"
#include "LogLineFields.h"
#include "LogTestLines.h"
#include "RunOutcomes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Point = "8.504167,47.508333,500\n";  // of Record("500", "4730.5", "N", "830.25", "E", ...)

class HostileInputsTest : public TConversionFixture {
protected:
    HostileInputsTest() : TConversionFixture("Hostile") {}

    // Converts the files and returns the document of a complete run.
    std::string Convert(const std::vector<fs::path>& inputs) {
        Settings.InputFiles = inputs;
        ExpectComplete(RunConversion(Settings));
        return ReadBytes(Settings.OutputFile);
    }

    std::string Convert(const std::string& bytes) { return Convert(std::vector<fs::path>{Log("hostile.csv", bytes)}); }

    // Checks the frame and the form of every point; returns the point count.
    std::size_t ExpectWellFormed(const std::string& document) {
        std::size_t points = 0;
        EXPECT_EQ(KmlDocumentProblem(document, Settings.Description, "absolute", &points), "");
        return points;
    }
};

std::string Repeat(const std::string& text, std::size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

TEST_F(HostileInputsTest, SmallFilesWithExactDocuments) {
    const std::string good = Record("500", "4730.5", "N", "830.25", "E", "1");
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Points;
    };
    const std::vector<TCase> cases = {
        {"empty file", "", ""},
        {"only a header", Header(), ""},
        {"only headers", Repeat(Header(), 1000), ""},
        {"only Ctrl-Z", std::string(4096, '\x1A'), ""},
        {"NUL in a record ends its text",
         Header() + "20260612,101500,A,7,500,1,2,3,4,5,47" + std::string(1, '\0') + "30.5,N,830.25,E,1,2,3\n" + good,
         Point},
        {"NUL-only lines", Header() + std::string(1000, '\0') + "\n" + good, Point},
        {"10,000 empty fields", Header() + std::string(10000, ',') + "\n" + good, Point},
        {"10,000 fields after a record", Header() + good.substr(0, good.size() - 1) + Repeat(",x", 10000) + "\n" + good,
         Point + Point},
        {"a record of 3,000-digit numbers",
         Header() + Record(std::string(3000, '9'), "4730.5", "N", "830.25", "E", "1"), ""},
        {"leading zeros up to the line's end",
         Header() + Record("500", std::string(190, '0') + "4730.5", "N", "830.25", "E", "1"), Point},
        {"exponent within the range", Header() + Record("500", "4.7305e3", "N", "83025e-2", "E", "1"), Point},
        {"exponent beyond the range", Header() + Record("500", "4730.5e999999999999", "N", "830.25", "E", "1"), ""},
        {"exponent below the range", Header() + Record("500", "4730.5", "N", "830.25e-999999999999", "E", "1"), ""},
        {"mantissa beyond the range", Header() + Record("500", std::string(240, '9'), "N", "830.25", "E", "1"), ""},
        {"altitude with an exponent", Header() + Record("5e2", "4730.5", "N", "830.25", "E", "1"),
         "8.504167,47.508333,5\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Convert(c.Bytes), Expected(c.Points));
    }
}

TEST_F(HostileInputsTest, BinaryFiles) {
    // Random bytes, and random bytes rich in the letters and digits that let
    // records pass the tests, so that some become points.
    std::mt19937 random(2026);
    const std::string alphabet = "0123456789.,,,,NSEW-+e\n";
    for (const bool recordLike : {false, true}) {
        SCOPED_TRACE(recordLike ? "record-like" : "random");
        std::string bytes(4 * 1024 * 1024, '\0');
        for (char& c : bytes) {
            const unsigned value = random();
            c = recordLike ? alphabet[value % alphabet.size()] : static_cast<char>(value);
        }
        const std::size_t points = ExpectWellFormed(Convert(bytes));
        if (recordLike) {
            EXPECT_GT(points, 0u);
        }
    }
}

TEST_F(HostileInputsTest, EveryByteValueInEveryField) {
    // Bytes the run never looks at, in fields it never reads, change nothing.
    const std::vector<int> ignoredFields = {0, 1, 2, 3, 5, 6, 7, 8, 9, 14, 15};
    std::string plain = Header();
    std::string all = Header();
    std::size_t plainRecords = 0;
    for (int byte = 0; byte < 256; ++byte) {
        for (int field = 0; field <= 17; ++field) {
            std::vector<std::string> fields = {"20260612", "101500", "A", "7",      "500", "1",    "2",   "3", "4",
                                               "5",        "4730.5", "N", "830.25", "E",   "12.5", "270", "1", "x"};
            fields[static_cast<std::size_t>(field)].insert(1, 1, static_cast<char>(byte));
            std::string record;
            for (const std::string& text : fields) {
                record += (record.empty() ? "" : ",") + text;
            }
            record += "\n";
            if (byte != 0x1A) {
                all += record;
            }
            const bool harmless = byte != 0 && byte != '\n' && byte != ',' && byte != 0x1A;
            if (harmless && std::find(ignoredFields.begin(), ignoredFields.end(), field) != ignoredFields.end()) {
                plain += record;
                ++plainRecords;
            }
        }
    }
    EXPECT_EQ(BytesDifference(Convert(plain), Expected(Repeat(Point, plainRecords))), "");
    for (const TAltitudeSource source : {asBarometer, asGps}) {
        SCOPED_TRACE(source);
        Settings.AltitudeSource = source;
        EXPECT_GT(ExpectWellFormed(Convert(all)), plainRecords);
    }
    // Ctrl-Z in each field: the file ends there, the records before count.
    Settings.AltitudeSource = asBarometer;
    const std::string good = Record("500", "4730.5", "N", "830.25", "E", "1");
    EXPECT_EQ(Convert(Header() + good +
                      "20260612,1\x1A"
                      "01500,A\n" +
                      good),
              Expected(Point));
}

TEST_F(HostileInputsTest, HundredMegabyteLine) {
    // Generated here, never stored: one line of 100 MB read in pieces of 255
    // characters, each judged on its own, then a record after it.
    const fs::path path = Folder / "long.csv";
    {
        std::ofstream file(path, std::ios::binary);
        file << Header();
        const std::string block = Repeat("x,", 512 * 1024);
        for (int i = 0; i < 100; ++i) {
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        file << "\n" << Record("500", "4730.5", "N", "830.25", "E", "1");
        ASSERT_TRUE(file.good());
    }
    ASSERT_GE(fs::file_size(path), 100u * 1024 * 1024);
    EXPECT_EQ(Convert(std::vector<fs::path>{path}), Expected(Point));
}

TEST(HostileNumbers, NumbersOfThousandsOfDigits) {
    // Numbers typed into the window reach the readers whole, at any length.
    const std::string ones(5000, '1');
    // 111...1 (5000 ones) modulo 2^32, accumulated the long way.
    std::uint64_t wrapped = 0;
    for (std::size_t i = 0; i < ones.size(); ++i) {
        wrapped = (wrapped * 10 + 1) % 4294967296u;
    }
    EXPECT_EQ(ParseWholeNumber(ones.c_str()), static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped)));
    EXPECT_EQ(ParseWholeNumber(("-" + std::string(4000, '0') + "42").c_str()), -42);

    struct TCase {
        const char* Name;
        std::string Text;
        double Value;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<TCase> cases = {
        {"5000 digits", ones, infinity},
        {"negative, 5000 digits", "-" + ones, -infinity},
        {"5000 zeros before a one", "0." + std::string(5000, '0') + "1", 0.0},
        {"5000 leading zeros", std::string(5000, '0') + "4730.5", 4730.5},
        {"5000 trailing digits", "4730.5" + std::string(5000, '0') + "1", 4730.5},
        {"long mantissa scaled back", "1" + std::string(400, '0') + "e-400", 1.0},
        {"exponent of 5000 digits", "1e" + std::string(5000, '9'), infinity},
        {"negative exponent of 5000 digits", "1e-" + std::string(5000, '9'), 0.0},
        {"zero with a huge exponent", "0e" + std::string(5000, '9'), 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        double value = -1;
        EXPECT_TRUE(ParseRealNumber(c.Text.c_str(), value));
        EXPECT_EQ(value, c.Value);
    }
}

}  // namespace
