// Measures the conversion against the speed of merely reading its input.
//
// Generates flight logs of several sizes (a feet log and a metre log each,
// fixed seeds), then times in alternation (a) a baseline that reads the same
// files in large blocks and counts their line feeds, and (b) RunConversion
// writing into a tmpfs folder, for each altitude source and with forced feet.
// Prints medians with their spread, and the ratio conversion/baseline. Then
// measures the peak resident memory of a conversion, each input size in a
// fresh child process.
//
//   ConversionBench [--sizes MB,MB,...] [--repeat N] [--rss MB,MB,...]
//                   [--work DIR] [--out DIR] [--documents DIR]
//
// --documents DIR only writes the documents of every size and mode into DIR
// (to compare the output of two builds), without timing anything.
#include "ConversionRun.h"
#include "PlatformFiles.h"
#include "TrackLogGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t FeetLogSeed = 20260612;
constexpr std::uint64_t MetreLogSeed = 19700101;
constexpr std::uint64_t MegaByte = 1000 * 1000;

struct TMode {
    const char* Name;
    TAltitudeSource Source;
    bool ForceFeet;
};

constexpr TMode Modes[] = {
    {"barometer", asBarometer, false},
    {"gps", asGps, false},
    {"clamp-to-ground", asClampToGround, false},
    {"barometer, forced feet", asBarometer, true},
};

struct TOptions {
    std::vector<std::uint64_t> SizesMb = {1, 32, 256};
    std::vector<std::uint64_t> RssSizesMb = {50, 500};
    int Repeat = 5;
    fs::path WorkFolder;
    fs::path OutputFolder;
    fs::path DocumentsFolder;
};

std::vector<std::uint64_t> ParseSizes(const char* text) {
    std::vector<std::uint64_t> sizes;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        sizes.push_back(std::strtoull(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p) {
            break;
        }
    }
    return sizes;
}

// A feet log and a metre log of half the size each, converted together.
struct TInput {
    std::vector<fs::path> Files;
    std::uint64_t Bytes = 0;
};

TInput MakeInput(const fs::path& folder, std::uint64_t megaBytes) {
    TInput input;
    const std::string stem = "bench-" + std::to_string(megaBytes) + "mb-";
    input.Files = {folder / (stem + "feet.csv"), folder / (stem + "metres.csv")};
    if (!WriteTrackLog(input.Files[0], FeetLogSeed, true, megaBytes * MegaByte / 2) ||
        !WriteTrackLog(input.Files[1], MetreLogSeed, false, megaBytes * MegaByte / 2)) {
        std::fprintf(stderr, "Cannot write the generated logs in %s\n", folder.string().c_str());
        std::exit(2);
    }
    for (const fs::path& file : input.Files) {
        input.Bytes += fs::file_size(file);
    }
    return input;
}

void RemoveInput(const TInput& input) {
    for (const fs::path& file : input.Files) {
        fs::remove(file);
    }
}

// The baseline: read every file in large blocks and count its line feeds.
std::uint64_t CountLineFeeds(const TInput& input) {
    constexpr std::size_t BlockSize = 1 << 20;
    static const std::unique_ptr<char[]> block(new char[BlockSize]);
    std::uint64_t lineFeeds = 0;
    for (const fs::path& path : input.Files) {
        const PlatformFiles::TFileHandle file = PlatformFiles::OpenForReading(path);
        if (file == PlatformFiles::InvalidFile) {
            std::fprintf(stderr, "Cannot read %s\n", path.string().c_str());
            std::exit(2);
        }
        std::ptrdiff_t got = 0;
        while ((got = PlatformFiles::ReadSome(file, block.get(), BlockSize)) > 0) {
            const char* p = block.get();
            const char* const end = p + got;
            while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
                ++lineFeeds;
                ++p;
            }
        }
        PlatformFiles::CloseFile(file);
    }
    return lineFeeds;
}

TConversionSettings Settings(const TInput& input, const fs::path& output, const TMode& mode) {
    TConversionSettings settings;
    settings.InputFiles = input.Files;
    settings.OutputFile = output;
    settings.Description = "Benchmark flight";
    settings.AltitudeSource = mode.Source;
    settings.ForceFeet = mode.ForceFeet;
    settings.ZOffset = 12;
    return settings;
}

