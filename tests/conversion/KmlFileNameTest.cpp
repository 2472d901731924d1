// The completion of a chosen output name to ".kml", with the folder
// separators of POSIX systems, of Windows, and of the page (which takes
// names from either).
#include "KmlFileName.h"

#include <gtest/gtest.h>

namespace {

// Expected serves two checks: it is the completed name, and where it equals Path it also says that
// the name already has an extension.
struct TCase {
    const char* Name;
    std::string_view Separators;
    const char* Path;
    const char* Expected;
};

constexpr std::string_view Posix = "/";
// The colon is in the set so that a drive prefix ends like a folder: in "a.b:track" the name is
// "track", and the full stop before it does not count.
constexpr std::string_view Windows = "\\/:";
constexpr std::string_view Page = "/\\";

// A full stop counts if it stands after the last separator, even as the first or last character of
// the name. The separators decide the case: with "/" alone, "/home/a\my.logs\track" has the name
// "a\my.logs\track", which holds a full stop and stays as it is, while a set with the backslash
// would leave "track" and add ".kml".
const TCase Cases[] = {
    {"plain name", Posix, "/home/pilot/track", "/home/pilot/track.kml"},
    {"folder name with a full stop", Posix, "/home/my.logs/track", "/home/my.logs/track.kml"},
    {"another extension", Posix, "/home/pilot/track.txt", "/home/pilot/track.txt"},
    {"kml already", Posix, "/home/pilot/track.kml", "/home/pilot/track.kml"},
    {"name ending in a full stop", Posix, "/home/pilot/track.", "/home/pilot/track."},
    {"name starting with a full stop", Posix, "/home/pilot/.track", "/home/pilot/.track"},
    {"relative name", Posix, "track", "track.kml"},
    {"backslash is no separator here", Posix, "/home/a\\my.logs\\track", "/home/a\\my.logs\\track"},
    {"Windows folder with a full stop", Windows, "C:\\my.logs\\track", "C:\\my.logs\\track.kml"},
    {"Windows other extension", Windows, "C:\\my.logs\\track.txt", "C:\\my.logs\\track.txt"},
    {"Windows name ending in a full stop", Windows, "C:\\logs\\track.", "C:\\logs\\track."},
    {"Windows forward slash", Windows, "C:\\my.logs/track", "C:\\my.logs/track.kml"},
    {"Windows drive-relative name", Windows, "C:track", "C:track.kml"},
    {"Windows full stop before the drive colon", Windows, "a.b:track", "a.b:track.kml"},
    {"empty name", Posix, "", ".kml"},
    {"page: a Windows folder with a full stop", Page, "C:\\my.logs\\track", "C:\\my.logs\\track.kml"},
    {"page: a POSIX name", Page, "/home/my.logs/track.csv", "/home/my.logs/track.csv"},
};

}  // namespace

TEST(KmlFileName, AppendsKmlOnlyToANameWithoutExtension) {
    for (const TCase& row : Cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(AppendKmlExtension(row.Path, row.Separators), row.Expected);
        // Ties the two functions together: a name is left unchanged exactly when it has an
        // extension. The view around Path makes this a comparison of characters, not of two
        // pointers.
        EXPECT_EQ(HasExtension(row.Path, row.Separators), std::string_view(row.Path) == row.Expected);
    }
}
