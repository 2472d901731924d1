#include "KernelSets.h"
#include "LogLineFields.h"
#include "fast/Kernels.h"
#include "fast/RecordLayout.h"
#include "TrackLogGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using TScan = void (*)(const char (&)[LineBufferSize], TRecordLayout&);

struct TScanner {
    const char* Name;
    TScan Scan;
};

// The active set's scan, through the callers' entry point, and each set's
// this processor can run.
std::vector<TScanner> Scanners() {
    std::vector<TScanner> scanners = {{"active", ScanRecordLayout}};
    for (const TKernels& kernels : AvailableKernels()) {
        scanners.push_back({kernels.Name, kernels.ScanRecordLayout});
    }
    return scanners;
}

// Lines of the characters that matter, with comma densities from none to
// mostly commas, long runs of blanks and fields of 64 bytes and more.
std::vector<std::string> TestLines() {
    std::vector<std::string> lines;
    TTrackLogGenerator generator(31, false);
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        generator.AppendLine(line);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        lines.push_back(line.substr(0, LineBufferSize - 1));
    }
    std::mt19937 random(2718);
    const char others[] = {' ', ' ', '\t', 'a', '7', '\n', 'N', '\0'};
    for (int i = 0; i < 40000; ++i) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, LineBufferSize - 1)(random);
        const int commaPercent = std::uniform_int_distribution<int>(0, 4)(random) * 12;
        const int otherCount = i % 3 == 0 ? 8 : 7;  // NUL in a third of the lines
        std::string line(length, 'x');
        for (char& c : line) {
            c = std::uniform_int_distribution<int>(0, 99)(random) < commaPercent
                    ? ','
                    : others[std::uniform_int_distribution<int>(0, otherCount - 1)(random)];
        }
        lines.push_back(line);
    }
    lines.insert(lines.end(), {"", " ", "\t", ",", "a,", " , ,", " ,\t", std::string(25, ','), std::string(16, ','),
                               std::string(17, ','), std::string(255, ' '), std::string(255, ','),
                               std::string(100, ' ') + "a" + std::string(100, '\t') + ",b",
                               std::string(16, ',') + std::string(70, ' ') + "1 2" + std::string(70, ' ')});
    // Lines as logs give them, ending in a line feed, and the bytes the fast
    // paths take for possible blanks (control characters, a line feed not
    // at the end).
    lines.insert(lines.end(), {"\n", "a\n", ",\n", "a,b,\n", " \n", "a\nb", "a\n,b\n", "\x01,a\n", "a,\r,b\n",
                               "a,\x1f\n", "a\x7f,\x80,\xff\n", std::string(254, 'x') + "\n",
                               std::string(63, 'x') + "\n", std::string(64, 'x') + "\n"});
    // Commas on and around the 64-byte word boundaries and the block of
    // eight places, with 0, 16, 17, 18 and more commas in all.
    for (const std::size_t at : {0, 1, 62, 63, 64, 65, 127, 128, 191, 192, 254}) {
        for (const std::size_t commas : {1, 8, 9, 16, 17, 18, 40}) {
            std::string line(255, 'y');
            for (std::size_t i = 0; i < commas && at + i < line.size(); ++i) {
                line[at + i] = ',';
            }
            lines.push_back(line);
            lines.push_back(line.substr(0, at) + "\n");
            lines.push_back(line.substr(0, std::min<std::size_t>(at + 1, 254)) + "\n");
        }
    }
    for (const std::size_t fields : {1, 14, 16, 17, 18, 19, 30}) {
        std::string line;
        for (std::size_t field = 0; field < fields; ++field) {
            line += (field == 0 ? "" : ",") + std::to_string(field * 7919);
        }
        lines.push_back(line + "\n");
        lines.push_back(line);
        lines.push_back(line + ",\n");
        lines.push_back(line + ",");
    }
    return lines;
}

// Copies the line into a buffer whose bytes after its NUL are commas and
// blanks, which the scan must not take for part of the text.
void Load(const std::string& text, char (&line)[LineBufferSize], std::mt19937& random) {
    for (char& c : line) {
        c = "x, \t"[random() % 4];
    }
    std::memcpy(line, text.data(), text.size());
    line[text.size()] = '\0';
}

TEST(ScanRecordLayout, GivesTheFieldsOfStripBlanksThenSplitFields) {
    std::mt19937 random(1618);
    for (const TScanner& scanner : Scanners()) {
        SCOPED_TRACE(scanner.Name);
        for (const std::string& text : TestLines()) {
            char reference[LineBufferSize];
            Load(text, reference, random);
            TLineFields expected;
            StripBlanks(reference);
            const std::size_t count = SplitFields(reference, expected);

            char line[LineBufferSize];
            Load(text, line, random);
            TRecordLayout layout;
            scanner.Scan(line, layout);
            ASSERT_EQ(layout.FieldsFound, std::min(count, LayoutFields)) << text;

            // Fields in a random order: stripping one leaves the others intact.
            std::vector<std::size_t> order(layout.FieldsFound);
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::shuffle(order.begin(), order.end(), random);
            for (const std::size_t field : order) {
                const TFieldText stripped = RecordField(line, layout, field);
                ASSERT_EQ(std::string(stripped.Begin, stripped.End), expected.Field[field])
                    << text << " field " << field;
            }
        }
    }
}

