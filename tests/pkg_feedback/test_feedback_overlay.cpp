/*
 * Drives a complete feedback overlay around a small fake application and checks what a user would
 * notice: opening and closing, drawing, redacting, navigating, dragging the sheet, going back and
 * submitting. init() builds a fresh 1000 x 800 window for each test and cleanup() deletes it, so
 * the tests share no widgets. While the overlay is open, the application is shown shrunk inside a
 * graphics view. Pointer input therefore goes to the view's viewport, and the helpers convert from
 * the application's or the column's coordinates. Animations, captures and submissions finish
 * later, so their results are awaited through the event loop.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAnimationDriver>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <functional>

#include "pkg_core_ui/errors/zm_error_hook.h"
#include "pkg_feedback/common/back_button_interceptor.h"
#include "pkg_feedback/exceptions/feedback_exception.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/models/draggable_sheet_controller.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/models/observable_double.h"
#include "pkg_feedback/models/painter_controller.h"
#include "pkg_feedback/services/screenshot_controller.h"
#include "pkg_feedback/widgets/controls_column.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/paint_on_child.h"
#include "pkg_feedback/widgets/painter.h"
#include "pkg_feedback/widgets/redaction_layer.h"
#include "pkg_feedback/widgets/scale_and_fade.h"
#include "pkg_feedback/widgets/scaled_application_host.h"
#include "pkg_feedback/widgets/screenshot.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

// Lets the theme mode be a column of the test data, which is stored as QVariant.
Q_DECLARE_METATYPE(pkg_dark_mode::ZMThemeMode)

namespace QTest {
// QCOMPARE calls this specialization to print a status by name when a comparison fails.
template <>
char* toString(const FeedbackAnimation::Status& status) {
    // Indexed by the enum's value, so the names have to be in the order of its enumerators.
    static const char* const names[] = {"dismissed", "forward", "reverse", "completed"};
    // Qt Test frees the returned string with delete[], so it must be a heap copy and not the
    // literal.
    return qstrdup(names[static_cast<int>(status)]);
}
}  // namespace QTest

namespace {

// A small application: white, with a button and a text field.
class FakeApp : public QWidget {
public:
    FakeApp() {
        // A plain white background lets the capture tests compare empty spots with exact white.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        button = new QPushButton(QStringLiteral("Press"), this);
        // The tests aim at these fixed places: (160, 120) hits the button, (150, 215) the text
        // field and (750, 250) the list. Moving a widget means moving those points as well.
        button->setGeometry(100, 100, 120, 40);
        field = new QLineEdit(this);
        field->setGeometry(100, 200, 200, 30);
        list = new QListWidget(this);
        list->setGeometry(600, 100, 300, 300);
        // Far more items than 300 px can show, so the scroll bar has a range to move in.
        for (int i = 0; i < 100; ++i) {
            list->addItem(QStringLiteral("Item %1").arg(i));
        }
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    QPushButton* button;
    QLineEdit* field;
    QListWidget* list;
    int clicks = 0;
};

QColor pixelAt(const QImage& image, QPointF logical, double ratio) {
    // Goes from the application's coordinates to image pixels: at ratio 3 the point (250, 401)
    // reads pixel (750, 1203).
    return image.pixelColor(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

bool isRed(const QColor& c) {
    // The bounds take in the default pen colour, red 244, green 67 and blue 54, with some room for
    // blending at the edges.
    return c.red() > 200 && c.green() < 110 && c.blue() < 110;
}

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    // The watched object must outlive the counter, whose destructor removes the filter from it,
    // and count must stay valid for just as long.
    EventCounter(QObject* watched, QEvent::Type type, int* count)
        : watched_(watched), type_(type), count_(count) {
        watched_->installEventFilter(this);
    }
    ~EventCounter() override { watched_->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == watched_ && event->type() == type_) {
            ++*count_;
        }
        // The event is only counted. Returning true would keep it from the widget.
        return false;
    }

private:
    QObject* watched_;
    QEvent::Type type_;
    int* count_;
};

// The animation clock of this thread, advanced by hand in steps of 10 ms.
class ManualAnimationDriver : public QAnimationDriver {
public:
    // The animations read their time here, so they stand still until runUntil() moves it on.
    qint64 elapsed() const override { return elapsed_; }

    // Advances until done() holds, at most 10 s of animation time; the posted events that
    // start animations run between the steps.
    bool runUntil(const std::function<bool()>& done) {
        // 1000 steps of 10 ms make the 10 s limit, which ends the loop when the condition is never
        // met.
        for (int step = 0; step < 1000; ++step) {
            QCoreApplication::processEvents();
            // Tested before the clock moves, so a condition that already holds costs no animation
            // time.
            if (done()) {
                return true;
            }
            elapsed_ += 10;
            advance();
        }
        // Looks once more, because the last step advanced the clock after the previous test of the
        // condition.
        return done();
    }

private:
    qint64 elapsed_ = 0;
};

}  // namespace

class TestFeedbackOverlay : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and cleanup() after it, also when the test
    // failed.
    void init();
    void cleanup();

    void closedIsTransparent();
    void openAndClose();
    void openingPaintsTheViewOnce();
    void openedLayoutMatchesTheDelegate();
    void showWhileClosingRunsForward();
    void reopeningResetsTheModeToDraw();
    void lookupThroughTheParentChain();
    void strokeLandsInTheScreenshot();
    void navigateModeOperatesTheApplication();
    void wheelScrollsOnlyWhileNavigating();
    void controlsFollowTheMode();
    void colourChangeKeepsEarlierStrokes();
    void redactButtonAfterTheColours();
    void clickingTheActiveToolKeepsItChosen();
    void redactionHidesWhatLiesBelow();
    void backRequests();
    void backRequestCollapsesTheSheetFirst();
    void escapeWhileTypingKeepsTheText();
    void draggingTheSheet();
    void submitSequence();
    void submitWaitsForTheCallback();
    void submitWithFailingCallback();
    void submitWithoutCallbackFails();
    void captureWithoutAreaReportsOnce();
    void captureSize_data();
    void captureSize();
    void resizeWhileOpenLaysOutAgain();
    void themeFollowsTheMode_data();
    void themeFollowsTheMode();

private:
    void open();
    void close();
    QPoint onScreen(QPointF appPoint) const;
    void drawStroke(QPointF from, QPointF to);
    void drawBox(QPointF from, QPointF to);
    QImage capture();
    void clickControl(const QString& key);

    FeedbackWidget* fw() const { return overlay_->feedbackWidget(); }
    // Asked for anew at each use, so no test holds on to a viewport of an earlier window.
    QWidget* viewport() const { return fw()->host()->view()->viewport(); }

    QWidget* window_ = nullptr;
    FeedbackOverlay* overlay_ = nullptr;
    FakeApp* app_ = nullptr;
};

void TestFeedbackOverlay::init() {
    window_ = new QWidget;
    window_->resize(1000, 800);
    app_ = new FakeApp;
    overlay_ = new FeedbackOverlay(app_, window_);
    // No layout manages the overlay, so its size is set by hand. A test that resizes the window
    // has to do the same.
    overlay_->setGeometry(0, 0, 1000, 800);
    window_->show();
    // Mouse events and paint counts mean something only once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(window_));
}

void TestFeedbackOverlay::cleanup() {
    // Takes the overlay and the application with it. The two other pointers are not reset and must
    // not be used until init() assigns them again.
    delete window_;
    window_ = nullptr;
    // The overlay has to take its back handler away when it is destroyed; one left over would
    // answer the back requests of the next test.
    QVERIFY(!BackButtonInterceptor::isMounted());
    // A test may have installed a handler that refers to its own local variables, which are gone
    // by now.
    pkg_core_ui::ZMErrorHook::setHandler({});
}

void TestFeedbackOverlay::open() {
    overlay_->controller()->show([](const UserFeedback&) {});
    // Runs the event loop until the animation has ended. If it does not end in time, the macro
    // returns from this helper only, and the calling test goes on with an overlay that is not
    // fully open.
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::completed);
}

void TestFeedbackOverlay::close() {
    overlay_->controller()->hide();
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::dismissed);
}

QPoint TestFeedbackOverlay::onScreen(QPointF appPoint) const {
    // Rounded to whole view pixels. At a scale of 0.734 half a pixel is about 0.7 px in the
    // application, which is why the tests on drawn positions allow a tolerance of 2.
    return fw()->host()->mapFromCaptureArea(appPoint).toPoint();
}

void TestFeedbackOverlay::drawStroke(QPointF from, QPointF to) {
    // The press lies 10 px to the left of the intended start, because a stroke begins where the
    // first move arrives and not at the press. With a start at 200 the path's left edge is 200,
    // not 190.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, onScreen(from - QPointF(10, 0)));
    QTest::mouseMove(viewport(), onScreen(from));
    QTest::mouseMove(viewport(), onScreen((from + to) / 2));
    QTest::mouseMove(viewport(), onScreen(to));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, onScreen(to));
}

void TestFeedbackOverlay::drawBox(QPointF from, QPointF to) {
    // A box spans from the press itself, so unlike drawStroke() this presses exactly on the
    // corner.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, onScreen(from));
    QTest::mouseMove(viewport(), onScreen((from + to) / 2));
    QTest::mouseMove(viewport(), onScreen(to));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, onScreen(to));
}

// The capture at pixel ratio 3, decoded; a null image when it did not finish.
QImage TestFeedbackOverlay::capture() {
    QFuture<QByteArray> shot = fw()->screenshotController()->capture(3.0);
    // Encoding 3000 x 2400 pixels takes a while under the sanitizers.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(shot.isFinished(), 60000); }();
    // The waiting macro leaves its function with a bare return, which is not allowed in one that
    // returns an image. It therefore sits in a lambda, and a timeout ends only that, so the state
    // has to be tested again here.
    if (!shot.isFinished()) {
        return {};
    }
    return QImage::fromData(shot.result(), "PNG");
}

void TestFeedbackOverlay::clickControl(const QString& key) {
    QAbstractButton* button = fw()->controlsColumn()->control(key);
    QVERIFY2(button != nullptr, qPrintable(key));
    // The button's geometry is relative to the column, and the column is hosted in the scene. Its
    // centre is mapped to the view, so the click takes the same way as a user's, through the
    // viewport.
    const QPoint at = fw()->host()->mapFromColumn(QRectF(button->geometry()).center()).toPoint();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at);
}

void TestFeedbackOverlay::closedIsTransparent() {
    QCOMPARE(app_->geometry(), QRect(0, 0, 1000, 800));
    QCOMPARE(app_->mapTo(window_, QPoint(0, 0)), QPoint(0, 0));
    QVERIFY(!app_->window()->isHidden());
    QCOMPARE(app_->window(), window_);
    // While closed there is no detour through the graphics view: the application is an ordinary
    // child of the window, and the click below goes straight to its button.
    QVERIFY(!fw()->host()->view()->isVisible());
    QVERIFY(!fw()->paintOnChild()->painter()->isVisible());
    QVERIFY(fw()->controlsColumn() == nullptr);
    QVERIFY(fw()->bottomSheet() == nullptr);

    QTest::mouseClick(app_->button, Qt::LeftButton);
    QCOMPARE(app_->clicks, 1);
    // A back request goes to the application.
    QVERIFY(!BackButtonInterceptor::didPopRoute());

    // The application's own limits reach the window.
    app_->setMinimumSize(640, 480);
    // Awaited because the new minimum reaches the overlay through the event loop, not within
    // setMinimumSize().
    QTRY_COMPARE(overlay_->minimumSizeHint(), QSize(640, 480));
}

void TestFeedbackOverlay::openAndClose() {
    overlay_->controller()->show([](const UserFeedback&) {});
    // show() changes the state at once, and only the animation takes time. The checks up to the
    // first wait rely on that.
    QVERIFY(overlay_->controller()->isVisible());
    QCOMPARE(fw()->animation()->status(), FeedbackAnimation::Status::forward);
    // Controls and sheet are there from the first tick.
    QVERIFY(fw()->controlsColumn() != nullptr);
    QVERIFY(fw()->bottomSheet() != nullptr);
    // The application moves into the scene when the opening starts, not when it ends, since it is
    // already shown shrinking.
    QVERIFY(fw()->host()->isAttached());
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::completed);
    QCOMPARE(fw()->progress(), 1.0);
    QVERIFY(fw()->paintOnChild()->painter()->isVisible());

    overlay_->controller()->hide();
    QCOMPARE(fw()->animation()->status(), FeedbackAnimation::Status::reverse);
    // The sheet stays until the animation has ended so that it can slide out, while the drawing
    // surface goes as soon as the closing starts.
    QVERIFY(fw()->bottomSheet() != nullptr);
    QVERIFY(!fw()->paintOnChild()->painter()->isVisible());
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::dismissed);
    QCOMPARE(fw()->progress(), 0.0);
    // Column and sheet exist only from show() to the end of the closing animation. Pointers to
    // them must not be kept beyond that.
    QVERIFY(fw()->controlsColumn() == nullptr);
    QVERIFY(fw()->bottomSheet() == nullptr);
    QVERIFY(!fw()->host()->isAttached());

    // Back as before: a plain child at full size, operated directly.
    QVERIFY(!fw()->screenshot()->isWindow());
    QCOMPARE(app_->window(), window_);
    QCOMPARE(app_->geometry(), QRect(0, 0, 1000, 800));
    QCOMPARE(fw()->screenshot()->geometry(), QRect(0, 0, 1000, 800));
    QTest::mouseClick(app_->button, Qt::LeftButton);
    QCOMPARE(app_->clicks, 1);
}

// Embedding shows the application again, and each of its widgets asks for a repaint of
// its own; those land in the one paint that shows the opened overlay, not in a second full
// paint of the view right after it.
void TestFeedbackOverlay::openingPaintsTheViewOnce() {
    // The second round holds a reopened overlay to the same single paint as the first opening.
    for (int opening = 0; opening < 2; ++opening) {
        int paints = 0;
        // Created before show() so that no paint is missed, and inside the loop so that each
        // opening counts from zero.
        EventCounter counter(viewport(), QEvent::Paint, &paints);
        overlay_->controller()->show([](const UserFeedback&) {});
        // What the request posted, without the animation's next tick.
        for (int pass = 0; pass < 3; ++pass) {
            // Delivers posted events without running timers. One pass may post further events,
            // such as an update that follows a layout, hence the repetition.
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(paints, 1);
        QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::completed);
        close();
    }
}

// 1000 x 800 without insets, a column 56 wide: screenshot at (97, 0), 750 x 600; column at
// x = 847. The application shows shrunk to the screenshot's width less the 2 x 8 padding.
void TestFeedbackOverlay::openedLayoutMatchesTheDelegate() {
    open();
    const auto& layout = fw()->currentLayout();
    QVERIFY(layout.controlsColumn.has_value());
    // The other expected numbers rest on this width: the screenshot's box is 1000 - 56 = 944 wide,
    // and the 194 px left beside the 750 are split evenly.
    QCOMPARE(layout.controlsColumn->width(), 56.0);
    QCOMPARE(layout.screenshot, QRectF(97, 0, 750, 600));
    QCOMPARE(layout.controlsColumn->x(), 847.0);
    QCOMPARE(layout.sheet->y(), 0.0);
    // The sheet shows its collapsed quarter of the screen.
    QCOMPARE(fw()->bottomSheet()->panel()->geometry(), QRect(0, 600, 1000, 200));

    // 750 - 2 x 8 = 734. The height is scaled by the same factor, to 587.2, and centred on the
    // screenshot's middle at 300, so the top edge is at 6.4. The left edge is at 97 + 8 = 105.
    const double scale = 734.0 / 1000.0;
    const QPointF topLeft = fw()->host()->mapFromCaptureArea(QPointF(0, 0));
    const QPointF bottomRight = fw()->host()->mapFromCaptureArea(QPointF(1000, 800));
    QCOMPARE(topLeft, QPointF(105, 300 - 400 * scale));
    QCOMPARE(bottomRight, QPointF(105 + 734, 300 + 400 * scale));
    // The application itself keeps its full size.
    QCOMPARE(app_->size(), QSize(1000, 800));
}

// Shown again half way through closing: the animation turns round where it is and runs
// the rest of the way open. The animation clock is driven by hand, so the close cannot end
// before the show.
void TestFeedbackOverlay::showWhileClosingRunsForward() {
    // Opened before the driver is installed, because open() waits in real time and the manual
    // clock moves only inside runUntil().
    open();
    ManualAnimationDriver driver;
    driver.install();
    FeedbackAnimation* animation = fw()->animation();
    overlay_->controller()->hide();
    QVERIFY(driver.runUntil([animation] { return animation->value() <= 0.5; }));
    QCOMPARE(animation->status(), FeedbackAnimation::Status::reverse);
    const double midway = animation->value();
    // Shows that the closing was caught about half way and did not jump to its end in one step,
    // which would leave nothing to turn round.
    QVERIFY2(midway > 0.3, qPrintable(QString::number(midway)));

    overlay_->controller()->show([](const UserFeedback&) {});
    QCOMPARE(animation->status(), FeedbackAnimation::Status::forward);
    // Exactly the same value: a restart from 0 or a jump to the end would show here.
    QCOMPARE(animation->value(), midway);
    QVERIFY(fw()->controlsColumn() != nullptr);
    // Updated from within the condition, which is evaluated at each step. A dip below the turning
    // point on the way to 1 would lower it and fail the comparison afterwards.
    double lowest = midway;
    QVERIFY(driver.runUntil([animation, &lowest] {
        lowest = std::min(lowest, animation->value());
        return animation->status() == FeedbackAnimation::Status::completed;
    }));
    QCOMPARE(lowest, midway);
    QCOMPARE(animation->value(), 1.0);
    QVERIFY(fw()->controlsColumn() != nullptr);
    QVERIFY(fw()->paintOnChild()->painter()->isVisible());
}

void TestFeedbackOverlay::reopeningResetsTheModeToDraw() {
    open();
    clickControl(QStringLiteral("navigate_button"));
    QVERIFY(fw()->mode() == FeedbackMode::navigate);
    close();
    open();
    // The navigate mode chosen before closing is not carried over, although the overlay and its
    // widgets' owner are the same.
    QVERIFY(fw()->mode() == FeedbackMode::draw);
}

void TestFeedbackOverlay::lookupThroughTheParentChain() {
    QCOMPARE(FeedbackOverlay::of(app_->field), overlay_->controller());
    open();
    // Hosted in the scene, the application still finds what is above it.
    QCOMPARE(FeedbackOverlay::of(app_->field), overlay_->controller());
    QCOMPARE(FeedbackOverlay::of(fw()->controlsColumn()), overlay_->controller());
    // It has no parent, so the search runs out of ancestors and ends in an exception instead of a
    // null pointer.
    QWidget stranger;
    QVERIFY_THROWS_EXCEPTION(FeedbackException, FeedbackOverlay::of(&stranger));
}

// A stroke drawn on the shrunk application lies, in the full-size capture, where the pointer
// was over the application.
void TestFeedbackOverlay::strokeLandsInTheScreenshot() {
    open();
    drawStroke(QPointF(200, 400), QPointF(600, 400));
    QCOMPARE(fw()->painterController()->strokeCount(), 1);
    // The path is in the application's coordinates, so it can be compared with the points given to
    // drawStroke() without undoing the scale.
    const QRectF bounds = fw()->painterController()->strokes().first().path.boundingRect();
    QVERIFY2(qAbs(bounds.left() - 200) < 2 && qAbs(bounds.right() - 600) < 2 &&
                 qAbs(bounds.center().y() - 400) < 2,
             qPrintable(QStringLiteral("%1 %2 %3")
                            .arg(bounds.left())
                            .arg(bounds.right())
                            .arg(bounds.center().y())));

    QFuture<QByteArray> shot = fw()->screenshotController()->capture(3.0);
    QTRY_VERIFY(shot.isFinished());
    const QImage image = QImage::fromData(shot.result(), "PNG");
    QCOMPARE(image.size(), QSize(3000, 2400));
    QVERIFY(isRed(pixelAt(image, QPointF(400, 400), 3.0)));
    // One pixel off the centre line is still inside the 5 px wide stroke. The next two points, 20
    // px below it and 50 px beyond its end, must be untouched.
    QVERIFY(isRed(pixelAt(image, QPointF(250, 401), 3.0)));
    QCOMPARE(pixelAt(image, QPointF(400, 420), 3.0), QColor(Qt::white));
    QCOMPARE(pixelAt(image, QPointF(650, 400), 3.0), QColor(Qt::white));
    // The application is there unscaled: its button at its own place.
    QVERIFY(pixelAt(image, QPointF(160, 120), 3.0) != QColor(Qt::white));
}

void TestFeedbackOverlay::navigateModeOperatesTheApplication() {
    open();
    // In draw mode the surface takes the click.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(QPointF(160, 120)));
    QCOMPARE(app_->clicks, 0);
    // A press and release without a move leaves no stroke behind.
    QCOMPARE(fw()->painterController()->strokeCount(), 0);
    drawStroke(QPointF(200, 500), QPointF(400, 500));
    QCOMPARE(fw()->painterController()->strokeCount(), 1);

    clickControl(QStringLiteral("navigate_button"));
    QVERIFY(fw()->mode() == FeedbackMode::navigate);
    QVERIFY(!fw()->paintOnChild()->painter()->isVisible());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(QPointF(160, 120)));
    QCOMPARE(app_->clicks, 1);

    // Typing reaches the field of the shrunk application.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(QPointF(150, 215)));
    // The keys go to whichever widget the click gave the focus, not to the field by name. Typing
    // would therefore miss the field if the click had not reached it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(app_->field->text(), QStringLiteral("abc"));

    // Strokes are hidden, not lost, while navigating.
    clickControl(QStringLiteral("draw_button"));
    QVERIFY(fw()->mode() == FeedbackMode::draw);
    QVERIFY(fw()->paintOnChild()->painter()->isVisible());
    QCOMPARE(fw()->painterController()->strokeCount(), 1);
}

void TestFeedbackOverlay::wheelScrollsOnlyWhileNavigating() {
    open();
    QScrollBar* bar = app_->list->verticalScrollBar();
    const auto wheel = [this](QPointF appPoint) {
        const QPointF at = onScreen(appPoint);
        // An angle delta of -120 is one notch of a common wheel towards the user, which scrolls
        // down. The event is built by hand and sent directly to the viewport.
        QWheelEvent event(at, viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    };
    wheel(QPointF(750, 250));
    // In draw mode the drawing surface lies above the list, so the wheel does not get through to
    // it.
    QCOMPARE(bar->value(), 0);

    clickControl(QStringLiteral("navigate_button"));
    wheel(QPointF(750, 250));
    // Awaited because the list need not have moved by the time the event returns.
    QTRY_VERIFY(bar->value() > 0);
}

void TestFeedbackOverlay::controlsFollowTheMode() {
    open();
    ControlsColumn* column = fw()->controlsColumn();
    const QStringList drawOnly = {"navigate_button", "undo_button", "clear_button"};
    for (const QString& key : drawOnly) {
        QVERIFY2(column->control(key)->isEnabled(), qPrintable(key));
    }
    // The button of the current mode is the disabled one: it would change nothing. Closing is
    // possible in both modes.
    QVERIFY(!column->control("draw_button")->isEnabled());
    QVERIFY(column->control("close_controls_column")->isEnabled());
    const QList<QColor> palette = overlay_->currentTheme().paletteColors();
    QCOMPARE(palette.size(), 4);
    for (const QColor& c : palette) {
        // Colour buttons have no name of their own. Their key is the colour written as #AARRGGBB,
        // which also means two equal colours in a palette could not be told apart.
        QAbstractButton* b = column->control(c.name(QColor::HexArgb));
        QVERIFY(b != nullptr);
        QVERIFY(b->isEnabled());
        // Drawing starts with the first colour of the palette, and only that button is marked
        // active.
        QCOMPARE(b->property("isActive").toBool(), c == palette.first());
    }

    clickControl(QStringLiteral("navigate_button"));
    // Fetched again after the mode change, so the test does not depend on the column surviving it.
    column = fw()->controlsColumn();
    for (const QString& key : drawOnly) {
        QTRY_VERIFY2(!column->control(key)->isEnabled(), qPrintable(key));
    }
    QVERIFY(column->control("draw_button")->isEnabled());
    QVERIFY(column->control("close_controls_column")->isEnabled());
    QVERIFY(!column->control(palette.first().name(QColor::HexArgb))->isEnabled());

    clickControl(QStringLiteral("close_controls_column"));
    // True as soon as the click returns: hide() takes effect at once and the animation only
    // follows.
    QVERIFY(!overlay_->controller()->isVisible());
}

void TestFeedbackOverlay::colourChangeKeepsEarlierStrokes() {
    open();
    drawStroke(QPointF(200, 300), QPointF(400, 300));
    // The third colour, so it differs from the red that drawing starts with.
    const QColor blue = overlay_->currentTheme().paletteColors().at(2);
    clickControl(blue.name(QColor::HexArgb));
    QCOMPARE(fw()->painterController()->drawColor(), blue);
    QVERIFY(
        fw()->controlsColumn()->control(blue.name(QColor::HexArgb))->property("isActive").toBool());
    drawStroke(QPointF(200, 500), QPointF(400, 500));
    const auto& strokes = fw()->painterController()->strokes();
    QCOMPARE(strokes.size(), 2);
    // A stroke keeps the paint it was drawn with. Choosing another colour affects only the strokes
    // that follow.
    QCOMPARE(strokes.at(0).paint.color, QColor::fromRgba(0xFFF44336));
    QCOMPARE(strokes.at(1).paint.color, blue);
    QCOMPARE(strokes.at(1).paint.strokeWidth, 5.0);

    // Undo takes one stroke, leaving the red one for clear to remove.
    clickControl(QStringLiteral("undo_button"));
    QCOMPARE(fw()->painterController()->strokeCount(), 1);
    clickControl(QStringLiteral("clear_button"));
    QCOMPARE(fw()->painterController()->strokeCount(), 0);
}

// A click on the colour or the box tool already in use changes nothing: a screen reader still
// finds it checked.
void TestFeedbackOverlay::clickingTheActiveToolKeepsItChosen() {
    open();
    const QString colourKey = fw()->painterController()->drawColor().name(QColor::HexArgb);
    clickControl(colourKey);
    // A checkable button would normally switch itself off on a second click. The choice has to
    // survive that, or the column would show no active tool while the pen still draws.
    QVERIFY(fw()->controlsColumn()->control(colourKey)->isChecked());

    clickControl(QStringLiteral("redact_button"));
    QVERIFY(fw()->controlsColumn()->control(QStringLiteral("redact_button"))->isChecked());
    // The colours and the box tool exclude each other, so choosing the box unchecks the colour.
    QVERIFY(!fw()->controlsColumn()->control(colourKey)->isChecked());
    clickControl(QStringLiteral("redact_button"));
    QVERIFY(fw()->painterController()->isRedacting());
    QVERIFY(fw()->controlsColumn()->control(QStringLiteral("redact_button"))->isChecked());
}

// The box tool follows the four colours, one control more in the column; it is named in the
// overlay's language and can be chosen only while drawing.
void TestFeedbackOverlay::redactButtonAfterTheColours() {
    open();
    ControlsColumn* column = fw()->controlsColumn();
    QAbstractButton* redact = column->control(QStringLiteral("redact_button"));
    QVERIFY(redact != nullptr);
    const QList<QColor> palette = overlay_->currentTheme().paletteColors();
    QAbstractButton* lastColour = column->control(palette.last().name(QColor::HexArgb));
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the row where the
    // next button starts. The two touch without a gap or a divider.
    QCOMPARE(redact->geometry().top(), lastColour->geometry().bottom() + 1);
    QCOMPARE(redact->height(), lastColour->height());
    // Nothing follows the redact button: the column ends right below it.
    QCOMPARE(column->height(), redact->geometry().bottom() + 1);
    // The tests run in an English locale.
    const QString name = QStringLiteral("Redact");
    QCOMPARE(redact->toolTip(), name);
    QCOMPARE(redact->accessibleName(), name);
    QVERIFY(redact->isEnabled());
    QVERIFY(!redact->property("isActive").toBool());

    clickControl(QStringLiteral("redact_button"));
    QVERIFY(fw()->painterController()->isRedacting());
    // The column is asked for again after each choice, so the marks are read from the one
    // currently shown.
    column = fw()->controlsColumn();
    QVERIFY(column->control(QStringLiteral("redact_button"))->property("isActive").toBool());
    for (const QColor& c : palette) {
        QVERIFY(!column->control(c.name(QColor::HexArgb))->property("isActive").toBool());
    }

    clickControl(QStringLiteral("navigate_button"));
    QVERIFY(!fw()->controlsColumn()->control(QStringLiteral("redact_button"))->isEnabled());
    // Back to drawing first, since the colours are disabled while navigating and the click below
    // would do nothing.
    clickControl(QStringLiteral("draw_button"));

    // A colour brings the pen back.
    clickControl(palette.at(1).name(QColor::HexArgb));
    QVERIFY(!fw()->painterController()->isRedacting());
    QVERIFY(!fw()->controlsColumn()
                 ->control(QStringLiteral("redact_button"))
                 ->property("isActive")
                 .toBool());
}

// A box drawn over the application's button: in the capture every pixel of it is opaque
// black, above the stroke that crosses it, also when the capture is made while navigating.
// Undo and back requests take the box like a stroke.
void TestFeedbackOverlay::redactionHidesWhatLiesBelow() {
    open();
    // Crosses the button from side to side and sticks out of the later box at both ends, so the
    // stroke can be checked both under the box and beside it.
    drawStroke(QPointF(40, 120), QPointF(500, 120));
    // The button with its label lies under the box to come.
    const QRect below(3 * 105, 3 * 105, 3 * 110, 3 * 30);
    const auto darkPixels = [](const QImage& image, const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // The threshold leaves the red stroke out: its grey value is about 125. What is
                // counted is the dark text of the label.
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return dark;
    };
    const QImage before = capture();
    QVERIFY(!before.isNull());
    QVERIFY(darkPixels(before, below) > 0);
    // Dark pixels exist, but they fill less than half of the area. A box that failed to appear
    // would therefore be noticed afterwards.
    QVERIFY(darkPixels(before, below) < below.width() * below.height() / 2);

    clickControl(QStringLiteral("redact_button"));
    drawBox(QPointF(90, 90), QPointF(240, 150));
    QCOMPARE(fw()->painterController()->strokeCount(), 2);
    const Stroke& box = fw()->painterController()->strokes().last();
    QVERIFY(box.redaction);
    // The rectangle that is actually painted, in whole pixels of the application. The capture is
    // checked against this one and not against the points of the drag, which went through the
    // view's rounding.
    const QRect painted = PainterController::redactionRect(box);
    QVERIFY2(qAbs(painted.left() - 90) <= 2 && qAbs(painted.top() - 90) <= 2 &&
                 qAbs(painted.right() + 1 - 240) <= 2 && qAbs(painted.bottom() + 1 - 150) <= 2,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(painted.x())
                            .arg(painted.y())
                            .arg(painted.width())
                            .arg(painted.height())));
    // Whole pixels times the ratio give whole image pixels, so the box has no half-covered border.
    // A box at (90, 90) of 150 x 60 would cover 450 x 180 image pixels from (270, 270).
    const QRect inImage(painted.topLeft() * 3, painted.size() * 3);

    const auto allBlack = [](const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Compared with the exact value, alpha included: a single pixel that lets a trace
                // of the application through fails the test.
                if (image.pixel(x, y) != 0xFF000000u) {
                    qWarning("pixel %d,%d is %08x", x, y, image.pixel(x, y));
                    return false;
                }
            }
        }
        return true;
    };
    QImage image = capture();
    QVERIFY(!image.isNull());
    QVERIFY(allBlack(image, inImage));
    // Around the box the application and the stroke are still there.
    QVERIFY(isRed(pixelAt(image, QPointF(60, 120), 3.0)));
    // 4 px outside the corner lies clear of the box and of the stroke, so it has to be plain
    // background.
    QCOMPARE(pixelAt(image, QPointF(painted.right() + 4, painted.top() - 4), 3.0),
             QColor(Qt::white));

    // While navigating the strokes are hidden, the boxes are not.
    clickControl(QStringLiteral("navigate_button"));
    // The drawing surface is hidden here, so the black in the next capture has to come from the
    // separate redaction layer.
    QVERIFY(!fw()->paintOnChild()->painter()->isVisible());
    image = capture();
    QVERIFY(!image.isNull());
    QVERIFY(allBlack(image, inImage));
    QVERIFY(!isRed(pixelAt(image, QPointF(60, 120), 3.0)));
    clickControl(QStringLiteral("draw_button"));

    // The box is the last stroke: a back request takes it, and the button shows again.
    QVERIFY(BackButtonInterceptor::didPopRoute());
    QCOMPARE(fw()->painterController()->strokeCount(), 1);
    // The entry that is left is the pen stroke, so the box was taken as the most recent one.
    QVERIFY(!fw()->painterController()->strokes().first().redaction);
    image = capture();
    QVERIFY(!image.isNull());
    // The same number of dark pixels as at the start: the label is back and nothing of the box
    // remains.
    QCOMPARE(darkPixels(image, below), darkPixels(before, below));

    // Closed, the application shows as it is.
    close();
    // Box and stroke share one list, but the layer that shows the boxes has a visibility of its
    // own and has to be hidden on closing too.
    QVERIFY(!fw()->paintOnChild()->redactionLayer()->isVisible());
}

// Escape undoes one stroke per request, then closes; in navigate mode it is not handled.
void TestFeedbackOverlay::backRequests() {
    open();
    drawStroke(QPointF(200, 300), QPointF(400, 300));
    drawStroke(QPointF(200, 500), QPointF(400, 500));
    QCOMPARE(fw()->painterController()->strokeCount(), 2);

    QTest::keyClick(window_, Qt::Key_Escape);
    QCOMPARE(fw()->painterController()->strokeCount(), 1);
    // The mouse's back button is a back request like Escape. It is pressed near the corner of the
    // view, away from the application and the controls.
    QTest::mouseClick(viewport(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(fw()->painterController()->strokeCount(), 0);
    // The request that takes the last stroke does not close the overlay as well; that needs one
    // more.
    QVERIFY(overlay_->controller()->isVisible());
    QTest::keyClick(window_, Qt::Key_Escape);
    QVERIFY(!overlay_->controller()->isVisible());
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::dismissed);

    open();
    clickControl(QStringLiteral("navigate_button"));
    // False means not handled, so the request is left for the application being navigated, and the
    // overlay stays open.
    QVERIFY(!BackButtonInterceptor::didPopRoute());
    QVERIFY(overlay_->controller()->isVisible());
}

void TestFeedbackOverlay::backRequestCollapsesTheSheetFirst() {
    open();
    drawStroke(QPointF(200, 300), QPointF(400, 300));
    overlay_->controller()->sheetController()->jumpTo(1.0);
    // The sheet has two measures: the controller's size is its share of the height, from 0.25 to 1
    // here, and the progress maps that range to 0 to 1.
    QCOMPARE(fw()->sheetProgress()->value(), 1.0);

    QVERIFY(BackButtonInterceptor::didPopRoute());
    QCOMPARE(fw()->sheetProgress()->value(), 0.0);
    QCOMPARE(overlay_->controller()->sheetController()->size(), 0.25);
    // One request does one thing: the sheet collapsed, so the stroke has to be still there.
    QCOMPARE(fw()->painterController()->strokeCount(), 1);

    // The next one reaches the overlay's handler.
    QVERIFY(BackButtonInterceptor::didPopRoute());
    QCOMPARE(fw()->painterController()->strokeCount(), 0);
}

void TestFeedbackOverlay::escapeWhileTypingKeepsTheText() {
    open();
    // Only a widget in the active window can have the focus that the checks below ask for.
    QVERIFY(QTest::qWaitForWindowActive(window_));
    QPlainTextEdit* field = fw()->bottomSheet()->findChild<QPlainTextEdit*>();
    QVERIFY(field != nullptr);
    overlay_->controller()->sheetController()->jumpTo(1.0);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("keep me"));

    // No strokes: a back request would close the overlay. The sheet collapses first, then
    // the field gives up the focus, and only then does the overlay close.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(fw()->sheetProgress()->value(), 0.0);
    // The first Escape was used up by the sheet, so typing could go on in the collapsed field.
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->hasFocus());
    QVERIFY(overlay_->controller()->isVisible());
    QCOMPARE(field->toPlainText(), QStringLiteral("keep me"));
    // Sent to the window this time, because the field has just given up the focus.
    QTest::keyClick(window_, Qt::Key_Escape);
    QVERIFY(!overlay_->controller()->isVisible());
}

void TestFeedbackOverlay::draggingTheSheet() {
    open();
    FeedbackBottomSheet* sheet = fw()->bottomSheet();
    QWidget* panel = sheet->panel();
    QCOMPARE(sheet->cornerRadius(), 20.0);

    // Half way: corners 10, screenshot at 85 %.
    const QPoint grip(500, 5);
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    // The panel's top can travel 600 px, from 600 when collapsed to 0 when expanded. Moving up by
    // 300 is therefore a progress of 0.5, and the values below follow from it: radius 20 x 0.5 and
    // scale 1 - 0.3 x 0.5.
    QTest::mouseMove(panel, grip - QPoint(0, 300));
    QCOMPARE(fw()->sheetProgress()->value(), 0.5);
    QCOMPARE(sheet->cornerRadius(), 10.0);
    QCOMPARE(fw()->host()->screenshotFade()->currentScale(), 0.85);
    QCOMPARE(panel->geometry(), QRect(0, 300, 1000, 500));

    // Released past the middle it settles fully expanded.
    QTest::mouseMove(panel, grip - QPoint(0, 100));
    // The points are relative to the panel, which has already moved up to 300. The last move
    // brought its top to about 200, a progress of 400 / 600 = 0.67, so it settles upwards.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip - QPoint(0, 100));
    QTRY_COMPARE(fw()->sheetProgress()->value(), 1.0);
    QCOMPARE(sheet->cornerRadius(), 0.0);
    QVERIFY(qFuzzyCompare(fw()->host()->screenshotFade()->currentScale(), 0.7));
    QVERIFY(qFuzzyCompare(fw()->host()->screenshotFade()->opacity(), 0.01));
    // The column fades out completely, while the screenshot keeps an opacity of 0.01.
    QCOMPARE(fw()->host()->columnFade()->opacity(), 0.0);

    // Dragged down a little and released it settles back at the top; far down, collapsed.
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(panel, grip + QPoint(0, 100));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(0, 100));
    // 100 of 600 px down leaves a progress of 0.83, which is past the middle and settles back at
    // 1. The drag of 500 below leaves 0.17 and settles at 0.
    QTRY_COMPARE(fw()->sheetProgress()->value(), 1.0);
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(panel, grip + QPoint(0, 500));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(0, 500));
    QTRY_COMPARE(fw()->sheetProgress()->value(), 0.0);
    QCOMPARE(panel->geometry(), QRect(0, 600, 1000, 200));
}

// Capture, then the callback (overlay still open, strokes still there), then close and
// clear.
void TestFeedbackOverlay::submitSequence() {
    QStringList steps;
    UserFeedback received;
    // The lambda refers to local variables, so the test must not end before the submission has
    // finished, which the wait on the future ensures. It records what the overlay looks like at
    // the moment of the call.
    overlay_->controller()->show([&](const UserFeedback& feedback) {
        steps << QStringLiteral("callback");
        received = feedback;
        if (overlay_->controller()->isVisible()) {
            steps << QStringLiteral("still open");
        }
        if (fw()->painterController()->strokeCount() == 1) {
            steps << QStringLiteral("strokes kept");
        }
    });
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::completed);
    drawStroke(QPointF(200, 300), QPointF(400, 300));

    StringFeedback* content = fw()->bottomSheet()->content();
    QTest::mouseClick(content->field(), Qt::LeftButton);
    QVERIFY(content->field()->hasFocus());
    // Outer spaces and the line break are there to show that the text reaches the callback
    // unchanged.
    const QString text = QStringLiteral("  The list does not scroll.\nTwice!  ");
    content->field()->setPlainText(text);
    QFuture<void> done = fw()->onSubmit(content->field()->toPlainText(), {{"extra", 1}});
    // The keyboard is dropped at once; nothing else happens before the delay.
    QVERIFY(!content->field()->hasFocus());
    QVERIFY(steps.isEmpty());

    QTRY_VERIFY(done.isFinished());
    // Already finished at this point: the call is made because it rethrows an exception stored in
    // the future, which isFinished() does not reveal.
    done.waitForFinished();
    QCOMPARE(steps, (QStringList{"callback", "still open", "strokes kept"}));
    QCOMPARE(received.text, text);
    const QImage image = QImage::fromData(received.screenshot, "PNG");
    QCOMPARE(image.size(), QSize(3000, 2400));
    // The stroke is part of the submitted picture, so the capture came before the strokes were
    // cleared.
    QVERIFY(isRed(pixelAt(image, QPointF(300, 300), 3.0)));
    QVERIFY(!overlay_->controller()->isVisible());
    QCOMPARE(fw()->painterController()->strokeCount(), 0);
}

// The overlay closes only when the callback's future finishes.
void TestFeedbackOverlay::submitWaitsForTheCallback() {
    // Shared between the test and the callback: the callback starts the promise and returns its
    // future, and the test decides when it finishes.
    auto pending = std::make_shared<QPromise<void>>();
    bool called = false;
    // Returns a future, unlike the callbacks in the other tests that return nothing. show()
    // accepts both forms, and only this one can delay the closing.
    overlay_->controller()->show([&called, pending](const UserFeedback&) -> QFuture<void> {
        called = true;
        pending->start();
        return pending->future();
    });
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::completed);
    drawStroke(QPointF(200, 300), QPointF(400, 300));
    QFuture<void> done = fw()->onSubmit(QStringLiteral("later"));
    QTRY_VERIFY(called);
    // Nothing queued moves the sequence on before the callback's work is done.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The callback has returned, but its future is still open, so the submission may not count as
    // finished yet.
    QVERIFY(!done.isFinished());
    QVERIFY(overlay_->controller()->isVisible());
    QCOMPARE(fw()->painterController()->strokeCount(), 1);

    // The only event that lets the sequence go on to closing and clearing.
    pending->finish();
    QTRY_VERIFY(done.isFinished());
    QVERIFY(!overlay_->controller()->isVisible());
    QCOMPARE(fw()->painterController()->strokeCount(), 0);
}

void TestFeedbackOverlay::submitWithFailingCallback() {
    overlay_->controller()->show(
        [](const UserFeedback&) { throw std::runtime_error("relay unreachable"); });
    QTRY_COMPARE(fw()->animation()->status(), FeedbackAnimation::Status::completed);
    drawStroke(QPointF(200, 300), QPointF(400, 300));

    // Pressed through the sheet's button: the button itself ignores the outcome.
    QTest::mouseClick(fw()->bottomSheet()->content()->submitButton(), Qt::LeftButton);
    // The button gives no access to the outcome, so a second submission is made directly to get a
    // future that can be examined.
    QFuture<void> done = fw()->onSubmit(QStringLiteral("x"));
    QTRY_VERIFY(done.isFinished());
    // The callback's own exception arrives with its original type, not wrapped in one of the
    // overlay's.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, done.waitForFinished());
    // After a failure the overlay stays open and the stroke is kept, so the user can try again
    // without losing anything.
    QVERIFY(overlay_->controller()->isVisible());
    QCOMPARE(fw()->painterController()->strokeCount(), 1);
}

void TestFeedbackOverlay::submitWithoutCallbackFails() {
    // show() was never called, so there is no callback to hand the feedback to. The error comes
    // through the future and is not thrown by onSubmit() itself.
    QFuture<void> done = fw()->onSubmit(QStringLiteral("x"));
    QTRY_VERIFY(done.isFinished());
    QVERIFY_THROWS_EXCEPTION(FeedbackException, done.waitForFinished());
}

void TestFeedbackOverlay::captureWithoutAreaReportsOnce() {
    QList<pkg_core_ui::ZMErrorDetails> reports;
    // The handler writes to a local list. cleanup() replaces it before another test can run into
    // it.
    pkg_core_ui::ZMErrorHook::setHandler(
        [&](const pkg_core_ui::ZMErrorDetails& d) { reports << d; });
    // A controller on its own, not connected to any widget, so there is nothing it could take a
    // picture of.
    ScreenshotController controller;
    QFuture<QByteArray> shot = controller.capture(3.0);
    // Nothing happens in the calling turn.
    QVERIFY(reports.isEmpty());
    QTRY_VERIFY(shot.isFinished());
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().exception,
             QStringLiteral("Exception: _containerKey.currentContext is null. Thus we can't "
                            "create a screenshot"));
    QVERIFY(!reports.first().stackTrace.has_value());
    // Caught by hand and not with a macro, because the message is checked as well as the type. The
    // caller gets this general message, while the detailed cause goes only to the error hook.
    try {
        shot.result();
        QFAIL("the capture should fail");
    } catch (const FeedbackException& e) {
        QCOMPARE(e.message(), QStringLiteral("Could not take screenshot"));
        QCOMPARE(e.toString(), QStringLiteral("Exception: Could not take screenshot"));
    }
    // Reading the failed result does not report the error a second time.
    QCOMPARE(reports.size(), 1);
}

void TestFeedbackOverlay::captureSize_data() {
    QTest::addColumn<QSizeF>("logical");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("1000 x 800") << QSizeF(1000, 800) << 3.0 << QSize(3000, 2400);
    // 100.5 x 3 = 301.5 becomes 302, so the half pixel at the edge is still part of the picture.
    QTest::newRow("rounded up") << QSizeF(100.5, 10) << 3.0 << QSize(302, 30);
    QTest::newRow("ratio 1") << QSizeF(640, 480) << 1.0 << QSize(640, 480);
}

void TestFeedbackOverlay::captureSize() {
    QFETCH(QSizeF, logical);
    QFETCH(double, ratio);
    QFETCH(QSize, pixels);
    QCOMPARE(ScreenshotController::imageSize(logical, ratio), pixels);
}

void TestFeedbackOverlay::resizeWhileOpenLaysOutAgain() {
    open();
    // Resizing the window does not reach the overlay, which is in no layout, so both are given the
    // new size.
    window_->resize(800, 600);
    overlay_->setGeometry(0, 0, 800, 600);
    // A = 450; box 744 x 450; fitted 600 x 450; g = 144.
    QTRY_COMPARE(fw()->currentLayout().screenshot, QRectF(72, 0, 600, 450));
    // The application gets the new full size even while it is shown shrunk, so its own layout
    // follows the window.
    QCOMPARE(app_->size(), QSize(800, 600));
    QCOMPARE(fw()->bottomSheet()->panel()->geometry(), QRect(0, 450, 800, 150));
    close();
    // Closing gives the application the current size, not the one it had when the overlay was
    // opened.
    QCOMPARE(app_->geometry(), QRect(0, 0, 800, 600));
}

void TestFeedbackOverlay::themeFollowsTheMode_data() {
    QTest::addColumn<pkg_dark_mode::ZMThemeMode>("mode");
    QTest::addColumn<bool>("withDarkTheme");
    QTest::addColumn<QColor>("background");
    using M = pkg_dark_mode::ZMThemeMode;
    QTest::newRow("light") << M::light << true << QColor::fromRgba(0xFF9E9E9E);
    QTest::newRow("dark") << M::dark << true << QColor::fromRgba(0xFF616161);
    // Without a dark theme the light one serves.
    QTest::newRow("dark without dark theme") << M::dark << false << QColor::fromRgba(0xFF9E9E9E);
}

void TestFeedbackOverlay::themeFollowsTheMode() {
    QFETCH(pkg_dark_mode::ZMThemeMode, mode);
    QFETCH(bool, withDarkTheme);
    QFETCH(QColor, background);
    // The row without a dark theme leaves it unset on purpose: asking for dark then has to fall
    // back to the light theme.
    if (withDarkTheme) {
        overlay_->setDarkTheme(FeedbackThemeData::dark());
    }
    overlay_->setThemeMode(mode);
    open();
    QCOMPARE(overlay_->currentTheme().background(), background);
    // The theme has to arrive at the view that fills the space around the screenshot, and not only
    // in the overlay's own record.
    QCOMPARE(fw()->host()->view()->backgroundBrush().color(), background);
    // The sheet follows a change while open.
    overlay_->setThemeMode(pkg_dark_mode::ZMThemeMode::light);
    // Checked without waiting or reopening, so the change has to be applied within setThemeMode().
    // In the two rows that start dark this is a visible change only for the one that has a dark
    // theme.
    QCOMPARE(fw()->host()->view()->backgroundBrush().color(), QColor::fromRgba(0xFF9E9E9E));
}

SKARVEL_TEST_MAIN(TestFeedbackOverlay)
#include "test_feedback_overlay.moc"
