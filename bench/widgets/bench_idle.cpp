// What an idle window costs: the process's CPU time over 10 s while a page of 20 tiles shows
// 20 blinking download offers, offscreen, and the same with the window minimised and
// hidden. Each tile is a title, a caption and the offer, as the catalogue shows them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <ctime>
#include <functional>

#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/utils/blink_clock.h"
#include "pkg_widgets/widgets/blink_text.h"
#include "pkg_widgets/widgets/zm_text.h"

namespace {

constexpr int kOffers = 20;
constexpr int kSeconds = 10;

// CPU time is summed over all threads of the process and stands still while they sleep. Seconds
// and nanoseconds are joined into one number: 2 s and 500,000,000 ns give 2.5. Only the difference
// of two readings is used.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The window is held by value, and the scroll area, tiles and texts are handed to it through
// layouts and setWidget, so the whole tree goes when the Page does.
struct Page {
    QWidget window;

    Page() {
        auto* scroll = new QScrollArea;
        // Lets the list fill the viewport's width; otherwise the scroll area would keep it at its
        // own size.
        scroll->setWidgetResizable(true);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        for (int i = 0; i < kOffers; ++i) {
            auto* tile = new QWidget;
            auto* row = new QHBoxLayout(tile);
            auto* texts = new QVBoxLayout;
            pkg_themes::ZMTextStyle title;
            title.fontSize = 14;
            texts->addWidget(new pkg_widgets::ZMText(QStringLiteral("Tool %1").arg(i + 1), title));
            auto* line = new QHBoxLayout;
            line->addWidget(new pkg_widgets::ZMText(QStringLiteral("Version 1.0.%1").arg(i)));
            const auto caption = pkg_widgets::ZMText::captionStyle();
            line->addWidget(new pkg_widgets::BlinkText(QStringLiteral("Download 2.0.%1").arg(i),
                                                       caption, QColor::fromRgba(0xFF9E9E9E),
                                                       QColor::fromRgba(0xFFED2E1C)));
            line->addStretch();
            texts->addLayout(line);
            row->addLayout(texts);
            rows->addWidget(tile);
        }
        // Takes the height left over, so the tiles keep their natural height at the top.
        rows->addStretch();
        scroll->setWidget(list);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        // Tall enough that all 20 offers are on screen.
        window.resize(571, 1400);
    }
};

// Runs the event loop for kSeconds; the iteration's time is the process's CPU time.
void idle(benchmark::State& state, const std::function<void(QWidget&)>& show) {
    // Built and shown outside the measured loop, so the cost of construction does not count.
    Page page;
    show(page.window);
    // Works off the events already queued by showing, minimising or hiding, which would otherwise
    // be charged to the idle period.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Ticks are compared with this starting value because the clock is one shared instance,
        // which is not reset between the benchmarks.
        const quint64 ticks = pkg_widgets::BlinkClock::instance().ticks();
        const double cpu = processCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double used = processCpuSeconds() - cpu;
        // With 0.05 s of CPU used in the 10 s, the reported time is 50 ms and cpu_percent is 100 *
        // 0.05 / 10 = 0.5.
        state.SetIterationTime(used);
        state.counters["cpu_percent"] = 100.0 * used / kSeconds;
        state.counters["ticks_per_s"] =
            double(pkg_widgets::BlinkClock::instance().ticks() - ticks) / kSeconds;
    }
}

void BM_Idle_20Offers_Shown(benchmark::State& state) {
    idle(state, [](QWidget& window) { window.show(); });
}
void BM_Idle_20Offers_Minimised(benchmark::State& state) {
    idle(state, [](QWidget& window) { window.showMinimized(); });
}
void BM_Idle_20Offers_Hidden(benchmark::State& state) {
    idle(state, [](QWidget& window) {
        // Shown first, with its events processed, so that the case measured is a window that was
        // visible and then hidden, not one that was never shown.
        window.show();
        QCoreApplication::processEvents();
        window.hide();
    });
}

// One fixed iteration: the manual time is a small part of the 10 s that pass, so a library left to
// choose would repeat the wait many times to gather enough of it.
BENCHMARK(BM_Idle_20Offers_Shown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Idle_20Offers_Minimised)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Idle_20Offers_Hidden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is constructed, as that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    pkg_widgets::installThemeBridge();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
