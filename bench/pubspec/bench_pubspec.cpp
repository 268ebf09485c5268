// Reading and writing the typical manifest, against libfyaml's bare event parse of the same
// text. The reading should cost at most twice the bare parse.
#include "pkg_pubspec/zm_pubspec.h"

#include <benchmark/benchmark.h>
#include <libfyaml.h>

#include <QFile>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The file is read once, on the first call, and later calls return the same text. An unreadable
// manifest ends the process with status 1, since no figure would mean anything without it.
const QString& manifestText() {
    static const QString text = [] {
        QFile file(QStringLiteral(TYPICAL_MANIFEST));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", TYPICAL_MANIFEST);
            std::exit(1);
        }
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

void BM_FromString(benchmark::State& state) {
    const QString& text = manifestText();
    for (auto _ : state) {
        auto pubspec = pkg_pubspec::ZMPubspec::fromString(text);
        benchmark::DoNotOptimize(pubspec);
    }
    // Counted in UTF-8 bytes rather than QString's UTF-16 units, so the throughput is comparable
    // with that of BM_LibfyamlEvents.
    state.SetBytesProcessed(state.iterations() * manifestText().toUtf8().size());
}
BENCHMARK(BM_FromString);

void BM_LibfyamlEvents(benchmark::State& state) {
    // Encoded outside the loop, and kept alive for as long as any parser reads from it.
    const QByteArray bytes = manifestText().toUtf8();
    for (auto _ : state) {
        // A new parser per pass, so its creation and destruction count towards the bare parse.
        fy_parse_cfg config{};
        config.flags = FYPCF_QUIET;
        fy_parser* parser = fy_parser_create(&config);
        fy_parser_set_string(parser, bytes.constData(), std::size_t(bytes.size()));
        // A null event ends the stream; each event goes back to its parser before the next is
        // requested.
        while (fy_event* event = fy_parser_parse(parser)) {
            benchmark::DoNotOptimize(event->type);
            fy_parser_event_free(parser, event);
        }
        fy_parser_destroy(parser);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LibfyamlEvents);

void BM_ToString(benchmark::State& state) {
    // Parsed once outside the loop, so only the writing is timed.
    const auto pubspec = pkg_pubspec::ZMPubspec::fromString(manifestText());
    for (auto _ : state) {
        QString text = pubspec.toString();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ToString);

// Prints the ratio of reading to the bare parse after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores the times under the benchmark's name, a later run of the same name replacing the
    // earlier one, then lets the base class print as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto read = times_.find("BM_FromString");
        const auto bare = times_.find("BM_LibfyamlEvents");
        // A benchmark filter can leave either one out, and then no ratio is printed; the last test
        // avoids dividing by zero. 30000 ns against 20000 ns prints 1.50.
        if (read != times_.end() && bare != times_.end() && bare->second > 0) {
            std::printf("fromString / bare event parse: %.2f (target: at most 2)\n",
                        read->second / bare->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
