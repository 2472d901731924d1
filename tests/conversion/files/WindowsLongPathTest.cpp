/*
 * Checks the path-form functions purely on strings: the paths are literals or built in memory, and
 * no file is opened. LongPathForm is the centre: a path it accepts comes back with a literal
 * prefix, and a path it declines comes back unchanged, so a declined case expects its own input.
 * The other tests pin down the questions around that choice: whether a path is already literal,
 * whether a single name is a device, and whether a whole path is nothing but a device name. Tables
 * and name lists drive the tests, and each entry is traced so that a failure shows which one
 * broke.
 */
#include "files/WindowsLongPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) {
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

// A folder chain of about the given length under "C:\".
std::wstring DeepFolder(std::size_t length) {
    std::wstring path = L"C:\\Flights";
    // The length is tested before each folder is added, so the result reaches at least the asked
    // length and may overshoot it. For 300: the start has 10 characters, days 1 to 9 add 29 each
    // (271), and day 10 adds 31, which ends at 302.
    for (int day = 1; path.size() < length; ++day) {
        path += L"\\2026-03-" + std::to_wstring(day) + L" Sektor " + std::to_wstring(day) + L" Segelflug";
    }
    return path;
}

// Covers both outcomes, the prefixed form and the unchanged path, because a wrongly prefixed path
// would be taken literally by the system.
TEST(LongPathForm, FormsTheLongPathOnlyFromFullNormalisedPaths) {
    const std::wstring deep = DeepFolder(300);
    // The long cases mean something only if the folder really is past the classic limit of 260
    // characters, so the test stops here if it is not.
    ASSERT_GT(deep.size(), 300u);
    // Dropping the two characters "C:" leaves "\Flights\...", which joins directly onto the share
    // root.
    const std::wstring deepShare = L"\\\\nas\\logs" + deep.substr(2);
    struct TCase {
        const char* Name;
        std::wstring Path;
        // Equal to Path where the function must leave the path alone. For a share, the two leading
        // backslashes give way to "\\?\UNC\", which is why the long share case cuts two characters
        // from deepShare.
        std::wstring Expected;
    };
    // Some entries matter as pairs. A colon after "track.kml" does not prevent the long form, but
    // one after "PRN" does; "NUL" as a folder is accepted, but as the last name it is not; "COM10"
    // is accepted, but "COM1" is not.
    const std::vector<TCase> cases = {
        // Absolute, normalised drive paths of any length.
        {"short drive path", L"C:\\Flights\\a.csv", L"\\\\?\\C:\\Flights\\a.csv"},
        {"lower-case drive", L"d:\\a.kml", L"\\\\?\\d:\\a.kml"},
        {"lower-case last drive letter", L"z:\\a.kml", L"\\\\?\\z:\\a.kml"},
        {"drive root", L"C:\\", L"\\\\?\\C:\\"},
        {"folder ending in a separator", L"C:\\Flights\\", L"\\\\?\\C:\\Flights\\"},
        {"long drive path", deep + L"\\track.kml", L"\\\\?\\" + deep + L"\\track.kml"},
        {"non-ASCII names", L"C:\\Z\u00FCrich\\\u65E5\u672C.csv", L"\\\\?\\C:\\Z\u00FCrich\\\u65E5\u672C.csv"},
        {"dots inside names", L"C:\\a.b\\..c\\track.v2.kml", L"\\\\?\\C:\\a.b\\..c\\track.v2.kml"},
        {"alternate stream", L"C:\\a\\track.kml:notes", L"\\\\?\\C:\\a\\track.kml:notes"},
        {"device name inside the path", L"C:\\NUL\\CON\\a.kml", L"\\\\?\\C:\\NUL\\CON\\a.kml"},
        {"names like device names", L"C:\\a\\CONSOLE.kml", L"\\\\?\\C:\\a\\CONSOLE.kml"},
        {"COM with two digits", L"C:\\a\\COM10", L"\\\\?\\C:\\a\\COM10"},
        {"NULL", L"C:\\a\\NULL.csv", L"\\\\?\\C:\\a\\NULL.csv"},
        // Network shares.
        {"share", L"\\\\nas\\logs\\a.csv", L"\\\\?\\UNC\\nas\\logs\\a.csv"},
        {"share root", L"\\\\nas\\logs", L"\\\\?\\UNC\\nas\\logs"},
        {"share root with separator", L"\\\\nas\\logs\\", L"\\\\?\\UNC\\nas\\logs\\"},
        {"long share path", deepShare + L"\\a.csv", L"\\\\?\\UNC\\" + deepShare.substr(2) + L"\\a.csv"},
        {"server without share", L"\\\\nas", L"\\\\nas"},
        {"server with empty share", L"\\\\nas\\\\a.csv", L"\\\\nas\\\\a.csv"},
        // Already literal, or the device namespace: taken as they stand.
        {"long form", L"\\\\?\\C:\\a\\..\\b.kml", L"\\\\?\\C:\\a\\..\\b.kml"},
        {"long network form", L"\\\\?\\UNC\\nas\\logs\\a.csv", L"\\\\?\\UNC\\nas\\logs\\a.csv"},
        {"volume name", L"\\\\?\\Volume{0b1c}\\a.csv", L"\\\\?\\Volume{0b1c}\\a.csv"},
        {"NT form", L"\\??\\C:\\a.csv", L"\\??\\C:\\a.csv"},
        {"device namespace", L"\\\\.\\NUL", L"\\\\.\\NUL"},
        {"drive in the device namespace", L"\\\\.\\C:\\a.csv", L"\\\\.\\C:\\a.csv"},
        // Not absolute: the system resolves them as it always has.
        {"empty", L"", L""},
        {"relative name", L"a.csv", L"a.csv"},
        {"relative folder", L"Flights\\a.csv", L"Flights\\a.csv"},
        {"drive-relative", L"C:a.csv", L"C:a.csv"},
        {"rooted without drive", L"\\Flights\\a.csv", L"\\Flights\\a.csv"},
        {"drive alone", L"C:", L"C:"},
        {"digit before the colon", L"1:\\a.csv", L"1:\\a.csv"},
        // Not normalised: the long form would take these literally.
        {"dot", L"C:\\Flights\\.\\a.csv", L"C:\\Flights\\.\\a.csv"},
        {"dot dot", L"C:\\Flights\\..\\a.csv", L"C:\\Flights\\..\\a.csv"},
        {"final dot dot", L"C:\\Flights\\..", L"C:\\Flights\\.."},
        {"long path with dot dot", deep + L"\\..\\a.csv", deep + L"\\..\\a.csv"},
        {"forward slashes", L"C:/Flights/a.csv", L"C:/Flights/a.csv"},
        {"forward slash after the drive", L"C:/a.csv", L"C:/a.csv"},
        {"mixed slashes", L"C:\\Flights/a.csv", L"C:\\Flights/a.csv"},
        {"forward-slash long form", L"//?/C:/a.csv", L"//?/C:/a.csv"},
        {"forward-slash share", L"//nas/logs/a.csv", L"//nas/logs/a.csv"},
        {"doubled separator", L"C:\\Flights\\\\a.csv", L"C:\\Flights\\\\a.csv"},
        {"two trailing separators", L"C:\\Flights\\\\", L"C:\\Flights\\\\"},
        {"trailing dot", L"C:\\Flights\\a.csv.", L"C:\\Flights\\a.csv."},
        {"trailing space", L"C:\\Flights\\a.csv ", L"C:\\Flights\\a.csv "},
        {"folder with trailing dot", L"C:\\Flights.\\a.csv", L"C:\\Flights.\\a.csv"},
        {"dot in a share", L"\\\\nas\\logs\\.\\a.csv", L"\\\\nas\\logs\\.\\a.csv"},
        // Device names keep the short form, where the system maps them.
        {"NUL", L"C:\\Flights\\NUL", L"C:\\Flights\\NUL"},
        {"con with extension", L"C:\\Flights\\con.kml", L"C:\\Flights\\con.kml"},
        {"COM1", L"C:\\Flights\\COM1", L"C:\\Flights\\COM1"},
        {"lpt9 with two extensions", L"C:\\Flights\\lpt9.tar.gz", L"C:\\Flights\\lpt9.tar.gz"},
        {"COM0", L"C:\\COM0.csv", L"C:\\COM0.csv"},
        {"superscript COM", L"C:\\COM\u00B9.kml", L"C:\\COM\u00B9.kml"},
        {"AUX with spaces before the extension", L"C:\\a\\AUX  .csv", L"C:\\a\\AUX  .csv"},
        {"PRN with a colon", L"C:\\a\\PRN:", L"C:\\a\\PRN:"},
        {"console input", L"C:\\a\\CONIN$", L"C:\\a\\CONIN$"},
        {"console output", L"C:\\a\\conout$.kml", L"C:\\a\\conout$.kml"},
        {"device at the end of a long path", deep + L"\\NUL.kml", deep + L"\\NUL.kml"},
        {"device on a share", L"\\\\nas\\logs\\CON", L"\\\\nas\\logs\\CON"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Compared in narrow form first, so that a failure prints readable paths.
        EXPECT_EQ(Narrow(LongPathForm(c.Path)), Narrow(c.Expected));
        // The exact check on the wide strings, which catches a wrong non-ASCII character that
        // Narrow would hide behind '?'.
        EXPECT_TRUE(LongPathForm(c.Path) == c.Expected);
    }
}

TEST(LongPathForm, LongFormIsStable) {
    // The layer may meet a path already formed (a resolved link): forming it
    // again changes nothing.
    for (const std::wstring path : {L"C:\\a.csv", L"\\\\nas\\logs\\a.csv", L"C:\\a\\NUL"}) {
        // The first two paths gain a prefix here, while the device path stays short, so the second
        // call is tried on both kinds of result.
        const std::wstring once = LongPathForm(path);
        EXPECT_EQ(LongPathForm(once), once);
    }
}

// The match is exact: forward slashes do not count, nor does "\\?" without its closing backslash.
// "\\.\" is not literal either, although LongPathForm leaves such paths unchanged too.
TEST(IsLiteralPathForm, OnlyTheLiteralPrefixes) {
    struct TCase {
        std::wstring Path;
        bool Literal;
    };
    const std::vector<TCase> cases = {
        {L"\\\\?\\C:\\a", true},
        {L"\\\\?\\UNC\\nas\\logs", true},
        {L"\\??\\C:\\a", true},
        {L"\\\\.\\C:\\a", false},
        {L"//?/C:/a", false},
        {L"\\\\nas\\logs", false},
        {L"C:\\a", false},
        {L"\\\\?", false},
        {L"", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Path));
        EXPECT_EQ(IsLiteralPathForm(c.Path), c.Literal);
    }
}

