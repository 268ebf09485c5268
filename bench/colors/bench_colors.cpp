/*
 * Times hashing a text to a colour, converting between RGB and HSL in both directions, and
 * darkening a colour. Each benchmark builds its inputs before the timed loop, so only the call
 * under test is measured. The loops step through their inputs with an index that wraps at the end,
 * and each result goes to DoNotOptimize so the compiler cannot drop the call.
 */
#include <benchmark/benchmark.h>

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

#include "pkg_colors/utils/color_conversions.h"
#include "pkg_core_ui/extensions/color_extension.h"

namespace {

// Descriptions of the length the catalogue hashes, all different.
QStringList descriptions() {
    QStringList texts;
    for (int i = 0; i < 256; ++i) {
        texts << QStringLiteral("Tools - Überwachung der Produktion Nr. %1").arg(i);
    }
    return texts;
}

std::vector<pkg_colors::RGB> colours() {
    std::vector<pkg_colors::RGB> result;
    for (int i = 0; i < 4096; ++i) {
        // Unsigned arithmetic wraps, and the odd multiplier keeps the low 24 bits different for
        // all 4096 indices. Index 1 gives 0x9E3779B1, so red 177, green 121, blue 55; index 0
        // gives black.
        const unsigned v = static_cast<unsigned>(i) * 2654435761u;  // spread over the cube
        result.emplace_back(v & 255, (v >> 8) & 255, (v >> 16) & 255);
    }
    return result;
}

void BM_FromText(benchmark::State& state) {
    const QStringList texts = descriptions();
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pkg_core_ui::ColorExtension::fromText(texts[i]));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_FromText);

void BM_RGB2HSL(benchmark::State& state) {
    const auto input = colours();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pkg_colors::RGB2HSL(input[i]));
        i = (i + 1) % input.size();
    }
}
BENCHMARK(BM_RGB2HSL);

void BM_HSL2RGB(benchmark::State& state) {
    std::vector<pkg_colors::HSL> input;
    // Converted up front, so the forward conversion stays out of the timing.
    for (const auto& rgb : colours()) {
        input.push_back(pkg_colors::RGB2HSL(rgb));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pkg_colors::HSL2RGB(input[i]));
        i = (i + 1) % input.size();
    }
}
BENCHMARK(BM_HSL2RGB);

// What the themes do per shaded colour.
void BM_ColorExtensionDarken(benchmark::State& state) {
    std::vector<QColor> input;
    for (const auto& rgb : colours()) {
        input.emplace_back(rgb.red(), rgb.green(), rgb.blue());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pkg_core_ui::ColorExtension::darken(input[i], 100));
        i = (i + 1) % input.size();
    }
}
BENCHMARK(BM_ColorExtensionDarken);

}  // namespace

BENCHMARK_MAIN();
