// The thinned track a run gathers for drawing: bounded, the first and last
// point kept, the rest evenly spread, and each point the number its
// coordinate line in the document stands for.
#include "ConversionFixture.h"
#include "LogTestLines.h"
#include "RunOutcomes.h"
#include "TrackLogGenerator.h"
#include "TrackSample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Point i of a made-up track carries i as its altitude, so a sample tells
// which points it kept.
std::vector<std::uint64_t> KeptNumbers(std::uint64_t count) {
    TTrackSample sample;
    for (std::uint64_t i = 0; i < count; ++i) {
        sample.Add(8.5 + 1e-6 * static_cast<double>(i % 1000), 47.5, static_cast<std::int32_t>(i));
    }
    std::vector<std::uint64_t> numbers;
    for (const TSampledPoint& point : sample.Points()) {
        numbers.push_back(static_cast<std::uint64_t>(point.Altitude));
    }
    return numbers;
}

TEST(TrackSample, KeepsFirstAndLastAndAnEvenSpreadWithinTheLimit) {
    for (const std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 4095ull, 4096ull, 4097ull, 4098ull, 8190ull, 8191ull,
                                      8192ull, 8193ull, 12289ull, 100000ull, 1000003ull}) {
        SCOPED_TRACE(std::to_string(count) + " points");
        const std::vector<std::uint64_t> kept = KeptNumbers(count);
        if (count <= TrackSampleLimit) {
            // All of them, in order.
            ASSERT_EQ(kept.size(), count);
            for (std::uint64_t i = 0; i < count; ++i) {
                EXPECT_EQ(kept[i], i);
            }
            continue;
        }
        ASSERT_LE(kept.size(), TrackSampleLimit);
        EXPECT_GE(kept.size(), TrackSampleLimit / 2);
        EXPECT_EQ(kept.front(), 0u);
        EXPECT_EQ(kept.back(), count - 1);
        // One step between the kept points, the last one's gap no wider.
        const std::uint64_t step = kept[1] - kept[0];
        for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
            ASSERT_EQ(kept[i] - kept[i - 1], step) << "at kept point " << i;
        }
        EXPECT_GT(kept.back() - kept[kept.size() - 2], 0u);
        EXPECT_LE(kept.back() - kept[kept.size() - 2], step);
    }
}

TEST(TrackSample, RestartForgetsTheEarlierTrack) {
    TTrackSample sample;
    for (int i = 0; i < 10000; ++i) {
        sample.Add(1, 2, i);
    }
    sample.Restart();
    sample.Add(10.25, -20.5, 7);
    sample.Add(11.25, -21.5, 8);
    const std::vector<TSampledPoint> points = sample.Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Longitude, 10.25);
    EXPECT_EQ(points[0].Latitude, -20.5);
    EXPECT_EQ(points[0].Altitude, 7);
    EXPECT_EQ(points[1].Altitude, 8);
}

using TrackSampleRunTest = TConversionFixture;

// The document's coordinate lines, read back as a reader of the document would.
std::vector<TSampledPoint> DocumentPoints(const std::string& document) {
    std::vector<TSampledPoint> points;
    std::size_t at = document.find("<coordinates>\r\n");
    EXPECT_NE(at, std::string::npos);
    at += 15;
    while (document.compare(at, 1, " ") != 0) {
        const char* const line = document.c_str() + at;
        char* end = nullptr;
        TSampledPoint point{};
        point.Longitude = std::strtod(line, &end);
        point.Latitude = std::strtod(end + 1, &end);
        point.Altitude = std::strtod(end + 1, &end);
        EXPECT_EQ(std::string(end, 2), "\r\n");
        points.push_back(point);
        at = static_cast<std::size_t>(end - document.c_str()) + 2;
    }
    return points;
}

TEST_F(TrackSampleRunTest, SampleHoldsTheDocumentsOwnPoints) {
    // A generated log with tracks in all four hemispheres, and hand-made
    // points south and west and next to the threshold.
    std::string generated;
    TTrackLogGenerator generator(4242, false);
    generated = generator.Header();
    while (generated.size() < 2'000'000) {
        generator.AppendLine(generated);
    }
    const std::string made = Header() + Record("500", "4730.00046875", "S", "830.00046875", "W", "1") +
                             Record("-12", "0.0078125", "N", "0.0234375", "E", "1");
    struct TCase {
        const char* Name;
        std::vector<std::string> Logs;
    };
    const std::vector<TCase> cases = {
        {"no record", {Header()}},
        {"hand-made points", {made}},
        {"a generated log and the hand-made points", {generated, made}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings.InputFiles.clear();
        for (const std::string& log : c.Logs) {
            Settings.InputFiles.push_back(Log("log" + std::to_string(Settings.InputFiles.size()) + ".csv", log));
        }
        const TRun plain = Run();
        TTrackSample sample;
        const TConversionOutcome outcome = RunConversion(Settings, sample);
        ExpectComplete(outcome);
        // Sampling changes nothing in the document.
        EXPECT_EQ(ReadBytes(Settings.OutputFile), plain.Document);

        const std::vector<TSampledPoint> written = DocumentPoints(plain.Document);
        const std::vector<TSampledPoint> sampled = sample.Points();
        EXPECT_EQ(TotalMade(outcome).TrackPoints, written.size());
        // Every point while they fit, and at least half the limit beyond.
        if (written.size() <= TrackSampleLimit) {
            ASSERT_EQ(sampled.size(), written.size());
        } else {
            ASSERT_LE(sampled.size(), TrackSampleLimit);
            ASSERT_GE(sampled.size(), TrackSampleLimit / 2);
        }
        // Each sampled point is one of the document's, in order, the first and
        // the last among them, equal to the last bit.
        std::size_t next = 0;
        for (std::size_t i = 0; i < sampled.size(); ++i) {
            while (next < written.size() &&
                   (written[next].Longitude != sampled[i].Longitude || written[next].Latitude != sampled[i].Latitude ||
                    written[next].Altitude != sampled[i].Altitude)) {
                ASSERT_NE(i, 0u) << "the first point is not kept";
                ++next;
            }
            ASSERT_LT(next, written.size()) << "sampled point " << i << " is not in the document";
            ++next;
        }
        EXPECT_EQ(next, written.size()) << "the last point is not kept";
    }
}

}  // namespace
