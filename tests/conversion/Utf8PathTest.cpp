// File names between UTF-8 text and paths: the bytes of the text are the
// path's, on POSIX systems unchanged, on Windows as UTF-16; and back.
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct TCase {
    const char* Name;
    std::string Text;   // UTF-8
    std::wstring Wide;  // the same name as Windows holds it, in UTF-16
};

const TCase Cases[] = {
    {"ASCII", "logs/flight 1.csv", L"logs/flight 1.csv"},
    {"two-byte letters", "Z\xC3\xBCrich/H\xC3\xB6he.csv", L"Z\u00FCrich/H\u00F6he.csv"},
    {"three-byte letters", "\xE6\x97\xA5\xE8\xAA\x8C.kml", L"\u65E5\u8A8C.kml"},
    {"beyond the basic plane", "\xF0\x9F\x9B\xA9.csv", L"\U0001F6E9.csv"},
    {"empty", "", L""},
};

}  // namespace

TEST(Utf8Path, TextAndPathNameTheSameFile) {
    for (const TCase& row : Cases) {
        SCOPED_TRACE(row.Name);
        const std::filesystem::path path = PathFromUtf8(row.Text);
#ifdef _WIN32
        EXPECT_EQ(path.native(), row.Wide);
        EXPECT_EQ(Utf8FromPath(std::filesystem::path(row.Wide)), row.Text);
#else
        EXPECT_EQ(path.native(), row.Text);
#endif
        EXPECT_EQ(Utf8FromPath(path), row.Text);
    }
}

#ifndef _WIN32
// A POSIX name is bytes: one that is no UTF-8 passes both ways unchanged, as
// the system handed it over.
TEST(Utf8Path, PosixBytesPassUnchanged) {
    const std::string latin1 = "Vol \xE9t\xE9.csv";
    EXPECT_EQ(PathFromUtf8(latin1).native(), latin1);
    EXPECT_EQ(Utf8FromPath(std::filesystem::path(latin1)), latin1);
}
#endif
