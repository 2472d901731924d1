#include "files/ByteStreams.h"
#include "InputStreamEnd.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The text rules applied to a whole file at once: the reference that the
// block-wise reader must match.
std::string ApplyReadingRules(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        // Ctrl-Z ends the text even in the middle of a line, and neither it nor anything after it
        // is kept: "a\rb\x1A" followed by "c" gives "ab".
        if (c == 0x1A) {
            break;
        }
        // A CR is dropped wherever it stands, not just before a line feed.
        if (c != '\r') {
            text += c;
        }
    }
    return text;
}

TEST(TInputStream, BlockwiseReadingMatchesTheWholeFileRules) {
    // A few MB of short and long lines, CRs everywhere and a Ctrl-Z near the
    // end, so lines and CR runs straddle block boundaries.
    std::mt19937 random(12345);
    std::string bytes;
    while (bytes.size() < 3 * 1024 * 1024) {
        const int length = std::uniform_int_distribution<int>(0, 400)(random);
        for (int i = 0; i < length; ++i) {
            const int pick = std::uniform_int_distribution<int>(0, 30)(random);
            bytes += pick == 0 ? '\r' : static_cast<char>('a' + pick % 26);
        }
        bytes += random() % 2 ? "\r\n" : "\n";
    }
    bytes += "\x1A"
             "after the end\n";

    TTempFolder folder;
    WriteBytes(folder / "big.csv", bytes);
    // Both readers: the general one, and the one that copies lines lying
    // whole in the block in one pass.
    for (const bool shortLines : {false, true}) {
        SCOPED_TRACE(shortLines ? "ReadShortLine" : "ReadLine");
        TInputStream stream;
        ASSERT_TRUE(stream.Open(folder / "big.csv"));
        std::string read;
        char chunk[LineCopyReach];
        std::size_t pieces = 0;
        while (const std::size_t count = shortLines ? stream.ReadShortLine(chunk) : stream.ReadLine(chunk, 255)) {
            const std::string piece(chunk, count);
            ASSERT_TRUE(piece.back() == '\n' || count == 255 || GivesNoMoreBytes(stream)) << "piece " << pieces;
            ASSERT_EQ(piece.find('\n'), piece.back() == '\n' ? piece.size() - 1 : std::string::npos);
            read += piece;
            ++pieces;
        }
        EXPECT_TRUE(GivesNoMoreBytes(stream));
        EXPECT_FALSE(stream.Failed());
        EXPECT_EQ(read, ApplyReadingRules(bytes));
    }
}

// The same stream object goes through three refused paths first, so a failed Open must leave it
// fit for another try.
TEST(TInputStream, OpensOnlyReadableFiles) {
    TTempFolder folder;
    TInputStream stream;
    EXPECT_FALSE(stream.Open(folder.Path()));
    EXPECT_FALSE(stream.Open(folder / "missing.csv"));
    EXPECT_FALSE(stream.Open(fs::path()));
    WriteBytes(folder / "a.csv", "x\n");
    EXPECT_TRUE(stream.Open(folder / "a.csv"));
}

TEST(TInputStream, PutsNoSharingRestrictionOnTheFile) {
    // A logger may still hold the file open for writing, and others may
    // rewrite, rename or delete it while it is being read.
    TTempFolder folder;
    const fs::path log = folder / "live.csv";
    WriteBytes(log, "first\n");
    // Append mode keeps the "first" line in place, and the writer is still open when the stream
    // opens the same file.
    std::ofstream writer(log, std::ios::binary | std::ios::app);
    ASSERT_TRUE(writer.is_open());
    TInputStream stream;
    ASSERT_TRUE(stream.Open(log));
    writer.close();

    // Rewritten after Open but before the first read: the stream has to deliver the new content,
    // so Open may not have kept the old.
    WriteBytes(log, "second\n");
    char line[16];
    EXPECT_EQ(std::string(line, stream.ReadLine(line, sizeof line)), "second\n");
    std::error_code error;
    // The stream is still open during the rename and the removal. The error_code overloads report
    // a refusal as a test failure instead of throwing.
    fs::rename(log, folder / "moved.csv", error);
    EXPECT_FALSE(error) << error.message();
    fs::remove(folder / "moved.csv", error);
    EXPECT_FALSE(error) << error.message();
}

TEST(TOutputStream, WritesLineFeedsAsCrLfAcrossBufferBoundaries) {
    std::string text;
    for (int i = 0; text.size() < 1024 * 1024; ++i) {
        // Line lengths run from 0 to 96 and every fifth line already ends in CR LF, so line ends
        // fall at many different offsets in the buffer.
        text += std::string(static_cast<std::size_t>(i % 97), 'x') + (i % 5 ? "\n" : "\r\n");
    }
    TTempFolder folder;
    TOutputStream stream;
    ASSERT_TRUE(stream.Open(folder / "out.kml"));
    stream.Write(text.substr(0, 1000));
    stream.Write(text.substr(1000));
    ASSERT_TRUE(stream.Commit());
    EXPECT_EQ(ReadBytes(folder / "out.kml"), WithCrLf(text));
    // The target is the only entry, so no temporary file outlived the commit.
    EXPECT_EQ(folder.CountEntries(), 1u);
}

