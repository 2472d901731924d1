#include "RecordLines.h"

#include "LogLineReader.h"

const TLineFields& TRecordLines::Header() {
    HeaderFields = {};
    if (ReadLogLine(Input, Line())) {
        SplitFields(Line(), HeaderFields);
    }
    return HeaderFields;
}

bool TRecordLines::NextInBuffer(TRecordLine& record) {
    char(&line)[LineBufferSize] = Line();
    const std::size_t count = ReadLogLineBytes(Input, line);
    if (count == 0) {
        return false;
    }
    ScanRecordLayout(line, record.Layout);
    // The line feed leaves the last field's text, which then stops before
    // the line's end as it does in a line laid out in the block. (Laid out
    // without it, the line could lose an empty last field.)
    TRecordLayout& layout = record.Layout;
    if (line[count - 1] == '\n' && layout.FieldsFound != 0 && layout.End[layout.FieldsFound - 1] == count) {
        layout.End[layout.FieldsFound - 1] = static_cast<std::uint8_t>(count - 1);
    }
    record.Text = line;
    return true;
}