TEST(ScanRecordLayout, AllScannersGiveTheSameLayout) {
    std::mt19937 random(3141);
    for (const std::string& text : TestLines()) {
        char line[LineBufferSize];
        Load(text, line, random);
        TRecordLayout plain;
        ScanRecordLayoutPortable(line, plain);
        for (const TScanner& scanner : Scanners()) {
            SCOPED_TRACE(scanner.Name);
            TRecordLayout wide;
            scanner.Scan(line, wide);
            ASSERT_EQ(wide.FieldsFound, plain.FieldsFound) << text;
            ASSERT_TRUE(std::equal(wide.End, wide.End + wide.FieldsFound, plain.End)) << text;
            ASSERT_EQ(wide.HasBlanks, plain.HasBlanks) << text;
            ASSERT_EQ(wide.HasBlanks, std::string(line).find_first_of(" \t") != std::string::npos) << text;
            if (wide.HasBlanks) {
                ASSERT_TRUE(std::equal(std::begin(wide.Blanks), std::end(wide.Blanks), std::begin(plain.Blanks)))
                    << text;
            }
        }
    }
}

using TBlockScan = std::size_t (*)(const char*, TRecordLayout&);

struct TBlockScanner {
    const char* Name;
    TBlockScan Scan;
};

std::vector<TBlockScanner> BlockScanners() {
    std::vector<TBlockScanner> scanners = {{"active", ScanBlockLine}};
    for (const TKernels& kernels : AvailableKernels()) {
        scanners.push_back({kernels.Name, kernels.ScanBlockLine});
    }
    return scanners;
}

// Where a line in the block ends when it is taken: at its first byte up to
// the space other than a blank, when that is a line feed, or a carriage
// return before one, within 254 bytes. The line's text and the length it
// takes, or no length.
struct TBlockLineModel {
    std::string Text;
    std::size_t Length = 0;
};

TBlockLineModel ModelBlockLine(const char* at) {
    // No further than the LineBufferSize bytes a scan may read: a line whose
    // first stop lies there or beyond is not taken.
    std::size_t stop = 0;
    while (stop < LineBufferSize &&
           (static_cast<unsigned char>(at[stop]) > ' ' || at[stop] == ' ' || at[stop] == '\t')) {
        ++stop;
    }
    TBlockLineModel model{std::string(at, stop), 0};
    if (stop <= LineBufferSize - 2) {
        model.Length = at[stop] == '\n' ? stop + 1 : at[stop] == '\r' && at[stop + 1] == '\n' ? stop + 2 : 0;
    }
    return model;
}

// Scans the line at `at` with the scanner and checks the result against the
// model: the length it takes, and for a line taken, its fields as the line
// buffer would give them after StripBlanks, read in a random order (closing
// up the blanks of one leaves the others intact). The layout starts filled
// with a pattern: for a line without blanks the blank map must keep it (a
// store past End's room would land there). Counts the lines taken.
void CheckBlockLine(const TBlockScanner& scanner, char* at, std::size_t& takenCount, std::mt19937& random) {
    const TBlockLineModel model = ModelBlockLine(at);
    const std::string text = model.Text;
    TRecordLayout layout;
    std::memset(&layout, 0xA5, sizeof layout);
    const std::size_t length = scanner.Scan(at, layout);
    ASSERT_EQ(length, model.Length) << text;
    if (length == 0) {
        return;
    }
    ++takenCount;
    // The line buffer's fields, the last one holding the line feed.
    std::string withLineFeed = model.Text + "\n";
    StripBlanks(withLineFeed.data());
    TLineFields expected;
    const std::size_t count = SplitFields(withLineFeed.data(), expected);
    ASSERT_EQ(layout.FieldsFound, std::min(count, LayoutFields)) << text;
    ASSERT_EQ(layout.HasBlanks, model.Text.find_first_of(" \t") != std::string::npos) << text;
    std::vector<std::size_t> order(layout.FieldsFound);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), random);
    for (const std::size_t field : order) {
        std::string want = expected.Field[field];
        // An empty field is never the last: that one holds the line feed.
        const bool last = !want.empty() && want.back() == '\n';
        if (last) {
            want.pop_back();
        }
        const TFieldText got = RecordField(at, layout, field);
        ASSERT_EQ(std::string(got.Begin, got.End), want) << text << " field " << field;
        ASSERT_EQ(EndsAtLineEnd(at, layout, field), last) << text << " field " << field;
    }
    if (!layout.HasBlanks) {
        const auto* const blanks = reinterpret_cast<const unsigned char*>(layout.Blanks);
        ASSERT_TRUE(std::all_of(blanks, blanks + sizeof layout.Blanks, [](unsigned char b) { return b == 0xA5; }))
            << text;
    }
}

