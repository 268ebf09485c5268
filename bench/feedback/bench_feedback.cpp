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
#include <numeric>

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

// Knows when the event loop began handing out the event now being handled: a frame of an
// animation is all the work of one such event.
class FrameClockApplication : public QApplication {
public:
    using QApplication::QApplication;

    static FrameClockApplication* instance() {
        return static_cast<FrameClockApplication*>(QCoreApplication::instance());
    }

    // Starts a frame by hand, for work that begins outside the event loop; until the frame
    // is released, events sent on the way belong to it.
    void holdFrame() {
        frame_.start();
        held_ = true;
    }
    void releaseFrame() { held_ = false; }
    bool isHeld() const { return held_; }
    double frameMs() const { return frame_.nsecsElapsed() / 1e6; }

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ == 0 && !held_) {
            frame_.start();
        }
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        return handled;
    }

private:
    QElapsedTimer frame_;
    int depth_ = 0;
    bool held_ = false;
};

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

    void requestOpen() {
        overlay()->controller()->show([](const pkg_feedback::UserFeedback&) {});
    }

    void waitUntilOpen() {
        waitFor([this] {
            return feedback()->animation()->status() ==
                   pkg_feedback::FeedbackAnimation::Status::completed;
        });
        settle();
    }

    void open() {
        requestOpen();
        waitUntilOpen();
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

// Every frame of one opening, as the event loop makes it: the request to open, or the event
// that brings a tick of the animation (its timer), with all the work either posted (layouts,
// the scene's pass over its changed items, the repaint of what changed).
void BM_OpeningFrames(benchmark::State& state) {
    Program& program = Program::instance();
    FrameClockApplication& clock = *FrameClockApplication::instance();
    std::vector<double> firstFrames;
    std::vector<double> laterFrames;
    const auto endFrame = [&clock] {
        // Twice: the scene's pass posts the view's update request.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        return clock.frameMs();
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto* animation = program.feedback()->animation();
        const auto connection = QObject::connect(animation, &pkg_feedback::FeedbackAnimation::tick,
                                                 program.window.get(), [&] {
                                                     // The ticks of the request itself end with it.
                                                     if (!clock.isHeld()) {
                                                         laterFrames.push_back(endFrame());
                                                     }
                                                 });
        state.ResumeTiming();
        clock.holdFrame();
        program.requestOpen();
        firstFrames.push_back(endFrame());
        clock.releaseFrame();
        program.waitUntilOpen();
        state.PauseTiming();
        QObject::disconnect(connection);
        program.close();
        state.ResumeTiming();
    }
    if (firstFrames.empty() || laterFrames.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    const double longestFirst = *std::max_element(firstFrames.begin(), firstFrames.end());
    const double longestLater = *std::max_element(laterFrames.begin(), laterFrames.end());
    const double sum = std::accumulate(firstFrames.begin(), firstFrames.end(), 0.0) +
                       std::accumulate(laterFrames.begin(), laterFrames.end(), 0.0);
    const double count = double(firstFrames.size() + laterFrames.size());
    state.counters["frames_per_opening"] = count / double(firstFrames.size());
    state.counters["max_frame_ms"] = std::max(longestFirst, longestLater);
    state.counters["max_first_frame_ms"] = longestFirst;
    state.counters["max_later_frame_ms"] = longestLater;
    state.counters["mean_frame_ms"] = sum / count;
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
    FrameClockApplication app(argc, argv);
    skarvel::setApplicationIdentity();
    pkg_widgets::installThemeBridge();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Program::slot().reset();
    return 0;
}