// Takes one path component, not a path. Case, an extension, a colon and blanks after the reserved
// word make no difference.
TEST(IsDeviceName, ReservedNamesWithAnyExtension) {
    for (const std::wstring name :
         {L"CON", L"con", L"PRN", L"AUX", L"NUL", L"Nul.txt", L"NUL.", L"NUL ", L"NUL .kml", L"NUL:", L"COM0", L"COM1",
          L"com9.log", L"LPT1", L"lpt5", L"COM\u00B2", L"LPT\u00B3.csv", L"CONIN$", L"CONOUT$.txt"}) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_TRUE(IsDeviceName(name));
    }
    for (const std::wstring name : {L"", L"CO", L"CONS", L"NULL", L"xNUL", L"COM", L"COM10", L"LPTA", L"COM\u00B4",
                                    L"CONIN", L"NU L", L".NUL", L"CLOCK$", L"track.kml"}) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_FALSE(IsDeviceName(name));
    }
}

// Stricter than IsDeviceName, since the whole path must be the name: "logs\NUL" fails here
// although its last part is a device name.
TEST(IsDevicePath, OnlyADeviceNameWithNoFolder) {
    // What a user types for a device: the name alone, in any case, with an
    // extension, blanks or a colon after it.
    for (const std::wstring path : {L"NUL", L"nul", L"NUL:", L"nul.kml", L"NUL .kml", L"CON", L"con:", L"Con.txt",
                                    L"AUX", L"PRN", L"COM1", L"com9:", L"LPT1", L"lpt3.prn", L"CONOUT$"}) {
        SCOPED_TRACE(Narrow(path));
        EXPECT_TRUE(IsDevicePath(path));
    }
    // A folder before the name, a name merely like a device name, a folder
    // whose name starts like one, the device namespace (told apart by the
    // file layer itself) and drive-relative paths.
    for (const std::wstring path :
         {L"", L".\\NUL", L"./nul", L"logs\\NUL", L"C:\\NUL", L"\\NUL", L"\\\\.\\NUL", L"C:NUL", L"NUL\\a.kml",
          L"con.d\\track.kml", L"CON.\\a", L"NULL", L"CONSOLE.kml", L"COM10", L"track.kml", L"nul/"}) {
        SCOPED_TRACE(Narrow(path));
        // Separators have to be considered before the extension is cut off: "con.d\track.kml" cut
        // at its first dot would leave "con" and pass for a device. A separator at the end, as in
        // "nul/", is enough to rule a path out.
        EXPECT_FALSE(IsDevicePath(path));
    }
}

}  // namespace
