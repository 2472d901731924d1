#include "RecordLines.h"

#include "LogLineReader.h"

const TLineFields& TRecordLines::Header() {
    HeaderFields = {};
    if (ReadLogLine(Input, Line)) {
        SplitFields(Line, HeaderFields);
    }
    return HeaderFields;
}

bool TRecordLines::NextInBuffer(TRecordLine& record) {
    const std::size_t count = ReadLogLineBytes(Input, Line);
    if (count == 0) {
        return false;
    }
    // The line is laid out without its line feed, which is then put back
    // where the last field ends: the layout of a line in the block, whose
    // fields stop before the line's end.
    const bool lineFeed = Line[count - 1] == '\n';
    if (lineFeed) {
        Line[count - 1] = '\0';
    }
    ScanRecordLayout(Line, record.Layout);
    if (lineFeed) {
        Line[count - 1] = '\n';
    }
    record.Text = Line;
    record.ReadableEnd = Line + LineBufferSize;
    return true;
}
