// A conversion run under I/O faults: every file call failing in turn, read and
// write errors at every byte, and, where the machine allows, real faults (a
// file size limit, a full filesystem, an unreadable device file, an
// unprivileged user, folders removed). Whatever fails, the outcome has the
// right kind and names the right file, the output path holds what
// it held before (or nothing), and no temporary file is left behind.
#include "ConversionFixture.h"
#include "FileFaults.h"
#include "LogTestLines.h"
#include "RunOutcomes.h"
#ifndef _WIN32
#include "UnprivilegedRun.h"
#ifdef __linux__
#include "ChildProcess.h"
#endif
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

namespace fs = std::filesystem;

namespace {

// Failures are reported by name, size and first differing byte, never by
// printing files: a run that leaves a large temporary file behind must fail
// small and quickly.
class ConversionRunFaultsTest : public TConversionFixture {
protected:
    fs::path FirstLog;
    fs::path SecondLog;
    std::size_t FaultRuns = 0;

    // The second log ends at a Ctrl-Z, so its reading stops without meeting
    // the end of the file.
    ConversionRunFaultsTest()
        : TConversionFixture("Faults & <limits>"),
          FirstLog(Log("first.csv", WithCrLf(Header() + Record("500", "4730.5", "N", "830.25", "E", "1") +
                                             Record("510", "4731.5", "S", "830.5", "W", "1")))),
          SecondLog(Log("second.csv", Header("AltF") + Record("1000", "4732.5", "N", "831", "E", "1") + "\x1A" +
                                          Record("1", "4733", "N", "832", "E", "1"))) {
        Settings.InputFiles = {FirstLog, SecondLog};
    }

    ~ConversionRunFaultsTest() override { RecordProperty("FaultRuns", static_cast<int>(FaultRuns)); }

    // Puts an old document at the output path, or removes it.
    void PrepareOutput(bool oldOutput) {
        if (oldOutput) {
            WriteBytes(Settings.OutputFile, "previous document\n");
        } else {
            fs::remove(Settings.OutputFile);
        }
    }

    // The document of a run without faults.
    std::string CleanDocument() {
        fs::remove(Settings.OutputFile);
        ExpectComplete(RunConversion(Settings));
        return ReadBytes(Settings.OutputFile);
    }

