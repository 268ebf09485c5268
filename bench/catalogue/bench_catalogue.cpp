// The catalogue page with 1,000 applications in 60 groups, offscreen: building the page with
// every section collapsed, expanding the largest section, and a filter report up to the
// repainted window (each figure includes the layout and the one paint of what changed);
// and the longest stall of the UI thread while the list is refreshed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFuture>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <memory>

#include "../event_wait.h"
#include "application/application_impl.h"
#include "application/startup.h"
#include "pages/my_page.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "services/application_scan.h"
#include "widgets/catalogue_section.h"

namespace {

constexpr int kApplications = 1000;

struct Catalogue {
    QTemporaryDir folder;
    std::vector<skarvel::AppInfo> applications;

    Catalogue() {
        const int rc = QProcess::execute(
            QStringLiteral(DEMO_APPLICATIONS_TOOL),
            {folder.path(), QStringLiteral("--count"), QString::number(kApplications)});
        if (rc != 0) {
            qFatal("the demo folder could not be written");
        }
        applications = skarvel::ApplicationScan(folder.path()).scan();
    }

    static Catalogue& instance() {
        static Catalogue catalogue;
        return catalogue;
    }
};

// Counts the paint events the application delivers while it lives.
class PaintCount : public QObject {
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A window of the program on an empty folder, the benchmark handing it the applications, or
// on the given one.
struct Window {
    skarvel::ApplicationImpl application;
    QTemporaryDir empty;
    std::unique_ptr<QWidget> window;

    explicit Window(const QString& folder = QString()) {
        window.reset(
            skarvel::buildApplicationTree(application, folder.isEmpty() ? empty.path() : folder));
        window->resize(800, 900);
        window->show();
        settle();
    }

    skarvel::MyPage* page() const { return window->findChild<skarvel::MyPage*>(); }

    // Lays out what changed and paints it, as the event loop does for the user: one frame.
    // Forcing a repaint after the loop's own paint would time the page twice; the window is
    // repainted here only when the loop painted nothing.
    void settle() const {
        const PaintCount count;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        if (count.paints == 0) {
            window->repaint();
        }
    }
};

void BM_BuildCollapsed(benchmark::State& state) {
    const auto& applications = Catalogue::instance().applications;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        window->page()->setApplications(applications);
        window->settle();
        state.PauseTiming();
        if (window->page()->sections().size() != 60) {
            state.SkipWithError("expected 60 sections");
        }
        window.reset();
        state.ResumeTiming();
    }
}

void BM_ExpandLargestSection(benchmark::State& state) {
    Window window;
    window.page()->setApplications(Catalogue::instance().applications);
    window.settle();
    skarvel::CatalogueSection* largest = nullptr;
    for (skarvel::CatalogueSection* section : window.page()->sections()) {
        if (largest == nullptr || section->entries().size() > largest->entries().size()) {
            largest = section;
        }
    }
    state.counters["tiles"] = double(largest->entries().size());
    for (auto _ : state) {
        largest->setExpanded(true);
        window.settle();
        state.PauseTiming();
        largest->setExpanded(false);
        window.settle();
        state.ResumeTiming();
    }
}

void BM_FilterToRepaint(benchmark::State& state) {
    Window window;
    window.page()->setApplications(Catalogue::instance().applications);
    window.settle();
    // Two open sections, so that the filter also rebuilds tiles.
    window.page()->sections().at(0)->setExpanded(true);
    window.page()->sections().at(1)->setExpanded(true);
    window.settle();
    const QStringList texts{QStringLiteral("tool 01"), QStringLiteral("sales"), QString()};
    int i = 0;
    for (auto _ : state) {
        window.page()->ON_ListFilter(texts.at(i++ % texts.size()));
        window.settle();
    }
}

// A refresh of the shown list of 1,000 applications: the iteration's time is the request
// until the new list is shown; longest_stall_ms the longest the UI thread was busy in one go
// meanwhile and for the repaint after it, seen as a late beat of a 1 ms heartbeat.
void BM_RefreshStall(benchmark::State& state) {
    Window window(Catalogue::instance().folder.path());
    if (window.page()->sections().size() != 60) {
        state.SkipWithError("expected 60 sections");
        return;
    }
    qint64 longestUs = 0;
    for (auto _ : state) {
        {
            bench::StallMeter meter(longestUs);
            const QFuture<void> shown = window.page()->ON_Refresh();
            bench::waitUntil([&shown] { return shown.isFinished(); });
            state.PauseTiming();
            // The repaint of the new list comes on the next turns of the loop.
            bench::runEventsFor(100);
        }
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(longestUs) / 1000.0;
}

BENCHMARK(BM_BuildCollapsed)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExpandLargestSection)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FilterToRepaint)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_RefreshStall)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QApplication app(argc, argv);
    skarvel::setApplicationIdentity();
    pkg_widgets::installThemeBridge();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
