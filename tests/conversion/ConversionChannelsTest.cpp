// The run through a caller's channels, as the web page makes it: the same
// document as a file run writes, handed over block by block; every failure
// reported as the file run reports it, the document dropped; and the
// system's file calls back in force afterwards.
#include "ConversionChannels.h"

#include "ConversionFixture.h"
#include "LogTestLines.h"
#include "RunOutcomes.h"
#include "files/FileCalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What the channels saw, and the faults they put in the run's way.
struct TChannelLog {
    std::vector<std::string> Blocks;
    int Starts = 0;
    int Drops = 0;
    // Sums what the successful reads returned, over all inputs of a run.
    std::uint64_t BytesRead = 0;
    int RefusedBlock = -1;  // the number of the block AppendDocument refuses
    bool ReadsFail = false;
};

// The channel functions take no context argument, so they share this one log. It outlives a single
// run and has to be reset before each one that counts.
TChannelLog Seen;

// Passes the read on to the platform's own call and counts its bytes, or reports failure with -1
// without touching the input.
std::ptrdiff_t ReadInput(std::intptr_t input, char* buffer, std::size_t count) {
    if (Seen.ReadsFail) {
        return -1;
    }
    const std::ptrdiff_t read = PlatformFileCalls().ReadSome(input, buffer, count);
    // A negative result would wrap to a huge unsigned number, so it adds nothing.
    Seen.BytesRead += read > 0 ? static_cast<std::uint64_t>(read) : 0;
    return read;
}

void StartDocument() {
    ++Seen.Starts;
    Seen.Blocks.clear();
}

bool AppendDocument(const char* data, std::size_t count) {
    // The number of blocks kept is the index of the one offered: with RefusedBlock 1, block 0 is
    // stored and the next is refused. The default -1 matches no size, so nothing is refused.
    if (static_cast<int>(Seen.Blocks.size()) == Seen.RefusedBlock) {
        return false;
    }
    Seen.Blocks.emplace_back(data, count);
    return true;
}

void DropDocument() {
    ++Seen.Drops;
    Seen.Blocks.clear();
}

constexpr TConversionChannels Channels = {ReadInput, StartDocument, AppendDocument, DropDocument};

class ConversionChannelsTest : public TConversionFixture {
protected:
    // GoogleTest builds a new fixture for each test, but Seen is global and would carry over the
    // counts of the test before.
    ConversionChannelsTest() { Seen = TChannelLog{}; }

    // Enough records for a document of several of the stream's blocks.
    std::string ManyRecords() const {
        // The first field cycles through 1000 to 1699 while the second runs from 4730.1000 to
        // 4730.12999, so no two records are the same.
        std::string records = Header();
        for (int i = 0; i < 12000; ++i) {
            records +=
                Record(std::to_string(1000 + i % 700), "4730." + std::to_string(1000 + i), "N", "830.25", "E", "1620");
        }
        return records;
    }

    // Every run in these tests goes through here, so both checks hold after failures as well as
    // after complete runs. A file left at the output path by an earlier file run would fail the
    // second check; remove it first.
    TConversionOutcome RunThroughChannels(TTrackSample& sample) {
        const TConversionOutcome outcome = RunConversion(Settings, sample, Channels);
        EXPECT_EQ(&FileCalls(), &PlatformFileCalls()) << "the system's calls are not back";
        EXPECT_FALSE(std::filesystem::exists(Settings.OutputFile)) << "a file was written";
        return outcome;
    }

    std::string Document() const {
        std::string document;
        for (const std::string& block : Seen.Blocks) {
            document += block;
        }
        return document;
    }
};

}  // namespace

