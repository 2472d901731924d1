// Measures the conversion against the speed of merely reading its input.
//
// Generates flight logs (fixed seeds): four logger-shaped logs (18 fields,
// about 90 bytes a line: CR LF, LF, a long text field, blanks around every
// field) and the bench's own track logs of several sizes (a feet log and a
// metre log each). For each altitude source and with forced feet it times in
// turn `wc -l` on the same files, a read of the files in large blocks that
// counts their line feeds, and RunConversion writing into a tmpfs folder.
// Prints CPU time (user + system) and wall time as medians with their spread,
// and the ratios to the baselines. Then measures the peak resident memory of
// a conversion, each input size in a fresh child process.
//
//   ConversionBench [--logger MB] [--sizes MB,MB,...] [--repeat N]
//                   [--rss MB,MB,...] [--work DIR] [--out DIR] [--documents DIR]
//
// Unless --work and --out name folders, the logs and the documents go into
// folders of the run's own (in the temporary folder, and in /dev/shm where
// there is one), removed when it ends, so that runs side by side stay apart.
// --logger 0 leaves out the logger-shaped logs. --documents DIR only writes
// the documents of every input and mode into DIR (to compare the output of
// two builds), without timing anything. For profiling:
//   ConversionBench --write-logger-log FILE MB [SHAPE]   writes a logger-shaped
//                   log (SHAPE 0-3: CR LF, LF, long text field, blanks)
//   ConversionBench --write-track-log FILE MB feet|metres   writes a track log
//   ConversionBench --convert MODE OUTPUT INPUT...   converts once (MODE 0-3)
#include "ConversionRun.h"
#include "FileTexts.h"
#include "LoggerLogGenerator.h"
#include "TrackLogGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t FeetLogSeed = 20260612;
constexpr std::uint64_t MetreLogSeed = 19700101;
constexpr std::uint64_t LoggerLogSeed = 20261215;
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
    std::uint64_t LoggerMb = 200;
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

// The files of one input, converted together.
struct TInput {
    std::string Name;
    std::vector<fs::path> Files;
    std::uint64_t Bytes = 0;
};

void FailToWrite(const fs::path& folder) {
    std::fprintf(stderr, "Cannot write the generated logs in %s\n", folder.string().c_str());
    std::exit(2);
}

void CountBytes(TInput& input) {
    for (const fs::path& file : input.Files) {
        input.Bytes += fs::file_size(file);
    }
}

// The bench's own logs: a feet log and a metre log of half the size each.
TInput MakeInput(const fs::path& folder, std::uint64_t megaBytes) {
    TInput input;
    input.Name = "track " + std::to_string(megaBytes) + "MB";
    const std::string stem = "bench-" + std::to_string(megaBytes) + "mb-";
    input.Files = {folder / (stem + "feet.csv"), folder / (stem + "metres.csv")};
    if (!WriteTrackLog(input.Files[0], FeetLogSeed, true, megaBytes * MegaByte / 2) ||
        !WriteTrackLog(input.Files[1], MetreLogSeed, false, megaBytes * MegaByte / 2)) {
        FailToWrite(folder);
    }
    CountBytes(input);
    return input;
}

// One log as flight loggers write it, in the given shape.
struct TLoggerInput {
    const char* Name;
    TLoggerLogShape Shape;
};

const TLoggerInput LoggerInputs[] = {
    {"logger", TLoggerLogShape{}},
    {"logger LF", TLoggerLogShape{false, 3, false}},
    {"logger long text", TLoggerLogShape{true, 120, false}},
    {"logger blanks", TLoggerLogShape{true, 3, true}},
};

TInput MakeLoggerInput(const fs::path& folder, const TLoggerInput& kind, std::uint64_t megaBytes) {
    TInput input;
    input.Name = std::string(kind.Name) + " " + std::to_string(megaBytes) + "MB";
    input.Files = {folder / "bench-logger.csv"};
    if (!WriteLoggerLog(input.Files[0], LoggerLogSeed, kind.Shape, megaBytes * MegaByte)) {
        FailToWrite(folder);
    }
    CountBytes(input);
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
        const TFileRead read = ReadFileBlocks(path, {block.get(), BlockSize}, [&](std::string_view bytes) {
            const char* p = bytes.data();
            const char* const end = p + bytes.size();
            while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
                ++lineFeeds;
                ++p;
            }
        });
        if (read != TFileRead::Complete) {
            std::fprintf(stderr, "Cannot read %s\n", path.string().c_str());
            std::exit(2);
        }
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
    if (outcome.Kind != TOutcomeKind::Complete) {
        std::fprintf(stderr, "Conversion failed: %s\n", outcome.Text.c_str());
        std::exit(2);
    }
}

