// Cold start to the first painted frame, offscreen: the program against a minimal Qt
// Widgets window and one with a line of text, in the same run. Each iteration starts a fresh
// process; the time is the wall time until it exits after its first paint, and peak_rss_kib its
// peak resident size.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The defaults describe a failed run, which is what runOnce returns when the process cannot be
// started.
struct RunResult {
    double seconds = 0;
    long peakRssKib = 0;
    bool ok = false;
};

// Runs the program to its end in an environment built from scratch; of the caller's variables only
// PATH is passed on, so desktop settings do not affect the timing.
RunResult runOnce(const std::string& program, const std::string& home,
                  const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "SKARVEL_EXIT_AFTER_FIRST_FRAME=1",
                                    "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                    "LANG=C.UTF-8"};
    if (const char* path = std::getenv("PATH")) {
        env.push_back(std::string("PATH=") + path);
    }
    // These pointers refer into the strings of env, so env must be complete before they are taken:
    // growing it later could move the strings. The list ends with a null pointer, as does argv
    // below.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The clock starts once the arguments are ready, so it covers only spawning, running and
    // reaping the process.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return {};
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. RUSAGE_CHILDREN would give the largest of all
    // children so far, and a big earlier program would hide a smaller one.
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    RunResult result;
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.peakRssKib = usage.ru_maxrss;
    // A crash by signal and a non-zero exit status both count as failure.
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

void measure(benchmark::State& state, const std::string& program,
             const std::vector<std::string>& arguments = {}) {
    const std::string home =
        (std::filesystem::temp_directory_path() / "skarvel-bench-startup").string();
    std::filesystem::create_directories(home);
    // The result is ignored, because a program that cannot run fails again in the loop and is
    // reported there.
    runOnce(program, home, arguments);  // warm the file cache: we measure start-up, not the disk
    long peak = 0;
    for (auto _ : state) {
        const RunResult run = runOnce(program, home, arguments);
        if (!run.ok) {
            state.SkipWithError(("could not run " + program).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        // Keeps the highest peak of all iterations: 41000, 43500 and 42200 give 43500.
        peak = std::max(peak, run.peakRssKib);
    }
    state.counters["peak_rss_kib"] = double(peak);
}

void BM_ColdStart_Skarvel(benchmark::State& state) {
    measure(state, SKARVEL_EXECUTABLE);
}
void BM_ColdStart_MinimalWindow(benchmark::State& state) {
    measure(state, MINIMAL_EXECUTABLE);
}
void BM_ColdStart_TextWindow(benchmark::State& state) {
    measure(state, TEXT_WINDOW_EXECUTABLE);
}

// The program with 1,000 applications in 60 groups listed (all sections collapsed).
void BM_ColdStart_Skarvel_1000Applications(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "skarvel-bench-startup-applications";
    // Clears what an earlier run left, so the folder holds only the applications written now.
    std::filesystem::remove_all(folder);
    // The quotes keep a path with spaces as one argument for the shell, and the tool's output
    // stays out of the results table.
    const std::string command =
        std::string(DEMO_APPLICATIONS_TOOL) + " '" + folder.string() + "' --count 1000 > /dev/null";
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("could not write the demo folder");
        return;
    }
    measure(state, SKARVEL_EXECUTABLE, {"--applications", folder.string()});
}

// Manual time makes the library report the seconds set in measure. With 15 iterations and the
// warm-up, each benchmark starts 16 processes.
BENCHMARK(BM_ColdStart_MinimalWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_ColdStart_TextWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ColdStart_Skarvel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ColdStart_Skarvel_1000Applications)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