    // Runs, and checks a failed outcome and that the folder is as it was.
    void ExpectFailedRun(TOutcomeKind kind, const fs::path& named, const TFolderContents& before) {
        ++FaultRuns;
        ExpectFailure(RunConversion(Settings), kind, named);
        EXPECT_EQ(FolderChanges(before, FolderContents(Folder.Path())), "");
    }
};

// The next byte position of a sweep in steps of step that never skips end.
std::uint64_t NextPoint(std::uint64_t point, std::uint64_t end, std::uint64_t step) {
    return point < end ? std::min(point + step, end) : point + 1;
}

// How the run must end when this call fails; the file it names is the call's.
TOutcomeKind ExpectedKind(const TFileCallRecord& call) {
    switch (call.Call) {
    case TFileCall::OpenForReading: return TOutcomeKind::InputNotOpened;
    case TFileCall::BeginReplacement: return TOutcomeKind::OutputNotOpened;
    case TFileCall::ReadSome: return TOutcomeKind::ReadFailed;
    case TFileCall::WriteAll:
    case TFileCall::FlushToDisk:
    case TFileCall::FinishReplacement: return TOutcomeKind::WriteFailed;
    case TFileCall::CloseFile:  // closing an input: nothing is lost
    case TFileCall::AbandonReplacement: break;
    }
    return TOutcomeKind::Complete;
}

TEST_F(ConversionRunFaultsTest, WithoutFaultsTheLogsGiveTheirDocument) {
    EXPECT_EQ(CleanDocument(), Expected("8.504167,47.508333,500\n-8.508333,-47.525000,510\n8.516667,47.541667,305\n"));
}

TEST_F(ConversionRunFaultsTest, EveryFileCallFailingInTurn) {
    const std::string clean = CleanDocument();
    std::vector<TFileCallRecord> calls;
    {
        TFileFaults recorder;
        PrepareOutput(true);
        ExpectComplete(RunConversion(Settings));
        calls = recorder.Calls;
    }
    std::map<TFileCall, int> kinds;
    for (const TFileCallRecord& call : calls) {
        ++kinds[call.Call];
    }
    for (const TFileCall kind :
         {TFileCall::BeginReplacement, TFileCall::OpenForReading, TFileCall::ReadSome, TFileCall::CloseFile,
          TFileCall::WriteAll, TFileCall::FlushToDisk, TFileCall::FinishReplacement}) {
        EXPECT_GT(kinds[kind], 0) << FileCallName(kind) << " is never made, so never failed";
    }

    for (const bool oldOutput : {true, false}) {
        for (std::size_t index = 0; index < calls.size(); ++index) {
            if (calls[index].Call == TFileCall::AbandonReplacement) {
                continue;  // cannot fail
            }
            SCOPED_TRACE(std::string(FileCallName(calls[index].Call)) + " #" + std::to_string(index) +
                         (oldOutput ? ", old output" : ", no output"));
            PrepareOutput(oldOutput);
            const TFolderContents before = FolderContents(Folder.Path());
            TFileFaults faults;
            faults.FailCall = index;
            const TOutcomeKind kind = ExpectedKind(calls[index]);
            if (kind == TOutcomeKind::Complete) {
                ExpectComplete(RunConversion(Settings));
                EXPECT_EQ(BytesDifference(ReadBytes(Settings.OutputFile), clean), "");
            } else {
                ExpectFailedRun(kind, calls[index].File, before);
            }
            ASSERT_EQ(faults.FaultsMet, 1u);
            EXPECT_EQ(faults.Calls[index].Call, calls[index].Call);
        }
    }
}

TEST_F(ConversionRunFaultsTest, ReadErrorAtEveryByte) {
    const std::string clean = CleanDocument();
    const std::size_t firstSize = ReadBytes(FirstLog).size();
    const std::size_t ctrlZ = ReadBytes(SecondLog).find('\x1A');
    // A read error strikes the first read that would go past byte n of the
    // inputs together, the end-of-file check of the first log included.
    for (const bool oldOutput : {true, false}) {
        for (std::uint64_t n = 0; n <= firstSize + ctrlZ + 1; ++n) {
            SCOPED_TRACE("after byte " + std::to_string(n) + (oldOutput ? ", old output" : ", no output"));
            PrepareOutput(oldOutput);
            const TFolderContents before = FolderContents(Folder.Path());
            TFileFaults faults;
            faults.ReadErrorAfter = n;
            if (n <= firstSize) {
                ExpectFailedRun(TOutcomeKind::ReadFailed, FirstLog, before);
            } else if (n - firstSize <= ctrlZ) {
                ExpectFailedRun(TOutcomeKind::ReadFailed, SecondLog, before);
            } else {
                ExpectComplete(RunConversion(Settings));
                EXPECT_EQ(BytesDifference(ReadBytes(Settings.OutputFile), clean), "");
            }
        }
    }
}

TEST_F(ConversionRunFaultsTest, ReadErrorKeepsTheCountsOfTheLinesRead) {
    // Every line that arrived whole before the error is counted; the line it
    // cuts is lost. Every record of the two logs gives a point.
    const std::string first = ReadBytes(FirstLog);
    const std::string second = ReadBytes(SecondLog);
    const auto recordsIn = [](const std::string& bytes, std::size_t end) {
        const auto lines = static_cast<std::uint64_t>(
            std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        return lines == 0 ? 0 : lines - 1;
    };
    const std::size_t ctrlZ = second.find('\x1A');
    for (std::uint64_t n = 0; n <= first.size() + ctrlZ + 1; ++n) {
        SCOPED_TRACE("after byte " + std::to_string(n));
        std::vector<std::uint64_t> expected;
        if (n <= first.size()) {
            expected = {recordsIn(first, n)};
        } else {
            expected = {2, recordsIn(second, std::min<std::size_t>(n - first.size(), ctrlZ))};
        }
        TFileFaults faults;
        faults.ReadChunk = 7;
        faults.ReadErrorAfter = n;
        const TConversionOutcome outcome = RunConversion(Settings);
        EXPECT_EQ(outcome.Kind, n <= first.size() + ctrlZ ? TOutcomeKind::ReadFailed : TOutcomeKind::Complete);
        ASSERT_EQ(outcome.InputsMade.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(outcome.InputsMade[i].Records, expected[i]) << "input " << i;
            EXPECT_EQ(outcome.InputsMade[i].TrackPoints, expected[i]) << "input " << i;
        }
    }
}

TEST_F(ConversionRunFaultsTest, WriteErrorAtEveryByte) {
    const std::string clean = CleanDocument();
    // Every byte with an old document in place; every 16th without one.
    for (const bool oldOutput : {true, false}) {
        for (std::uint64_t n = 0; n <= clean.size(); n = NextPoint(n, clean.size(), oldOutput ? 1 : 16)) {
            SCOPED_TRACE("after byte " + std::to_string(n) + (oldOutput ? ", old output" : ", no output"));
            PrepareOutput(oldOutput);
            const TFolderContents before = FolderContents(Folder.Path());
            TFileFaults faults;
            faults.WriteErrorAfter = n;
            if (n < clean.size()) {
                ExpectFailedRun(TOutcomeKind::WriteFailed, Settings.OutputFile, before);
            } else {
                ExpectComplete(RunConversion(Settings));
                EXPECT_EQ(BytesDifference(ReadBytes(Settings.OutputFile), clean), "");
            }
        }
    }
}

TEST_F(ConversionRunFaultsTest, WriteErrorWhileReadingStopsTheRun) {
    // A long log makes the document spill while the logs are being read; a
    // missing log after it shows whether the run stopped at the write error.
    std::string records;
    for (int i = 0; i < 25000; ++i) {
        records += Record(std::to_string(i), "4730.5", "N", "830.25", "E", "1");
    }
    WriteBytes(FirstLog, Header() + records);
    const fs::path missing = Folder / "missing.csv";
    Settings.InputFiles = {FirstLog, missing};

    std::vector<std::uint64_t> writeEnds;  // where each write made while reading ends
    {
        TFileFaults recorder;
        ExpectFailure(RunConversion(Settings), TOutcomeKind::InputNotOpened, missing);
        std::uint64_t written = 0;
        for (const TFileCallRecord& call : recorder.Calls) {
            if (call.Call == TFileCall::WriteAll) {
                written += call.Bytes;
                writeEnds.push_back(written);
            }
        }
    }
    ASSERT_GE(writeEnds.size(), 2u) << "the document must spill more than once";
    // Around the end of the first and of the last write made while reading.
    std::vector<std::uint64_t> points = {0};
    for (const std::uint64_t end : {writeEnds.front(), writeEnds.back()}) {
        points.insert(points.end(), {end - 1, end, end + 1});
    }
    for (const bool oldOutput : {true, false}) {
        for (const std::uint64_t n : points) {
            if (!oldOutput && n != writeEnds.back() - 1) {
                continue;  // without an old document, one case is enough
            }
            SCOPED_TRACE("after byte " + std::to_string(n) + (oldOutput ? ", old output" : ", no output"));
            PrepareOutput(oldOutput);
            const TFolderContents before = FolderContents(Folder.Path());
            TFileFaults faults;
            faults.WriteErrorAfter = n;
            if (n < writeEnds.back()) {
                ExpectFailedRun(TOutcomeKind::WriteFailed, Settings.OutputFile, before);
            } else {
                ExpectFailedRun(TOutcomeKind::InputNotOpened, missing, before);
            }
        }
    }
}

TEST_F(ConversionRunFaultsTest, ShortReadsChangeNothing) {
    const std::string clean = CleanDocument();
    for (const std::size_t chunk : {1u, 2u, 3u, 7u, 254u, 255u, 256u, 4096u}) {
        SCOPED_TRACE(chunk);
        TFileFaults faults;
        faults.ReadChunk = chunk;
        ExpectComplete(RunConversion(Settings));
        EXPECT_EQ(BytesDifference(ReadBytes(Settings.OutputFile), clean), "");
    }
}

TEST_F(ConversionRunFaultsTest, FolderRemovedBetweenRuns) {
    fs::create_directory(Folder / "out");
    fs::create_directory(Folder / "logs");
    const fs::path log = Folder / "logs" / "a.csv";
    WriteBytes(log, ReadBytes(FirstLog));
    Settings.InputFiles = {log};
    Settings.OutputFile = Folder / "out" / "track.kml";
    ExpectComplete(RunConversion(Settings));
    const std::string document = ReadBytes(Settings.OutputFile);

    fs::remove_all(Folder / "logs");
    TFolderContents before = FolderContents(Folder / "out");
    ExpectFailure(RunConversion(Settings), TOutcomeKind::InputNotOpened, log);
    EXPECT_EQ(FolderChanges(before, FolderContents(Folder / "out")), "");
    EXPECT_EQ(BytesDifference(ReadBytes(Settings.OutputFile), document), "");

    fs::remove_all(Folder / "out");
    Settings.InputFiles = {FirstLog};
    before = FolderContents(Folder.Path());
    ExpectFailedRun(TOutcomeKind::OutputNotOpened, Settings.OutputFile, before);
    EXPECT_FALSE(fs::exists(Folder / "out"));
}

#ifndef _WIN32
// Windows does not remove a folder while a file in it is open.
TEST_F(ConversionRunFaultsTest, OutputFolderRemovedDuringTheRun) {
    // The final move then really fails: its folder, and the temporary file
    // in it, are gone.
    fs::create_directory(Folder / "out");
    Settings.OutputFile = Folder / "out" / "track.kml";
    WriteBytes(Settings.OutputFile, "previous document\n");
    TFileFaults faults;
    faults.BeforeCall = [&](std::size_t, const TFileCallRecord& call) {
        if (call.Call == TFileCall::ReadSome && call.File == SecondLog) {
            fs::remove_all(Folder / "out");
        }
    };
    ExpectFailure(RunConversion(Settings), TOutcomeKind::WriteFailed, Settings.OutputFile);
    EXPECT_FALSE(fs::exists(Folder / "out"));
}

// Sets a file size limit for its lifetime; writes past it fail with EFBIG.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = Saved;
        limited.rlim_cur = bytes;
        Set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, PreviousHandler);
    }
    bool Set = false;