void Convert(const TConversionSettings& settings) {
    const TConversionOutcome outcome = RunConversion(settings);
    if (outcome.Warning) {
        std::fprintf(stderr, "Conversion failed: %s\n", outcome.Text.c_str());
        std::exit(2);
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TSpread {
    double Median;
    double Low;
    double High;
};

TSpread Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

void MeasureThroughput(const TOptions& options) {
    std::printf("Throughput: median of %d runs [lowest .. highest]; baseline and conversion alternate\n",
                options.Repeat);
    std::printf("%8s  %-24s %22s %22s %18s %20s\n", "input", "mode", "baseline MB/s", "conversion MB/s",
                "records/s (M)", "conversion/baseline");
    const fs::path output = options.OutputFolder / "bench-output.kml";
    for (const std::uint64_t megaBytes : options.SizesMb) {
        const TInput input = MakeInput(options.WorkFolder, megaBytes);
        const double mb = static_cast<double>(input.Bytes) / MegaByte;
        const std::uint64_t records = CountLineFeeds(input) - input.Files.size();  // warms the page cache too
        for (const TMode& mode : Modes) {
            const TConversionSettings settings = Settings(input, output, mode);
            Convert(settings);  // warm-up
            std::vector<double> baseline, conversion, ratio, recordRate;
            for (int run = 0; run < options.Repeat; ++run) {
                auto start = std::chrono::steady_clock::now();
                CountLineFeeds(input);
                const double baselineSeconds = SecondsSince(start);
                start = std::chrono::steady_clock::now();
                Convert(settings);
                const double conversionSeconds = SecondsSince(start);
                baseline.push_back(mb / baselineSeconds);
                conversion.push_back(mb / conversionSeconds);
                recordRate.push_back(static_cast<double>(records) / conversionSeconds / 1e6);
                ratio.push_back(baselineSeconds / conversionSeconds);
            }
            const TSpread b = Spread(baseline), c = Spread(conversion), r = Spread(recordRate), q = Spread(ratio);
            std::printf("%6.0fMB  %-24s %6.0f [%5.0f..%5.0f] %6.0f [%5.0f..%5.0f] %5.2f [%4.2f..%4.2f] "
                        "%5.3f [%5.3f..%5.3f]\n",
                        mb, mode.Name, b.Median, b.Low, b.High, c.Median, c.Low, c.High, r.Median, r.Low, r.High,
                        q.Median, q.Low, q.High);
            std::fflush(stdout);
        }
        fs::remove(output);
        RemoveInput(input);
    }
}

#if defined(__linux__)
// The process's peak resident set in KiB (VmHWM: unlike ru_maxrss, it starts
// afresh at exec, so the parent's memory does not show in the child's figure).
long PeakResidentKiB() {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> status(std::fopen("/proc/self/status", "r"), &std::fclose);
    char line[256];
    long kib = -1;
    while (status && std::fgets(line, sizeof line, status.get())) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) {
            break;
        }
    }
    return kib;
}

// Runs in a fresh child: converts the input and prints the peak resident set
// before and after.
int MeasurePeakInChild(int argc, char** argv) {
    TInput input;
    const fs::path output = argv[0];
    for (int i = 1; i < argc; ++i) {
        input.Files.push_back(argv[i]);
    }
    const long before = PeakResidentKiB();
    Convert(Settings(input, output, Modes[0]));
    std::printf("%ld %ld\n", before, PeakResidentKiB());
    fs::remove(output);
    return 0;
}

void MeasurePeakMemory(const TOptions& options) {
    std::printf("\nPeak resident memory of a conversion (barometer), each in a fresh process\n");
    std::vector<long> peaks;
    for (const std::uint64_t megaBytes : options.RssSizesMb) {
        const TInput input = MakeInput(options.WorkFolder, megaBytes);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            std::exit(2);
        }
        const std::string outputText = (options.OutputFolder / "bench-rss.kml").string();
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            std::vector<std::string> words = {"ConversionBench", "--measure-peak", outputText};
            for (const fs::path& file : input.Files) {
                words.push_back(file.string());
            }
            std::vector<char*> args;
            for (std::string& word : words) {
                args.push_back(word.data());
            }
            args.push_back(nullptr);
            execv("/proc/self/exe", args.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        char text[128] = {};
        std::size_t used = 0;
        ssize_t got = 0;
        while (used < sizeof text - 1 && (got = read(pipeEnds[0], text + used, sizeof text - 1 - used)) > 0) {
            used += static_cast<std::size_t>(got);
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        long before = 0, after = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text, "%ld %ld", &before, &after) != 2) {
            std::fprintf(stderr, "The measuring child failed\n");
            std::exit(2);
        }
        std::printf("%6.0fMB input: peak %ld KiB (%ld KiB before the conversion)\n",
                    static_cast<double>(input.Bytes) / MegaByte, after, before);
        peaks.push_back(after);
        RemoveInput(input);
    }
    if (peaks.size() >= 2) {
        std::printf("Peak growth from the smallest to the largest input: %ld KiB\n", peaks.back() - peaks.front());
    }
}
#endif

void WriteDocuments(const TOptions& options) {
    fs::create_directories(options.DocumentsFolder);
    for (const std::uint64_t megaBytes : options.SizesMb) {
        const TInput input = MakeInput(options.WorkFolder, megaBytes);
        int index = 0;
        for (const TMode& mode : Modes) {
            const fs::path output =
                options.DocumentsFolder / (std::to_string(megaBytes) + "mb-mode" + std::to_string(index++) + ".kml");
            Convert(Settings(input, output, mode));
            std::printf("%s\n", output.string().c_str());
        }
        RemoveInput(input);
    }
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__linux__)
    if (argc >= 4 && std::strcmp(argv[1], "--measure-peak") == 0) {
        return MeasurePeakInChild(argc - 2, argv + 2);
    }
#endif
    TOptions options;
    options.WorkFolder = fs::temp_directory_path();
    options.OutputFolder = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : options.WorkFolder;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--sizes") {
            options.SizesMb = ParseSizes(argv[i + 1]);
        } else if (flag == "--rss") {
            options.RssSizesMb = ParseSizes(argv[i + 1]);
        } else if (flag == "--repeat") {
            options.Repeat = std::max(1, std::atoi(argv[i + 1]));
        } else if (flag == "--work") {
            options.WorkFolder = argv[i + 1];
        } else if (flag == "--out") {
            options.OutputFolder = argv[i + 1];
        } else if (flag == "--documents") {
            options.DocumentsFolder = argv[i + 1];
        } else {
            std::fprintf(stderr, "Unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if ((argc - 1) % 2 != 0) {
        std::fprintf(stderr, "Options come in pairs: --flag value\n");
        return 2;
    }
    if (!options.DocumentsFolder.empty()) {
        WriteDocuments(options);
        return 0;
    }
    MeasureThroughput(options);
#if defined(__linux__)
    MeasurePeakMemory(options);
#endif
    return 0;
}
