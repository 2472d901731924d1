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
    ScanRecordLayout(Line, record.Layout);
    // The line feed leaves the last field's text, which then stops before
    // the line's end as it does in a line laid out in the block. (Laid out
    // without it, the line could lose an empty last field.)
    TRecordLayout& layout = record.Layout;
    if (Line[count - 1] == '\n' && layout.FieldsFound != 0 && layout.End[layout.FieldsFound - 1] == count) {
        layout.End[layout.FieldsFound - 1] = static_cast<std::uint8_t>(count - 1);
    }
    record.Text = Line;
    record.ReadableEnd = Line + LineBufferSize;
    return true;
}