// Text formatted in reserved room goes out as it is (no line feed rule),
// in order with written text, across buffer boundaries.
TEST(TOutputStream, ReservedRoomKeepsItsBytesAndOrder) {
    TTempFolder folder;
    TOutputStream stream;
    EXPECT_EQ(stream.Reserve(10), nullptr);  // not open
    ASSERT_TRUE(stream.Open(folder / "out.kml"));
    std::string expected;
    // Every third piece goes through Write and gets its line feed expanded; the others are copied
    // into reserved room and keep a bare line feed. A mix-up in order or treatment would show in
    // the final comparison.
    for (int i = 0; expected.size() < 1024 * 1024; ++i) {
        const std::string piece = std::to_string(i) + std::string(static_cast<std::size_t>(i % 61), 'y') + "\n";
        if (i % 3 == 0) {
            stream.Write(piece);
            expected += WithCrLf(piece);
        } else {
            // Reserve takes an upper bound, here 50 more than needed, and Wrote then states how
            // much was really used. The unused rest must not reach the file.
            char* room = stream.Reserve(piece.size() + 50);
            ASSERT_NE(room, nullptr);
            std::memcpy(room, piece.data(), piece.size());
            stream.Wrote(piece.size());
            expected += piece;
        }
    }
    ASSERT_TRUE(stream.Commit());
    EXPECT_EQ(ReadBytes(folder / "out.kml"), expected);
}

TEST(TOutputStream, TargetChangesOnlyOnCommit) {
    TTempFolder folder;
    const fs::path target = folder / "out.kml";
    WriteBytes(target, "old");
    {
        TOutputStream stream;
        ASSERT_TRUE(stream.Open(target));
        stream.Write("new\n");
        EXPECT_EQ(ReadBytes(target), "old");
        stream.Discard();
    }
    EXPECT_EQ(ReadBytes(target), "old");
    {
        // No Commit and no Discard: the destructor alone has to drop the text and leave the target
        // as it was.
        TOutputStream stream;
        ASSERT_TRUE(stream.Open(target));
        stream.Write("dropped without commit\n");
    }
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(folder.CountEntries(), 1u);

    TOutputStream stream;
    ASSERT_TRUE(stream.Open(target));
    stream.Write("new\n");
    ASSERT_TRUE(stream.Commit());
    EXPECT_EQ(ReadBytes(target), "new\r\n");
    EXPECT_EQ(folder.CountEntries(), 1u);
}

TEST(TOutputStream, RefusesTargetsThatCannotBeFiles) {
    TTempFolder folder;
    TOutputStream stream;
    EXPECT_FALSE(stream.Open(fs::path()));
    EXPECT_FALSE(stream.Open(folder.Path()));
    EXPECT_FALSE(stream.Open(folder / "no such folder" / "out.kml"));
    EXPECT_EQ(folder.CountEntries(), 0u);
}

