// The feedback overlay over the 1,000-application catalogue in a 1000 x 800 window,
// offscreen: the layout and paint of each frame of the opening animation, capture() at pixel
// ratio 3, and the stroke latency from a pointer move to the repainted view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QGraphicsView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "../event_wait.h"
#include "application/application_impl.h"
#include "application/my_app.h"
#include "application/startup.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/models/painter_controller.h"
#include "pkg_feedback/services/screenshot_controller.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/scaled_application_host.h"
#include "pkg_feedback/widgets/screenshot.h"
#include "pkg_widgets/common/zm_theme_bridge.h"

namespace {

struct Program {
    QTemporaryDir folder;
    skarvel::ApplicationImpl application;
    std::unique_ptr<QWidget> window;

    Program() {
        if (QProcess::execute(QStringLiteral(DEMO_APPLICATIONS_TOOL),
                              {folder.path(), QStringLiteral("--count"), QStringLiteral("1000")}) !=
            0) {
            qFatal("the demo folder could not be written");
        }
        window.reset(skarvel::buildApplicationTree(application, folder.path()));
        window->resize(1000, 800);
        window->show();
        settle();
    }

    pkg_feedback::FeedbackOverlay* overlay() const {
        return window->findChild<skarvel::MyApp*>()->overlay();
    }
    pkg_feedback::FeedbackWidget* feedback() const { return overlay()->feedbackWidget(); }

    void settle() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        window->repaint();
    }

    void waitFor(const std::function<bool()>& done) const { bench::waitUntil(done); }

    void open() {
        overlay()->controller()->show([](const pkg_feedback::UserFeedback&) {});
        waitFor([this] {
            return feedback()->animation()->status() ==
                   pkg_feedback::FeedbackAnimation::Status::completed;
        });
        settle();
    }

    void close() {
        overlay()->controller()->hide();
        waitFor([this] {
            return feedback()->animation()->status() ==
                   pkg_feedback::FeedbackAnimation::Status::dismissed;
        });
        settle();
    }

    // Made by the first benchmark that needs it; main ends it while the application exists
    // (widgets outliving QApplication crash the exit).
    static std::unique_ptr<Program>& slot() {
        static std::unique_ptr<Program> program;
        return program;
    }
    static Program& instance() {
        if (!slot()) {
            slot() = std::make_unique<Program>();
        }
        return *slot();
    }
};

// Every frame of one opening: the layout the frame's tick asked for, and a full repaint.
void BM_OpeningFrames(benchmark::State& state) {
    Program& program = Program::instance();
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        frames.clear();
        auto* animation = program.feedback()->animation();
        const auto connection = QObject::connect(
            animation, &pkg_feedback::FeedbackAnimation::tick, program.window.get(), [&] {
                QElapsedTimer frame;
                frame.start();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                program.window->repaint();
                if (auto* view = program.feedback()->host()->view()) {
                    view->viewport()->repaint();
                }
                frames.push_back(frame.nsecsElapsed() / 1e6);
            });
        state.ResumeTiming();
        program.open();
        state.PauseTiming();
        QObject::disconnect(connection);
        program.close();
        state.ResumeTiming();
    }
    if (!frames.empty()) {
        state.counters["frames"] = double(frames.size());
        state.counters["max_frame_ms"] = *std::max_element(frames.begin(), frames.end());
        double sum = 0;
        for (double f : frames)
            sum += f;
        state.counters["mean_frame_ms"] = sum / double(frames.size());
    }
}

void BM_Capture(benchmark::State& state) {
    Program& program = Program::instance();
    program.open();
    for (auto _ : state) {
        QFuture<QByteArray> png = program.feedback()->screenshotController()->capture(3.0);
        program.waitFor([&png] { return png.isFinished(); });
        if (png.result().isEmpty()) {
            state.SkipWithError("no PNG");
        }
    }
    program.close();
}

// A pointer move over the shrunken application in draw mode until the view has repainted.
void BM_StrokeLatency(benchmark::State& state) {
    Program& program = Program::instance();
    program.open();
    QGraphicsView* view = program.feedback()->host()->view();
    QWidget* viewport = view->viewport();
    const QPoint start = view->mapFromScene(view->sceneRect().center()) - QPoint(100, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QPoint point = start + QPoint(10 + step % 200, (step % 2) * 3);
        QTest::mouseMove(viewport, point);
        viewport->repaint();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start);
    program.feedback()->painterController()->clear();
    program.close();
}

// The two halves of a capture: drawing the application at 3x, and encoding the PNG.
void BM_CaptureRenderOnly(benchmark::State& state) {
    Program& program = Program::instance();
    program.open();
    QWidget* area = program.feedback()->screenshot();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pkg_feedback::ScreenshotController::render(area, 3.0));
    }
    program.close();
}

BENCHMARK(BM_CaptureRenderOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpeningFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StrokeLatency)->Unit(benchmark::kMillisecond)->Iterations(100);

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
    Program::slot().reset();
    return 0;
}