// Two inputs of very different size go through a file run and a channel run with the same
// settings, and the bytes, the sampled points and the totals must agree.
TEST_F(ConversionChannelsTest, GivesTheDocumentOfAFileRunInBlocks) {
    const std::string first = ManyRecords();
    const std::string second = Header() + Record("900", "4731", "N", "831", "E", "1");
    Settings.InputFiles = {Log("a.csv", first), Log("b.csv", second)};
    const TRun fileRun = Run();
    ExpectComplete(fileRun.Outcome);
    // Run passes no sample, so a second file run collects the points to compare with.
    TTrackSample fileSample;
    ExpectComplete(RunConversion(Settings, fileSample));
    // RunThroughChannels expects no file at the output path; the document to compare with is
    // already held in fileRun.
    std::filesystem::remove(Settings.OutputFile);

    TTrackSample sample;
    const TConversionOutcome outcome = RunThroughChannels(sample);
    ExpectComplete(outcome);
    EXPECT_EQ(BytesDifference(Document(), fileRun.Document), "");
    EXPECT_GT(Seen.Blocks.size(), 1u);
    EXPECT_EQ(Seen.Starts, 1);
    EXPECT_EQ(Seen.Drops, 0);
    // Each input is read exactly once: a byte skipped or read again would change this sum.
    EXPECT_EQ(Seen.BytesRead, first.size() + second.size());
    ASSERT_EQ(outcome.InputsMade.size(), 2u);
    const std::vector<TSampledPoint> drawn = sample.Points(), fileDrawn = fileSample.Points();
    ASSERT_EQ(drawn.size(), fileDrawn.size());
    // Without this, two empty samples would pass the loop below without comparing anything.
    EXPECT_FALSE(drawn.empty());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].Longitude, fileDrawn[i].Longitude) << i;
        EXPECT_EQ(drawn[i].Latitude, fileDrawn[i].Latitude) << i;
        EXPECT_EQ(drawn[i].Altitude, fileDrawn[i].Altitude) << i;
    }
    EXPECT_EQ(TotalMade(fileRun.Outcome).TrackPoints, TotalMade(outcome).TrackPoints);
}

// Each row puts one fault in the way of an otherwise good run, then checks the kind of failure,
// the path it names and the calls the channels saw.
TEST_F(ConversionChannelsTest, FailuresAreReportedAndTheDocumentDropped) {
    struct TCase {
        const char* Name;
        bool EmptyOutput;
        bool MissingInput;
        int RefusedBlock;
        bool ReadsFail;
        TOutcomeKind Failure;  // naming the output or the input
        // Expected calls of StartDocument, and of DropDocument too: a document that was started is
        // dropped once, and one never started is not dropped. Only the missing output name fails
        // before the start.
        int Starts;
    };
    const TCase cases[] = {
        {"no output name", true, false, -1, false, TOutcomeKind::OutputNotOpened, 0},
        {"an input that cannot be opened", false, true, -1, false, TOutcomeKind::InputNotOpened, 1},
        {"the first block refused", false, false, 0, false, TOutcomeKind::WriteFailed, 1},
        {"a later block refused", false, false, 1, false, TOutcomeKind::WriteFailed, 1},
        {"an input that cannot be read", false, false, -1, true, TOutcomeKind::ReadFailed, 1},
    };
    const std::filesystem::path log = Log("a.csv", ManyRecords());
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        // All rows run within one fixture, so its constructor does not clear the log between them.
        Seen = TChannelLog{};
        Seen.RefusedBlock = row.RefusedBlock;
        Seen.ReadsFail = row.ReadsFail;
        Settings.OutputFile = row.EmptyOutput ? std::filesystem::path() : Folder / "track.kml";
        Settings.InputFiles = {row.MissingInput ? Folder / "missing.csv" : log};
        // A refused block counts as a failure of the output, so the outcome names the output path;
        // the rows with a bad input name that input. In the first row the expected name is the
        // empty path itself.
        const bool namesOutput = row.EmptyOutput || row.RefusedBlock >= 0;
        const std::filesystem::path named = namesOutput ? Settings.OutputFile : Settings.InputFiles[0];

        TTrackSample sample;
        const TConversionOutcome outcome = RunThroughChannels(sample);
        ExpectFailure(outcome, row.Failure, named);
        EXPECT_EQ(Seen.Starts, row.Starts);
        EXPECT_EQ(Seen.Drops, row.Starts);
        // Tells most in the row that refuses block 1, where block 0 had already been stored and
        // only the drop clears it.
        EXPECT_TRUE(Seen.Blocks.empty());
    }
}
