// The record lines of one log, one at a time, each laid out for the record
// judge as a TRecordLine. Most lines are laid out where they lie in the input
// block; the rest (lines with control characters, or that reach past the
// block's end) are read into the line buffer, which also refills the block
// once it is used up. Either way a record line shows the same things: its
// fields as StripBlanks then SplitFields would give them, but without the
// line's end, whether the line's end follows a field, and readers of the
// numbers in a field.
#pragma once

#include "LogLineFields.h"
#include "RecordNumbers.h"
#include "fast/LineBuffer.h"
#include "fast/RecordLayout.h"
#include "files/ByteStreams.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

class TRecordLine {
public:
    std::size_t FieldCount() const { return Layout.FieldsFound; }

    // The line's text holds a space or tab; most lines hold none.
    bool HasBlanks() const { return Layout.HasBlanks; }

    // Field `field` (below FieldCount) without its blanks and without the
    // line's end. Valid until the next line is read.
    TFieldText Field(std::size_t field) { return RecordField(Text, Layout, field); }

    // The line's end follows the field (below FieldCount): in the line as
    // ReadLogLine gives it, the field's text goes on with the line feed. Ask
    // before a reader has written NUL at the field's end.
    bool LineEndFollows(std::size_t field) const { return EndsAtLineEnd(Text, Layout, field); }

    // A field's text (not empty) read as ParseWholeNumber, and as
    // DegMinToDegrees of ParseRealNumber (NaN for no number), would. Every
    // line has WideReadReach bytes readable past its text's end: a line in
    // the block has the block's spare bytes, the line buffer its own.
    std::int32_t WholeNumber(const TFieldText& text) const { return ParseWholeInLine(text, TWideReach{}); }
    double Degrees(const TFieldText& text) const { return ParseDegreesInLine(text, TWideReach{}); }

private:
    friend class TRecordLines;
    friend class TBlankFreeRecordLine;

    char* Text;  // the line's first byte, in the block or the line buffer
    TRecordLayout Layout;
};

// The same view of a line that holds no blank (HasBlanks false), whose
// fields are read as they lie.
class TBlankFreeRecordLine {
public:
    explicit TBlankFreeRecordLine(TRecordLine& line) : Line(line) { assert(!line.HasBlanks()); }

    std::size_t FieldCount() const { return Line.FieldCount(); }
    TFieldText Field(std::size_t field) const {
        assert(field < Line.FieldCount());
        return {Line.Text + Line.Layout.FieldBegin(field), Line.Text + Line.Layout.End[field]};
    }
    bool LineEndFollows(std::size_t field) const { return Line.LineEndFollows(field); }
    std::int32_t WholeNumber(const TFieldText& text) const { return Line.WholeNumber(text); }
    double Degrees(const TFieldText& text) const { return Line.Degrees(text); }

private:
    TRecordLine& Line;
};

class TRecordLines {
public:
    // Reads from the input's current place: open the log first.
    explicit TRecordLines(TInputStream& input) : Input(input) {}
    TRecordLines(const TRecordLines&) = delete;
    TRecordLines& operator=(const TRecordLines&) = delete;

    // The log's first line, its header, split into fields with its blanks and
    // line feed kept; no fields for an empty log. Read before any record.
    const TLineFields& Header();

    // The next line, laid out; false at the log's end or on a read error
    // (the input says which). Inlined for the usual line, taken in the block.
    [[gnu::always_inline]] bool Next(TRecordLine& record) {
        std::size_t available = 0;
        char* const text = Input.BlockText(available);
        const std::size_t length = available != 0 ? ScanBlockLine(text, record.Layout) : 0;
        if (length != 0 && length <= available) {
            Input.Skip(length);
            record.Text = text;
            return true;
        }
        return NextInBuffer(record);
    }

private:
    static_assert(LineCopyReach >= RecordNumbers::WideReadReach, "the block's spare bytes reach past every field");

    bool NextInBuffer(TRecordLine& record);
    char (&Line())[LineBufferSize] { return *reinterpret_cast<char(*)[LineBufferSize]>(LineStorage); }

    TInputStream& Input;
    // The line buffer, and WideReadReach spare bytes after it.
    char LineStorage[LineBufferSize + RecordNumbers::WideReadReach] = {};
    TLineFields HeaderFields;
};