// Wall time and CPU time (user + system) of one piece of work.
struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#if defined(__linux__)
double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The conversion runs on this thread, so the process's CPU time measures it.
template <typename TWork>
TTimes Timed(TWork work) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = SecondsSince(start);
    getrusage(RUSAGE_SELF, &after);
    return {wall, CpuSeconds(after) - CpuSeconds(before)};
}

// `wc -l` over the input's files, in a child process whose CPU time the
// kernel reports when it ends.
TTimes TimedWordCount(const TInput& input) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        std::vector<std::string> words = {"wc", "-l"};
        for (const fs::path& file : input.Files) {
            words.push_back(file.string());
        }
        std::vector<char*> args;
        for (std::string& word : words) {
            args.push_back(word.data());
        }
        args.push_back(nullptr);
        execvp("wc", args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "wc -l failed\n");
        std::exit(2);
    }
    return {SecondsSince(start), CpuSeconds(usage)};
}
#else
template <typename TWork>
TTimes Timed(TWork work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = SecondsSince(start);
    return {wall, wall};
}

TTimes TimedWordCount(const TInput& input) {
    return Timed([&] { CountLineFeeds(input); });
}
#endif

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

void PrintHeading(const TOptions& options) {
    std::printf("Throughput: median of %d runs [lowest .. highest], taking turns with the baselines.\n"
                "CPU = user + system time; wc = `wc -l` on the same files; read = 1 MiB reads counting line feeds.\n",
                options.Repeat);
    std::printf("%-22s %-23s %19s %19s %15s %7s %21s %21s\n", "input", "mode", "CPU MB/s", "wall MB/s", "records/s (M)",
                "wc MB/s", "CPU ratio to wc", "wall ratio to read");
}

void MeasureInput(const TOptions& options, const TInput& input) {
    const fs::path output = options.OutputFolder / "bench-output.kml";
    const double mb = static_cast<double>(input.Bytes) / MegaByte;
    const std::uint64_t records = CountLineFeeds(input) - input.Files.size();  // warms the page cache too
    for (const TMode& mode : Modes) {
        const TConversionSettings settings = Settings(input, output, mode);
        Convert(settings);  // warm-up
        std::vector<double> cpu, wall, recordRate, wordCount, cpuRatio, wallRatio;
        for (int run = 0; run < options.Repeat; ++run) {
            const TTimes read = Timed([&] { CountLineFeeds(input); });
            const TTimes counted = TimedWordCount(input);
            const TTimes converted = Timed([&] { Convert(settings); });
            cpu.push_back(mb / converted.Cpu);
            wall.push_back(mb / converted.Wall);
            recordRate.push_back(static_cast<double>(records) / converted.Cpu / 1e6);
            wordCount.push_back(mb / counted.Cpu);
            cpuRatio.push_back(counted.Cpu / converted.Cpu);
            wallRatio.push_back(read.Wall / converted.Wall);
        }
        const TSpread c = Spread(cpu), w = Spread(wall), r = Spread(recordRate), wc = Spread(wordCount),
                      q = Spread(cpuRatio), v = Spread(wallRatio);
        std::printf("%-22s %-23s %5.0f [%5.0f..%5.0f] %5.0f [%5.0f..%5.0f] %5.2f [%4.2f..%4.2f] %7.0f "
                    "%5.3f [%5.3f..%5.3f] %5.3f [%5.3f..%5.3f]\n",
                    input.Name.c_str(), mode.Name, c.Median, c.Low, c.High, w.Median, w.Low, w.High, r.Median, r.Low,
                    r.High, wc.Median, q.Median, q.Low, q.High, v.Median, v.Low, v.High);
        std::fflush(stdout);
    }
    fs::remove(output);
}