#ifndef _WIN32
TEST(TOutputStream, ReplacesTheFileBehindASymbolicLinkKeepingItsMode) {
    TTempFolder folder;
    fs::create_directory(folder / "real");
    const fs::path file = folder / "real" / "track.kml";
    WriteBytes(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(fs::path("real") / "track.kml", folder / "link.kml");

    TOutputStream stream;
    ASSERT_TRUE(stream.Open(folder / "link.kml"));
    stream.Write("new\n");
    ASSERT_TRUE(stream.Commit());

    EXPECT_TRUE(fs::is_symlink(folder / "link.kml"));
    EXPECT_EQ(ReadBytes(file), "new\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

#ifndef _WIN32
TEST(TOutputStream, WritesAnUnnamedFileWhereItCanAndKeepsTheModes) {
    // While the document is written nothing new shows in the folder, where
    // the file system allows: a killed run leaves nothing. Forced to a named
    // temporary file (as where it does not), that shows until the commit.
    // Either way a new file takes 0666 less the umask, a replaced one keeps
    // its mode.
    const mode_t savedMask = umask(022);
    const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms newMode = readWrite | fs::perms::group_read | fs::perms::others_read;
    struct TCase {
        const char* Name;
        bool Named;
        const char* Old;  // nullptr: no file yet
        fs::perms Mode;
    };
    const std::vector<TCase> cases = {
        {"unnamed, new file", false, nullptr, newMode},
        {"unnamed, replaced file", false, "old", readWrite | fs::perms::group_read | fs::perms::group_write},
        {"unnamed, private file", false, "old", readWrite},
        {"named, new file", true, nullptr, newMode},
        {"named, replaced file", true, "old", readWrite | fs::perms::others_read},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder;
        const fs::path target = folder / "track.kml";
        if (c.Old) {
            WriteBytes(target, c.Old);
            fs::permissions(target, c.Mode);
        }
        const std::size_t entries = folder.CountEntries();
        PlatformFiles::ForceNamedTemporaries(c.Named);
        TOutputStream stream;
        ASSERT_TRUE(stream.Open(target));
        stream.Write("new\n");
        const bool unnamed = !c.Named && MakesUnnamedFiles(folder.Path());
        EXPECT_EQ(folder.CountEntries(), entries + (unnamed ? 0 : 1));
        ASSERT_TRUE(stream.Commit());
        EXPECT_EQ(ReadBytes(target), "new\r\n");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, c.Mode);
        EXPECT_EQ(folder.CountEntries(), 1u);
    }
    PlatformFiles::ForceNamedTemporaries(std::getenv("ALTROVA_NAMED_TEMPORARIES") != nullptr);
    umask(savedMask);
}
#endif

#ifdef _WIN32
// Runs a test in a temporary current folder, where a device name given alone
// would become a file if it were taken for one; restores the old folder.
class TCurrentFolder {
public:
    TCurrentFolder() { fs::current_path(Temp.Path()); }
    ~TCurrentFolder() { fs::current_path(Old); }
    const TTempFolder& Folder() const { return Temp; }

private:
    fs::path Old = fs::current_path();
    TTempFolder Temp;
};

TEST(TOutputStream, RefusesDeviceNamesAfterAFolder) {
    // After a folder, with any extension, these names reach a device, not a
    // file, though the user named a file: neither is written.
    const TCurrentFolder current;
    const TTempFolder& folder = current.Folder();
    fs::create_directory(folder / "logs");
    for (const fs::path& target : {folder / "NUL", folder / "nul.kml", folder / "AUX .kml", folder / "CONOUT$",
                                   folder / "COM1", fs::path("logs") / "NUL", fs::path(".") / "con",
                                   fs::path("logs\\..\\nul.kml"), fs::path(folder.Path().string() + "/./LPT1.kml")}) {
        SCOPED_TRACE(target.string());
        TOutputStream stream;
        EXPECT_FALSE(stream.Open(target));
        EXPECT_EQ(FolderContents(folder.Path()), (TFolderContents{{"logs", "<folder>"}}));
    }
}

TEST(TOutputStream, WritesADeviceNamedAloneAsTheDevice) {
    // "NUL" as scripts give it, as /dev/null is on POSIX systems: written
    // directly, more than one buffer of it, with no temporary file beside it
    // and no move over it, committed or discarded.
    const TCurrentFolder current;
    const TTempFolder& folder = current.Folder();
    const std::string block(3 * 1024 * 1024 + 17, 'x');
    for (const fs::path& target :
         {fs::path("NUL"), fs::path("nul"), fs::path("NUL:"), fs::path("Nul.kml"), fs::path("\\\\.\\NUL")}) {
        SCOPED_TRACE(target.string());
        for (const bool commit : {true, false}) {
            TOutputStream stream;
            ASSERT_TRUE(stream.Open(target));
            EXPECT_EQ(folder.CountEntries(), 0u);
            stream.Write(block);
            stream.Write("\n");
            if (commit) {
                EXPECT_TRUE(stream.Commit());
            } else {
                stream.Discard();
            }
            EXPECT_EQ(folder.CountEntries(), 0u);
        }
    }
}

TEST(TInputStream, RefusesDeviceNames) {
    TTempFolder folder;
    // CONIN$ is the console's input side, the counterpart of the CONOUT$ tried for output.
    for (const fs::path& input : {fs::path("NUL"), folder / "nul.csv", folder / "COM1", folder / "CONIN$"}) {
        SCOPED_TRACE(input.string());
        TInputStream stream;
        EXPECT_FALSE(stream.Open(input));
    }
}

TEST(TOutputStream, ReplacedFileKeepsItsHiddenAttribute) {
    TTempFolder folder;
    const fs::path target = folder / "track.kml";
    WriteBytes(target, "old");
    // Set after the content is written, because Windows can refuse to open a hidden file for
    // overwriting.
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));

    TOutputStream stream;
    ASSERT_TRUE(stream.Open(target));
    stream.Write("new\n");
    ASSERT_TRUE(stream.Commit());

    EXPECT_EQ(ReadBytes(target), "new\r\n");
    // A newly created file is not hidden by default, so the attribute has to be carried over from
    // the one it replaces.
    EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(folder.CountEntries(), 1u);
}
#endif

}  // namespace
