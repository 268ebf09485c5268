// Cost of building the theme catalogue, which start-up pays once when the theme model is
// made, and of one frame of the light/dark theme animation.
#include <benchmark/benchmark.h>

#include <memory>

#include "pkg_themes/enums/zm_theme.h"
#include "pkg_themes/theme_data/zm_theme_data.h"
#include "pkg_themes/themes/theme_zelmor.h"
#include "pkg_themes/themes/zm_theme_catalogue.h"

namespace {

using namespace pkg_themes;

// All eight entries built anew, that is all sixteen themes.
void BM_BuildAllSixteenThemes(benchmark::State& state) {
    for (auto _ : state) {
        for (ZMTheme theme : kZMThemeValues) {
            std::unique_ptr<ITheme> entry = ZMThemeCatalogue::create(theme);
            benchmark::DoNotOptimize(entry.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_BuildAllSixteenThemes)->Unit(benchmark::kMicrosecond);

void BM_BuildOneBaseTheme(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<ThemeZelmor> entry = ThemeZelmor::create();
        benchmark::DoNotOptimize(entry.get());
    }
}
BENCHMARK(BM_BuildOneBaseTheme)->Unit(benchmark::kMicrosecond);

void BM_LerpLightToDark(benchmark::State& state) {
    const ThemeZelmor& zelmor = ThemeZelmor::instance();
    double t = 0;
    for (auto _ : state) {
        ZMThemeData frame = lerp(zelmor.light(), zelmor.dark(), t);
        benchmark::DoNotOptimize(frame);
        t = t >= 1.0 ? 0.0 : t + 1.0 / 12;
    }
}
BENCHMARK(BM_LerpLightToDark)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