void MeasureThroughput(const TOptions& options) {
    PrintHeading(options);
    if (options.LoggerMb > 0) {
        for (const TLoggerInput& kind : LoggerInputs) {
            const TInput input = MakeLoggerInput(options.WorkFolder, kind, options.LoggerMb);
            MeasureInput(options, input);
            RemoveInput(input);
        }
    }
    for (const std::uint64_t megaBytes : options.SizesMb) {
        const TInput input = MakeInput(options.WorkFolder, megaBytes);
        MeasureInput(options, input);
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
    auto writeAll = [&](const TInput& input, const std::string& stem) {
        int index = 0;
        for (const TMode& mode : Modes) {
            const fs::path output = options.DocumentsFolder / (stem + "-mode" + std::to_string(index++) + ".kml");
            Convert(Settings(input, output, mode));
            std::printf("%s\n", output.string().c_str());
        }
        RemoveInput(input);
    };
    if (options.LoggerMb > 0) {
        int shape = 0;
        for (const TLoggerInput& kind : LoggerInputs) {
            writeAll(MakeLoggerInput(options.WorkFolder, kind, options.LoggerMb), "logger" + std::to_string(shape++));
        }
    }
    for (const std::uint64_t megaBytes : options.SizesMb) {
        writeAll(MakeInput(options.WorkFolder, megaBytes), std::to_string(megaBytes) + "mb");
    }
}

// A folder of this run's own inside a shared one (the temporary folder,
// /dev/shm), so that benches run side by side never write over each other's
// logs and documents. Removed with all it holds when the run ends.
class TPrivateFolder {
public:
    explicit TPrivateFolder(const fs::path& parent) {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && Path.empty(); ++attempt) {
            const fs::path candidate = parent / ("altrova-bench-" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(candidate, error)) {
                Path = candidate;
            } else if (error) {
                break;
            }
        }
        if (Path.empty()) {
            FailToWrite(parent);
        }
    }
    ~TPrivateFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    fs::path Path;
};

}  // namespace

int main(int argc, char** argv) {
#if defined(__linux__)
    if (argc >= 4 && std::strcmp(argv[1], "--measure-peak") == 0) {
        return MeasurePeakInChild(argc - 2, argv + 2);
    }
#endif
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--write-logger-log") == 0) {
        const std::size_t shape = argc == 5 ? std::strtoull(argv[4], nullptr, 10) % std::size(LoggerInputs) : 0;
        const std::uint64_t bytes = std::strtoull(argv[3], nullptr, 10) * MegaByte;
        return WriteLoggerLog(argv[2], LoggerLogSeed, LoggerInputs[shape].Shape, bytes) ? 0 : 2;
    }
    if (argc == 5 && std::strcmp(argv[1], "--write-track-log") == 0) {
        const bool feet = std::strcmp(argv[4], "feet") == 0;
        const std::uint64_t bytes = std::strtoull(argv[3], nullptr, 10) * MegaByte;
        return WriteTrackLog(argv[2], feet ? FeetLogSeed : MetreLogSeed, feet, bytes) ? 0 : 2;
    }
    if (argc >= 5 && std::strcmp(argv[1], "--convert") == 0) {
        TInput input;
        for (int i = 4; i < argc; ++i) {
            input.Files.push_back(argv[i]);
        }
        Convert(Settings(input, argv[3], Modes[std::atoi(argv[2]) % std::size(Modes)]));
        return 0;
    }
    TOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--sizes") {
            options.SizesMb = ParseSizes(argv[i + 1]);
        } else if (flag == "--logger") {
            options.LoggerMb = std::strtoull(argv[i + 1], nullptr, 10);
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
    // Unless named, the logs go into a private temporary folder and the
    // documents into a private one in memory where there is one.
    std::optional<TPrivateFolder> ownWork, ownOutput;
    if (options.WorkFolder.empty()) {
        options.WorkFolder = ownWork.emplace(fs::temp_directory_path()).Path;
    }
    if (options.OutputFolder.empty()) {
        options.OutputFolder = fs::is_directory("/dev/shm") ? ownOutput.emplace("/dev/shm").Path : options.WorkFolder;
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