private:
    rlimit Saved{};
    void (*PreviousHandler)(int) = nullptr;
};

TEST_F(ConversionRunFaultsTest, FileSizeLimits) {
    // A limit at every byte of the fixture's document, and one well inside a
    // document of some pages, written whole when the run ends.
    std::string records;
    for (int i = 0; i < 3000; ++i) {
        records += Record(std::to_string(i), "4730.5", "N", "830.25", "E", "1");
    }
    const fs::path longLog = Log("long.csv", Header() + records);
    struct TCase {
        const char* Name;
        std::vector<fs::path> Inputs;
        bool OldOutput;
        std::size_t FirstLimit;
        std::size_t Step;  // limits from FirstLimit on, up to one past the document's size
    };
    const std::vector<TCase> cases = {
        {"every byte, old output", {FirstLog, SecondLog}, true, 0, 1},
        {"every 16th byte, no output", {FirstLog, SecondLog}, false, 0, 16},
        {"32 KiB of 3000 records, old output", {longLog}, true, 32 * 1024, std::size_t{1} << 30},
    };
    for (const TCase& c : cases) {
        Settings.InputFiles = c.Inputs;
        const std::string clean = CleanDocument();
        ASSERT_LT(c.FirstLimit, clean.size()) << c.Name;
        for (std::size_t limit = c.FirstLimit; limit <= clean.size() + 1;
             limit = NextPoint(limit, clean.size(), c.Step)) {
            SCOPED_TRACE(std::string(c.Name) + ", limit " + std::to_string(limit));
            PrepareOutput(c.OldOutput);
            const TFolderContents before = FolderContents(Folder.Path());
            TFileSizeLimit sizeLimit(limit);
            ASSERT_TRUE(sizeLimit.Set);
            if (limit < clean.size()) {
                ExpectFailedRun(TOutcomeKind::WriteFailed, Settings.OutputFile, before);
            } else {
                ExpectComplete(RunConversion(Settings));
                EXPECT_EQ(BytesDifference(ReadBytes(Settings.OutputFile), clean), "");
            }
        }
    }
}

