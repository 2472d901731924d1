// The path the Windows file layer hands to the system, for paths as a user
// gives them. The system does not show which form it was handed (and wine
// takes long paths in any form), so the forms are checked here directly.
#include "files/WindowsApiPath.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the test in a temporary current folder and restores the old one.
class ApiPathTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::wstring Current;  // the current folder, as the system writes it
    fs::path OldCurrent = fs::current_path();

    ApiPathTest() {
        fs::current_path(Folder.Path());
        Current = fs::current_path().native();
    }
    ~ApiPathTest() override { fs::current_path(OldCurrent); }

    std::wstring Long(const std::wstring& full) const { return L"\\\\?\\" + full; }
};

std::string Narrow(const std::wstring& text) { return fs::path(text).string(); }

TEST_F(ApiPathTest, UserPathsBecomeTheLongFormOfTheirFullPath) {
    ASSERT_TRUE(Current.size() > 3 && Current[1] == L':' && Current[2] == L'\\') << Narrow(Current);
    // A relative folder chain of more than 300 characters, and the same
    // without its last two folders.
    std::vector<std::wstring> folders;
    const auto chain = [&folders](std::size_t count) {
        std::wstring path;
        for (std::size_t i = 0; i < count; ++i) {
            path += folders[i] + L"\\";
        }
        return path;
    };
    while (chain(folders.size()).size() <= 300) {
        folders.push_back(L"Segelflug " + std::to_wstring(folders.size()));
    }
    const std::wstring deep = chain(folders.size());
    const std::wstring shorter = chain(folders.size() - 2);
    const std::wstring drive = Current.substr(0, 2);
    struct TCase {
        const char* Name;
        std::wstring Given;
        std::wstring Expected;
    };
    const std::vector<TCase> cases = {
        {"full path", Current + L"\\a.csv", Long(Current + L"\\a.csv")},
        {"relative name", L"a.csv", Long(Current + L"\\a.csv")},
        {"relative folder", L"logs\\a.csv", Long(Current + L"\\logs\\a.csv")},
        {"dot", L".\\logs\\.\\a.csv", Long(Current + L"\\logs\\a.csv")},
        {"dot dot", L"logs\\..\\x\\..\\a.csv", Long(Current + L"\\a.csv")},
        {"forward slashes", L"logs/2026/a.csv", Long(Current + L"\\logs\\2026\\a.csv")},
        {"doubled separators", L"logs\\\\a.csv", Long(Current + L"\\logs\\a.csv")},
        {"trailing dot dropped", L"a.csv.", Long(Current + L"\\a.csv")},
        {"drive-relative", drive + L"a.csv", Long(Current + L"\\a.csv")},
        {"rooted on the current drive", L"\\logs\\a.csv", Long(drive + L"\\logs\\a.csv")},
        {"full path with forward slashes", drive + L"/logs/../a.csv", Long(drive + L"\\a.csv")},
        {"long relative path", deep + L"a.csv", Long(Current + L"\\" + deep + L"a.csv")},
        {"long path with dot dot", deep + L"..\\..\\a.csv", Long(Current + L"\\" + shorter + L"a.csv")},
        {"share", L"\\\\nas\\logs\\a.csv", L"\\\\?\\UNC\\nas\\logs\\a.csv"},
        {"share with forward slashes", L"//nas/logs/x/../a.csv", L"\\\\?\\UNC\\nas\\logs\\a.csv"},
        {"long form kept as given", L"\\\\?\\C:\\a\\..\\b.kml", L"\\\\?\\C:\\a\\..\\b.kml"},
        {"long network form kept", L"\\\\?\\UNC\\nas\\logs\\a.csv", L"\\\\?\\UNC\\nas\\logs\\a.csv"},
        {"empty", L"", L""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Narrow(ApiPath(fs::path(c.Given))), Narrow(c.Expected));
    }
}

TEST_F(ApiPathTest, DeviceNamesAreNotMadeLiteral) {
    // In the long form "NUL" would be an ordinary file; the short forms reach
    // the device.
    for (const std::wstring given : {L"NUL", L"con", L"COM1", L"logs\\NUL.kml", L"./aux.csv", L"LPT1 .kml"}) {
        SCOPED_TRACE(Narrow(given));
        EXPECT_FALSE(ApiPath(fs::path(given)).starts_with(L"\\\\?\\"));
    }
}

}  // namespace

namespace {

TEST(LongFormPath, SplitsIntoFolderAndNameLikeAnyPath) {
    // The file layer names the temporary file beside the target by taking
    // the long form's folder and name apart with std::filesystem.
    struct TCase {
        std::wstring Path;
        std::wstring Folder;
        std::wstring Name;
    };
    const std::vector<TCase> cases = {
        {L"\\\\?\\C:\\Flights\\2026\\a.kml", L"\\\\?\\C:\\Flights\\2026", L"a.kml"},
        {L"\\\\?\\C:\\a.kml", L"\\\\?\\C:", L"a.kml"},
        {L"\\\\?\\UNC\\nas\\logs\\a.kml", L"\\\\?\\UNC\\nas\\logs", L"a.kml"},
        {L"\\\\?\\UNC\\nas\\logs\\2026\\a.kml", L"\\\\?\\UNC\\nas\\logs\\2026", L"a.kml"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.Path));
        const fs::path path(c.Path);
        ASSERT_TRUE(path.has_filename());
        EXPECT_EQ(path.filename().native(), c.Name);
        EXPECT_EQ(path.parent_path().native(), c.Folder);
        EXPECT_EQ((path.parent_path() / L".a.kml.tmp").native(), c.Folder + L"\\.a.kml.tmp");
    }
    // A folder named with its final separator is no file.
    EXPECT_FALSE(fs::path(L"\\\\?\\C:\\Flights\\").has_filename());
    EXPECT_FALSE(fs::path(L"\\\\?\\UNC\\nas\\logs\\").has_filename());
}

}  // namespace