// Lines in the input block, at odd places, each followed by a line end (or
// not) and then bytes that may look like more line ends, blanks and commas.
TEST(ScanBlockLine, TakesLinesWithoutControlsAsTheLineBufferWould) {
    std::mt19937 random(5772);
    std::string noise(4 * LineBufferSize, 'x');
    for (char& c : noise) {
        c = "x,\n\r \t"[random() % 6];
    }
    const std::string lineEnds[] = {"\n", "\r\n", "\rx", "\r\r\n", "\x1A\n", "\0", ""};
    std::size_t takenCount = 0;
    for (const TBlockScanner& scanner : BlockScanners()) {
        SCOPED_TRACE(scanner.Name);
        for (std::string text : TestLines()) {
            if (!text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            for (const std::string& end : lineEnds) {
                char block[2 * LineBufferSize + 8];
                if (end.empty()) {
                    std::fill(std::begin(block), std::end(block), 'y');
                } else {
                    std::memcpy(block, noise.data() + random() % (noise.size() - sizeof block), sizeof block);
                }
                char* const at = block + random() % 8;
                std::memcpy(at, text.data(), text.size());
                std::memcpy(at + text.size(), end.data(), end.size());
                CheckBlockLine(scanner, at, takenCount, random);
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
    // The generated records are taken, and many random lines with blanks.
    EXPECT_GT(takenCount, 10000u * BlockScanners().size());
}

// Lines at the edges of the 64-byte words and of End's room: every length
// around a word's end and the longest lines, commas on the last and first
// byte of a word, no comma at all, the 17th comma after any count of commas
// in the words before, more commas in one word than End holds,
// line ends split across two words, and commas right after the line end,
// which are not the line's. Each at the start of a word and off it.
TEST(ScanBlockLine, TakesLinesAtTheEdgesOfWordsAndOfTheLayout) {
    std::vector<std::string> texts;
    for (const std::size_t length : {0, 1, 62, 63, 64, 65, 126, 127, 128, 129, 191, 192, 252, 253, 254, 255}) {
        std::string record(length, '7');
        for (std::size_t i = 4; i < length; i += 5) {
            record[i] = ',';
        }
        texts.push_back(record);
        texts.push_back(std::string(length, ','));
        texts.push_back(std::string(length, 'x'));
    }
    for (const std::size_t at : {62, 63, 64, 127, 128}) {
        for (const std::size_t before : {0, 10, 16, 17, 23, 24, 25}) {
            std::string text(at + 3, 'x');
            for (std::size_t i = 0; i < before; ++i) {
                text[2 * i] = ',';
            }
            text[at] = ',';
            texts.push_back(text);
            texts.push_back(text.substr(0, at + 1));
            // A blank at or next to the word's edge, after the commas before it.
            std::string blank = text;
            blank[at - 1] = (before % 2 == 0) ? ' ' : '\t';
            texts.push_back(blank);
            blank[at + 1] = ' ';
            texts.push_back(blank);
        }
    }
    // A few commas in the first word, and the 17th comma in a later word.
    for (const std::size_t first : {0, 1, 2, 5, 8, 9, 12, 16, 17}) {
        for (const std::size_t later : {64, 101, 128, 190}) {
            std::string text(std::min<std::size_t>(later + 45, 253), 'x');
            for (std::size_t i = 0; i < first; ++i) {
                text[3 * i + 1] = ',';
            }
            for (std::size_t i = 0; later + 2 * i < text.size() && i < 20; ++i) {
                text[later + 2 * i] = ',';
            }
            texts.push_back(text);
        }
    }
    texts.push_back(std::string(16, ',') + std::string(47, 'x') + std::string(30, ','));
    texts.push_back(std::string(40, ',') + "x" + std::string(40, ','));
    const std::string lineEnds[] = {"\r\n", "\n", "\r\r\n", "\rx"};
    const std::string afterwards[] = {std::string(LineBufferSize, ','), std::string(LineBufferSize, '\n')};

    std::mt19937 random(1123);
    std::size_t takenCount = 0;
    for (const TBlockScanner& scanner : BlockScanners()) {
        SCOPED_TRACE(scanner.Name);
        for (const std::string& text : texts) {
            for (const std::string& end : lineEnds) {
                for (const std::string& after : afterwards) {
                    for (const std::size_t offset : {0, 1, 63}) {
                        std::string block(offset, 'x');
                        block += text + end + after;
                        block.resize(offset + text.size() + LineBufferSize + 2, 'x');
                        SCOPED_TRACE(::testing::Message() << "length " << text.size() << " offset " << offset);
                        CheckBlockLine(scanner, block.data() + offset, takenCount, random);
                        if (HasFatalFailure()) {
                            return;
                        }
                    }
                }
            }
        }
    }
    // The lines up to 253 bytes with a line end other than a lone carriage
    // return are taken, and a few more.
    EXPECT_GT(takenCount, texts.size() * 9 * BlockScanners().size());
}

}  // namespace
