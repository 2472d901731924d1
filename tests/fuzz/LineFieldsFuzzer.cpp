// Fuzz target for the line operations over arbitrary bytes: the bytes become
// a log file read through ReadLogLine (in short pieces, and with a read error
// at some byte, when the first byte asks for them), and every line read is
// stripped, split and read as numbers, each step checked against what the
// rules say it must give, and laid out by every record layout scanner. Every strategy for removing carriage returns
// runs on the bytes as well. The numbers read are printed as track points, each printing checked against its reference.
#include "FileFaults.h"
#include "FuzzChecks.h"
#include "InputStreamEnd.h"
#include "KernelSets.h"
#include "KmlTrackDocument.h"
#include "LogLineFields.h"
#include "LogLineReader.h"
#include "PairRoundings.h"
#include "ReferenceFields.h"
#include "TestFiles.h"
#include "fast/CarriageReturns.h"
#include "fast/Kernels.h"
#include "fast/RecordLayout.h"
#include "files/ByteStreams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TPiece {
    std::string Text;
    std::size_t End;  // the file's bytes that must be read to have it whole
};

// Stands for the end of the data, which only a read can find.
constexpr std::size_t AtDataEnd = SIZE_MAX;

// The pieces ReadLogLine must return: the bytes up to the first Ctrl-Z, with
// every CR dropped, cut after each line feed and after 255 characters. A
// last piece without either ends where a read finds the data's end.
std::vector<TPiece> ExpectedPieces(const std::string& bytes) {
    std::vector<TPiece> pieces;
    std::string piece;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
        if (bytes[i] == '\r') {
            continue;
        }
        piece += bytes[i];
        if (bytes[i] == '\n' || piece.size() == LineBufferSize - 1) {
            pieces.push_back({piece, i + 1});
            piece.clear();
        }
    }
    if (!piece.empty()) {
        pieces.push_back({piece, AtDataEnd});
    }
    return pieces;
}

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The atol manner with 32-bit wrap-around, in 64-bit arithmetic.
std::int32_t ExpectedWholeNumber(const char* text) {
    while (IsWhiteSpace(*text)) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-') {
        ++text;
    }
    std::uint64_t value = 0;
    for (; IsDigit(*text); ++text) {
        value = (value * 10 + static_cast<std::uint64_t>(*text - '0')) & 0xFFFFFFFFu;
    }
    if (negative) {
        value = (0x100000000u - value) & 0xFFFFFFFFu;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The number at the start of the text by the grammar (white space, sign,
// digits with at most one point, an exponent only with digits), or an empty
// string when the text does not begin with one; INF and NAN are left out.
std::string ExpectedNumberText(const char* text) {
    while (IsWhiteSpace(*text)) {
        ++text;
    }
    const char* p = text;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    std::size_t digits = 0;
    for (; IsDigit(*p); ++p) {
        ++digits;
    }
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p) {
            ++digits;
        }
    }
    if (digits == 0) {
        return "";
    }
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') {
            ++q;
        }
        if (IsDigit(*q)) {
            while (IsDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    return std::string(text, p);
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The numbers a line holds, printed as a point: each of the general
// functions against std::to_chars, the point line of the inline forms
// against the general line with CR LF, and the two strategies that round
// a pair of coordinates against each other.
void CheckPointLine(double longitude, double latitude, std::int32_t altitude) {
    for (const double value : {longitude, latitude}) {
        char text[MaxSixDecimalLength];
        char reference[MaxSixDecimalLength];
        FuzzCheck(
            std::string(text, FormatSixDecimals(text, value)) ==
                std::string(
                    reference,
                    std::to_chars(reference, reference + sizeof reference, value, std::chars_format::fixed, 6).ptr),
            "FormatSixDecimals writes what std::to_chars writes");
    }
    char general[MaxKmlPointLength];
    std::string expected(general, FormatKmlPoint(general, longitude, latitude, altitude));
    expected.back() = '\r';
    expected += '\n';
    char line[MaxKmlPointLineLength];
    FuzzCheck(std::string(line, FormatKmlPointLine(line, longitude, latitude, altitude)) == expected,
              "a point line is the general functions' line with CR LF");
    const NumberText::TRoundedPair portable = NumberText::RoundUsualPairPortable(longitude, latitude);
    for (const TPairRounding& rounding : PairRoundings) {
        const NumberText::TRoundedPair pair = rounding.Round(longitude, latitude);
        FuzzCheck(portable.Usual == pair.Usual && portable.Signs == pair.Signs &&
                      (!portable.Usual || (portable.FirstMillionths == pair.FirstMillionths &&
                                           portable.SecondMillionths == pair.SecondMillionths)),
                  "every form rounds a pair of coordinates alike");
    }
}

void CheckReaders(const TLineFields& fields) {
    constexpr std::int32_t IntegerSentinel = 0x5EED;
    constexpr double RealSentinel = -7.25;
    double previousReal = 0.0;
    for (std::size_t index = 0; index < MaxLineFields + 3; ++index) {
        const bool hasText = index < fields.Count && fields.Field[index][0] != '\0';
        std::int32_t whole = IntegerSentinel;
        FuzzCheck(ReadIntegerField(fields, index, whole) == hasText, "ReadIntegerField is true exactly for text");
        FuzzCheck(hasText ? whole == ExpectedWholeNumber(fields.Field[index]) : whole == IntegerSentinel,
                  "ReadIntegerField gives the atol value, or leaves the value");
        double real = RealSentinel;
        FuzzCheck(ReadRealField(fields, index, real) == hasText, "ReadRealField is true exactly for text");
        if (!hasText) {
            FuzzCheck(SameDouble(real, RealSentinel), "ReadRealField leaves the value without text");
            continue;
        }
        const char* text = fields.Field[index];
        const std::string number = ExpectedNumberText(text);
        if (!number.empty()) {
            // strtod in the "C" locale rounds correctly and gives a signed
            // infinity on overflow and zero (or a subnormal) on underflow.
            FuzzCheck(SameDouble(real, std::strtod(number.c_str(), nullptr)), "ReadRealField reads the number exactly");
        } else if (!SameDouble(real, RealSentinel)) {
            FuzzCheck(std::isinf(real) || std::isnan(real), "only INF and NAN are words that read as numbers");
        }
        CheckPointLine(previousReal, real, whole);
        previousReal = real;
    }
}

void CheckSplit(char* line, const char* buffer) {
    const std::vector<std::string> expected = ReferenceFields(line);
    TLineFields fields;
    fields.Field[MaxLineFields - 1] = "leftover";
    fields.Count = 3;
    const std::size_t count = SplitFields(line, fields);
    FuzzCheck(count == fields.Count && count <= MaxLineFields, "the count is at most 20");
    FuzzCheck(count == expected.size(), "the count follows the splitting rules");
    for (std::size_t i = 0; i < MaxLineFields; ++i) {
        if (i >= count) {
            FuzzCheck(fields.Field[i] == nullptr, "a slot beyond the count is vacant");
            continue;
        }
        FuzzCheck(fields.Field[i] >= buffer && fields.Field[i] < buffer + LineBufferSize, "a field lies in the buffer");
        FuzzCheck(fields.Field[i] == expected[i], "each field follows the splitting rules");
    }
    CheckReaders(fields);
}

// Every strategy that removes carriage returns gives the bytes without them.
void CheckCarriageReturnStrategies(const std::string& bytes) {
    std::string expected = bytes;
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    std::vector<char* (*)(char*, char*)> strategies = {RemoveCarriageReturns};
    for (const TKernels& kernels : AvailableKernels()) {
        strategies.push_back(kernels.RemoveCarriageReturns);
    }
    for (const auto remove : strategies) {
        std::string block = bytes;
        char* const begin = block.data();
        char* const end = begin + block.size();
        char* const newEnd = remove(std::find(begin, end, '\r'), end);
        FuzzCheck(std::string(begin, newEnd) == expected, "each strategy removes exactly the carriage returns");
    }
}

// Every record layout scanner this processor can run gives the fields that
// StripBlanks then SplitFields give, up to the fields the layout keeps.
void CheckRecordLayouts(const char (&buffer)[LineBufferSize]) {
    char reference[LineBufferSize];
    std::memcpy(reference, buffer, sizeof reference);
    StripBlanks(reference);
    TLineFields fields;
    const std::size_t count = std::min(SplitFields(reference, fields), LayoutFields);
    std::vector<void (*)(const char(&)[LineBufferSize], TRecordLayout&)> scanners = {ScanRecordLayout};
    for (const TKernels& kernels : AvailableKernels()) {
        scanners.push_back(kernels.ScanRecordLayout);
    }
    for (const auto scan : scanners) {
        char line[LineBufferSize];
        std::memcpy(line, buffer, sizeof line);
        TRecordLayout layout;
        scan(line, layout);
        FuzzCheck(layout.FieldsFound == count, "a layout counts the fields of the stripped line, up to 17");
        for (std::size_t field = 0; field < count; ++field) {
            const TFieldText text = RecordField(line, layout, field);
            FuzzCheck(std::string(text.Begin, text.End) == fields.Field[field],
                      "a layout's field is the field of the stripped line");
        }
    }
}

// Every block line scanner, at every line's start in the bytes as they lie
// in an input block: a line is taken exactly when its first byte up to the
// space other than a blank is its line feed, or a carriage return before
// one, within 254 bytes, and then its fields are those StripBlanks then
// SplitFields give of its text and a line feed, that line feed left out of
// the last field.
void CheckBlockLines(const std::string& bytes) {
    std::vector<std::size_t (*)(const char*, TRecordLayout&)> scanners = {ScanBlockLine};
    for (const TKernels& kernels : AvailableKernels()) {
        scanners.push_back(kernels.ScanBlockLine);
    }
    // The block's spare bytes after the data, as a block may hold anything there.
    std::string block = bytes + std::string(LineBufferSize, '\n');
    for (std::size_t start = 0; start < bytes.size(); start = block.find('\n', start) + 1) {
        const char* const at = block.data() + start;
        std::size_t stop = 0;
        while (static_cast<unsigned char>(at[stop]) > ' ' || at[stop] == ' ' || at[stop] == '\t') {
            ++stop;
        }
        std::size_t length = 0;
        if (stop <= LineBufferSize - 2) {
            length = at[stop] == '\n' ? stop + 1 : at[stop] == '\r' && at[stop + 1] == '\n' ? stop + 2 : 0;
        }
        std::string withLineFeed = std::string(at, stop) + "\n";
        StripBlanks(withLineFeed.data());
        TLineFields fields;
        const std::size_t count = std::min(SplitFields(withLineFeed.data(), fields), LayoutFields);
        for (const auto scan : scanners) {
            std::string copy = block;  // the readers may write into the line
            TRecordLayout layout;
            FuzzCheck(scan(copy.data() + start, layout) == length, "a block line is taken by its line end");
            if (length == 0) {
                continue;
            }
            FuzzCheck(layout.FieldsFound == count, "a block line counts the fields, up to 17");
            for (std::size_t field = 0; field < count; ++field) {
                std::string want = fields.Field[field];
                // An empty field is never the last: that one holds the line feed.
                const bool last = !want.empty() && want.back() == '\n';
                want.resize(want.size() - (last ? 1 : 0));
                const TFieldText text = RecordField(copy.data() + start, layout, field);
                FuzzCheck(std::string(text.Begin, text.End) == want, "a block line's field is the line's field");
                FuzzCheck(EndsAtLineEnd(copy.data() + start, layout, field) == last,
                          "only the last field ends at the line end");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EmptyFuzzFolder();
    TFuzzBytes input(data, size);
    const std::uint8_t control = input.Byte();
    const std::size_t chunk = control % 8;  // 0: whole blocks
    const bool withReadError = control & 0x80;
    std::size_t errorPoint = 0;
    if (withReadError) {
        errorPoint = input.Byte();
        errorPoint = errorPoint << 8 | input.Byte();
    }
    const std::string bytes = input.Rest();
    CheckCarriageReturnStrategies(bytes);
    CheckBlockLines(bytes);
    const std::filesystem::path path = FuzzFolder() / "log.csv";
    WriteBytes(path, bytes);

    TFileFaults faults;
    faults.ReadChunk = chunk;
    // Reads fail once readErrorAfter bytes are delivered. Reading meets that
    // failure unless the data ends first: at a Ctrl-Z among the bytes
    // delivered, or at the end of the file when readErrorAfter lies beyond it.
    const std::size_t readErrorAfter = errorPoint % (bytes.size() + 2);
    const std::size_t dataEnd = std::min(bytes.find('\x1A'), bytes.size());
    const bool errorMet = withReadError && readErrorAfter <= dataEnd;
    if (withReadError) {
        faults.ReadErrorAfter = readErrorAfter;
    }
    TInputStream stream;
    FuzzCheck(stream.Open(path), "a written file opens");
    char buffer[LineBufferSize];
    std::memset(buffer, '#', sizeof buffer);
    for (const TPiece& expected : ExpectedPieces(bytes)) {
        if (errorMet && expected.End > readErrorAfter) {
            break;
        }
        const std::string& piece = expected.Text;
        FuzzCheck(ReadLogLine(stream, buffer), "every piece is read");
        FuzzCheck(std::memcmp(buffer, piece.data(), piece.size()) == 0 && buffer[piece.size()] == '\0',
                  "a piece is the bytes of the file under the text rules, NUL-terminated");
        const std::size_t length = std::strlen(buffer);
        FuzzCheck(length <= LineBufferSize - 1, "a line has at most 255 characters");
        FuzzCheck(std::memchr(buffer, '\r', length) == nullptr, "a line holds no CR");

        // The header's way: split with its blanks.
        char line[LineBufferSize];
        std::memcpy(line, buffer, sizeof line);
        CheckSplit(line, line);
        // The records' way: blanks removed first.
        std::memcpy(line, buffer, sizeof line);
        std::string stripped;
        for (const char* p = buffer; *p; ++p) {
            if (*p != ' ' && *p != '\t') {
                stripped += *p;
            }
        }
        StripBlanks(line);
        FuzzCheck(stripped == line, "StripBlanks removes exactly the spaces and tabs");
        CheckSplit(line, line);
        CheckRecordLayouts(buffer);
    }
    if (errorMet) {
        FuzzCheck(!ReadLogLine(stream, buffer), "the read that meets a read error returns false");
        FuzzCheck(GivesNoMoreBytes(stream) && stream.Failed(),
                  "after a read error the stream reports its end and the error");
        FuzzCheck(!ReadLogLine(stream, buffer), "nothing is read after a read error");
        return 0;
    }
    char before[LineBufferSize];
    std::memcpy(before, buffer, sizeof buffer);
    FuzzCheck(!ReadLogLine(stream, buffer), "nothing is read past the end");
    FuzzCheck(std::memcmp(before, buffer, sizeof buffer) == 0, "a read of nothing leaves the buffer");
    FuzzCheck(GivesNoMoreBytes(stream) && !stream.Failed(), "the stream ends without error");
    return 0;
}
