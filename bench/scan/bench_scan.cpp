// The installed-application scan on generated folders of 1000 and 50 bundles, beside the
// bare file-system work it cannot avoid: list the folder, stat each bundle and its
// manifest, read each manifest. Prints the ratio of the two at the end.

#include "services/application_scan.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// One folder per size, made on first use, like the demo tool's --count folders.
QString folder(int count) {
    // The static map keeps the folders until the process exits, when QTemporaryDir removes them.
    // The library may call a benchmark function several times while it looks for an iteration
    // count, and those calls reuse the folder.
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[count];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        // Between 1 and 60 groups: 1000 bundles give 62, cut to 60, and 50 give 3. The lower bound
        // keeps the modulo below defined for counts under 16.
        const int groups = std::max(1, std::min(60, count / 16));
        for (int i = 0; i < count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i + 1);
            const fs::path resources = fs::path(dir->path().toStdString()) /
                                       (std::string("zm-Tool") + number + ".app") / "Contents" /
                                       "Resources";
            // The stream below creates the file but not its parent directories, so these must
            // exist first.
            fs::create_directories(resources);
            // The temporary stream closes at the end of the statement, so the manifest is on disk
            // before any scan. For i = 12 it holds name tool_0013, version 1.2.5 and, with 60
            // groups, Group 12.
            std::ofstream(resources / "pubspec.yaml")
                << "name: tool_" << number << "\nversion: 1." << i % 10 << "." << i % 7
                << "\ndescription: Group " << i % groups << " - Internal tool " << number
                << ".\npublish_to: none\nenvironment:\n  sdk: '>=3.0.0 <4.0.0'\n";
        }
    }
    return dir->path();
}

void BM_Scan(benchmark::State& state) {
    // The folder is generated here, before the timed loop.
    const skarvel::ApplicationScan scan(folder(int(state.range(0))));
    for (auto _ : state) {
        std::vector<skarvel::AppInfo> list = scan.scan();
        benchmark::DoNotOptimize(list.data());
        // A scan that missed bundles would look fast, so a wrong count turns the run into an
        // error.
        if (list.size() != std::size_t(state.range(0))) {
            state.SkipWithError("wrong number of applications");
            break;
        }
    }
}

void BM_FileSystemFloor(benchmark::State& state) {
    const std::string root = folder(int(state.range(0))).toStdString();
    char buffer[4096];
    for (auto _ : state) {
        std::size_t bytes = 0;
        DIR* dir = opendir(root.c_str());
        while (dirent* entry = readdir(dir)) {
            // Skips "." and ".." along with hidden entries.
            if (entry->d_name[0] == '.') {
                continue;
            }
            const std::string bundle = root + "/" + entry->d_name;
            struct stat info;
            // lstat does not follow links, so only real directories count as bundles.
            if (lstat(bundle.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                continue;
            }
            const std::string manifest = bundle + "/Contents/Resources/pubspec.yaml";
            if (stat(manifest.c_str(), &info) != 0) {
                continue;
            }
            const int fd = open(manifest.c_str(), O_RDONLY);
            ssize_t n;
            // Reads to the end of the file. The generated manifests fit in the buffer, so each
            // normally costs one read with data and one that returns 0. The contents are
            // overwritten and only the byte count is kept.
            while ((n = read(fd, buffer, sizeof buffer)) > 0) {
                bytes += std::size_t(n);
            }
            close(fd);
        }
        closedir(dir);
        benchmark::DoNotOptimize(bytes);
    }
}

// The argument becomes part of the reported name, as in BM_Scan/1000, which main uses to find the
// times.
BENCHMARK(BM_Scan)->Arg(1000)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileSystemFloor)->Arg(1000)->Arg(50)->Unit(benchmark::kMicrosecond);

// Keeps the real time per iteration of every run for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Leaves out aggregates such as means, and failed runs, so neither can enter the
            // ratio.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These sizes must match the Arg values above, or the lookup finds nothing and the line is
    // left out. With 9000 us for the scan and 4000 us for the floor it prints 2.25x.
    for (const char* size : {"1000", "50"}) {
        const auto scan = reporter.times.find(std::string("BM_Scan/") + size);
        const auto floor = reporter.times.find(std::string("BM_FileSystemFloor/") + size);
        if (scan != reporter.times.end() && floor != reporter.times.end()) {
            std::printf("scan / file-system floor, %s bundles: %.2fx (target at most 3x)\n", size,
                        scan->second / floor->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