// As root the runs are made by the unprivileged user nobody, to whom the
// folder and files belong to somebody else; as anybody else by the owner,
// whom the bits bind as well: the closed folder is closed to everybody while
// a run is made, and the secret log readable by nobody at all.
TEST_F(ConversionRunFaultsTest, PermissionDenied) {
    const fs::perms openToItsOwner = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
    const fs::perms closedToAll = openToItsOwner & ~fs::perms::owner_write;
    // The folders: one nobody may write in, one anybody may.
    fs::permissions(Folder.Path(), openToItsOwner);
    fs::create_directory(Folder / "open");
    fs::permissions(Folder / "open", fs::perms::all);
    const fs::perms readable =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(FirstLog, readable);
    fs::permissions(SecondLog, readable);
    const fs::perms writable = readable | fs::perms::group_write | fs::perms::others_write;
    // In a folder of its own, so that reading the other folders' contents
    // never meets it.
    fs::create_directory(Folder / "hidden");
    const fs::path secret = Folder / "hidden" / "secret.csv";
    WriteBytes(secret, ReadBytes(FirstLog));
    fs::permissions(secret, fs::perms::none);

    struct TCase {
        const char* Name;
        fs::path Output;
        const char* OldOutput;  // nullptr: none
        fs::perms OutputMode;
        std::vector<fs::path> Inputs;
        TOutcomeKind Kind;
        fs::path Named;
    };
    const fs::path closedOutput = Folder / "track.kml";
    const fs::path openOutput = Folder / "open" / "track.kml";
    const std::vector<TCase> cases = {
        {"folder not writable",
         closedOutput,
         nullptr,
         readable,
         {FirstLog},
         TOutcomeKind::OutputNotOpened,
         closedOutput},
        {"writable file in a folder not writable",
         closedOutput,
         "previous\n",
         fs::perms::all,
         {FirstLog},
         TOutcomeKind::OutputNotOpened,
         closedOutput},
        {"read-only output",
         openOutput,
         "previous\n",
         fs::perms::owner_read | fs::perms::others_read,
         {FirstLog},
         TOutcomeKind::OutputNotOpened,
         openOutput},
        {"unreadable first input",
         openOutput,
         "previous\n",
         writable,
         {secret, SecondLog},
         TOutcomeKind::InputNotOpened,
         secret},
        {"unreadable second input, no output",
         openOutput,
         nullptr,
         readable,
         {FirstLog, secret},
         TOutcomeKind::InputNotOpened,
         secret},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::permissions(Folder.Path(), openToItsOwner);
        fs::remove(closedOutput);
        fs::remove(openOutput);
        if (c.OldOutput) {
            WriteBytes(c.Output, c.OldOutput);
            fs::permissions(c.Output, c.OutputMode);
        }
        const TFolderContents before = FolderContents(c.Output.parent_path());
        Settings.OutputFile = c.Output;
        Settings.InputFiles = c.Inputs;
        ++FaultRuns;
        fs::permissions(Folder.Path(), closedToAll);
        ExpectFailure(RunAsUnprivilegedUser(Settings), c.Kind, c.Named);
        EXPECT_EQ(FolderChanges(before, FolderContents(c.Output.parent_path())), "");
    }
    fs::permissions(Folder.Path(), openToItsOwner);

    // The same user converts readable logs into the open folder.
    Settings.OutputFile = openOutput;
    Settings.InputFiles = {FirstLog, SecondLog};
    fs::remove(openOutput);
    ExpectComplete(RunAsUnprivilegedUser(Settings));
    EXPECT_EQ(BytesDifference(ReadBytes(openOutput), CleanDocument()), "");
}
#endif

#ifdef __linux__
TEST_F(ConversionRunFaultsTest, UnreadableDeviceFile) {
    // Reading this process's memory from address 0 fails with an I/O error.
    const fs::path memory = "/proc/self/mem";
    const fs::path oneRecord = Log("one record.csv", Header() + Record("500", "4730.5", "N", "830.25", "E", "1"));
    struct TCase {
        const char* Name;
        std::vector<fs::path> Inputs;
        bool OldOutput;
    };
    const std::vector<TCase> cases = {
        {"first input", {memory, FirstLog}, true},
        {"second input", {FirstLog, memory}, true},
        {"second input, no output", {FirstLog, memory, SecondLog}, false},
        {"second input after a one-record log", {oneRecord, memory}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PrepareOutput(c.OldOutput);
        Settings.InputFiles = c.Inputs;
        ExpectFailedRun(TOutcomeKind::ReadFailed, memory, FolderContents(Folder.Path()));
    }
}

// Enters a mount namespace of this process's own, so that what it mounts no
// one outside sees. Root (with CAP_SYS_ADMIN) needs nothing more; anybody
// else (or root without that capability) first enters a user namespace in
// which the same user, mapped to itself, may mount. Only a process of one
// thread may enter a user namespace: a child of fork is one.
bool EnterPrivateMountNamespace() {
    if (unshare(CLONE_NEWNS) != 0) {
        const std::string user = std::to_string(geteuid());
        const std::string group = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return false;
        }
        const auto put = [](const char* file, const std::string& text) {
            const int fd = open(file, O_WRONLY | O_CLOEXEC);
            const bool written = fd >= 0 && WriteWhole(fd, text);
            return fd >= 0 && close(fd) == 0 && written;
        };
        if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", user + " " + user + " 1") ||
            !put("/proc/self/gid_map", group + " " + group + " 1")) {
            return false;
        }
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// What work returns when a child process runs it in a mount namespace of its
// own; nothing when the system gives none. The namespace, and all that is
// mounted in it, ends with the child.
std::optional<std::string> InPrivateMountNamespace(const std::function<std::string()>& work) {
    return InChildProcess(EnterPrivateMountNamespace, work);
}

// A run into a filesystem of little room, as a child process sees it: the
// outcome, and how the filesystem's contents changed.
struct TSmallDiskRun {
    TConversionOutcome Outcome;
    std::string FolderChanges;       // empty: as before the run
    std::string DocumentDifference;  // from the clean document; empty: the same
    std::size_t Entries = 0;
};

// Runs the conversion with its output at disk, a fresh tmpfs of the given
// size holding an old document, in a child's mount namespace; nothing when the
// system gives none.
std::optional<TSmallDiskRun> RunIntoSmallDisk(const TConversionSettings& settings, const fs::path& disk,
                                              std::size_t bytes, const std::string& clean) {
    const auto work = [&]() {
        fs::create_directories(disk);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("altrova-full", disk.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            throw std::runtime_error("cannot mount a tmpfs at " + disk.string());
        }
        WriteBytes(settings.OutputFile, "previous document\n");
        const TFolderContents before = FolderContents(disk);
        const TConversionOutcome outcome = RunConversion(settings);
        const TFolderContents after = FolderContents(disk);
        const std::string difference =
            fs::exists(settings.OutputFile) ? BytesDifference(ReadBytes(settings.OutputFile), clean) : "no document";
        return OutcomeFields(outcome) + FolderChanges(before, after) + '\0' + difference + '\0' +
               std::to_string(after.size());
    };
    const std::optional<std::string> message = InPrivateMountNamespace(work);
    if (!message) {
        return std::nullopt;
    }
    const std::vector<std::string> fields = NulSeparatedFields(*message);
    if (fields.size() != 6) {
        return TSmallDiskRun{OutcomeFromFields("", "", *message), "", "", 0};
    }
    return TSmallDiskRun{OutcomeFromFields(fields[0], fields[1], fields[2]), fields[3], fields[4],
                         std::stoul(fields[5])};
}

TEST_F(ConversionRunFaultsTest, FullFilesystem) {
    // A document of some pages, written into filesystems with ever more room:
    // short of room the run fails and the old document stays; with room it
    // succeeds. Long runs spill while reading, short ones at the end.
    const long page = sysconf(_SC_PAGESIZE);
    struct TCase {
        const char* Name;
        int Records;
    };
    const std::vector<TCase> cases = {{"spills at the end", 1500}, {"spills while reading", 20000}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string records;
        for (int i = 0; i < c.Records; ++i) {
            records += Record(std::to_string(i), "4730.5", "N", "830.25", "E", "1");
        }
        WriteBytes(FirstLog, Header() + records);
        Settings.InputFiles = {FirstLog};
        Settings.OutputFile = Folder / "track.kml";
        const std::string clean = CleanDocument();
        const std::size_t pages = (clean.size() + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page);
        std::vector<std::size_t> rooms = {0, 1, pages / 4, pages / 2, pages - 2, pages - 1, pages, pages + 1};
        if (pages < 16) {
            rooms.clear();
            for (std::size_t room = 0; room <= pages + 1; ++room) {
                rooms.push_back(room);
            }
        }
        for (const std::size_t room : rooms) {
            SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(pages) + " pages");
            const fs::path disk = Folder / ("disk" + std::to_string(room));
            Settings.OutputFile = disk / "track.kml";
            // One page more for the old document.
            const std::optional<TSmallDiskRun> run =
                RunIntoSmallDisk(Settings, disk, (room + 1) * static_cast<std::size_t>(page), clean);
            if (!run) {
                GTEST_SKIP() << "no mount namespace here: neither CAP_SYS_ADMIN nor user namespaces";
            }
            if (room < pages) {
                ++FaultRuns;
                ExpectFailure(run->Outcome, TOutcomeKind::WriteFailed, Settings.OutputFile);
                EXPECT_EQ(run->FolderChanges, "");
            } else {
                ExpectComplete(run->Outcome);
                EXPECT_EQ(run->DocumentDifference, "");
                EXPECT_EQ(run->Entries, 1u);
            }
        }
    }
}
#endif

}  // namespace
