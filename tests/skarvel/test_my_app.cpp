/*
 * Runs the real window of the program and checks its theme, its stored position and size, and the
 * feedback overlay over it. start() builds the widget tree and then shows it with the geometry
 * read from the preferences, so a test stores its values first and calls start() after. The tests
 * then find the widgets by type below window_ and wait for animations and delayed writes. Settings
 * are cleared before each test and the window is destroyed after it.
 */
#include <QAbstractButton>
#include <QSettings>
#include <QtTest>

#include "application/application_impl.h"
#include "application/my_app.h"
#include "application/startup.h"
#include "application/window_geometry.h"
#include "pages/my_page.h"
#include "pkg_application_scaffold/widgets/zm_app_bar.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_dark_mode/widgets/zm_dark_mode_toggle_button.h"
#include "pkg_feedback/common/global_feedback_localizations_delegate.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/services/screenshot_controller.h"
#include "pkg_feedback/utils/controls_column_rules.h"
#include "pkg_feedback/widgets/controls_column.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/scaled_application_host.h"
#include "pkg_feedback/widgets/screenshot.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "skarvel_test_main.h"
#include "widgets/refresh_area.h"

using pkg_application_scaffold::ZMAppBar;
using pkg_core_ui::ZMPreferences;

namespace {
// The primary colours expected in light and in dark mode, written as alpha, red, green, blue.
const QColor kZelmorBlue(0xFF005CB2);
const QColor kDarkPrimary(0xFF4A4A4A);

// The program's cookies, with every write recorded.
class RecordingApplication : public skarvel::ApplicationImpl {
public:
    void setCookie(const QString& key, const QString& value) override {
        writes.append(key + QLatin1Char('=') + value);
        // The value is still passed on, so the preferences change as they do in the program.
        ApplicationImpl::setCookie(key, value);
    }
    QStringList writes;
};
}  // namespace

class TestMyApp : public QObject {
    Q_OBJECT

    skarvel::ApplicationImpl application_;
    // Owns the whole tree. It is declared after application_, from which the tree is built, and so
    // is destroyed before it.
    std::unique_ptr<QWidget> window_;

    // This and appBar() search below window_, so they can be called only while a window exists.
    skarvel::MyApp* app() const { return window_->findChild<skarvel::MyApp*>(); }
    ZMAppBar* appBar() const { return window_->findChild<ZMAppBar*>(); }

    void start() {
        window_.reset(skarvel::buildApplicationTree(application_));
        // The geometry is read here, so preferences set later do not affect this window.
        skarvel::showRestored(window_.get(), skarvel::RestoredGeometry::read(application_));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

private slots:
    void initTestCase() {
        skarvel::setApplicationIdentity();
        // Comes after setApplicationIdentity() so that the test's organisation is the one in
        // force, and init() clears the test's settings instead of the program's.
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        pkg_widgets::installThemeBridge();
    }

    void init() { QSettings().clear(); }
    // QtTest calls this after a failed test as well, so no window is left over for the next one.
    void cleanup() { window_.reset(); }

    void firstRunIsLightWithTitleAndToggle() {
        start();
        QCOMPARE(window_->windowTitle(), QStringLiteral("Skarvel"));
        QVERIFY(app());
        QCOMPARE(appBar()->title(), QStringLiteral("Skarvel"));
        QCOMPARE(appBar()->backgroundColor(), kZelmorBlue);
        QCOMPARE(appBar()->foregroundColor(), QColor(Qt::white));
        QCOMPARE(app()->shownTheme().colorScheme.primary, kZelmorBlue);
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(appBar()->findChild<pkg_dark_mode::ZMDarkModeToggleButton*>());
    }

    void storedDarkStartsDarkWithoutAnimation() {
        ZMPreferences::set(QStringLiteral("theme.mode"), QStringLiteral("dark"));
        start();
        // Checked without waiting: the stored mode must hold from the start, not be reached by a
        // change from light.
        QVERIFY(!app()->isAnimatingTheme());
        QCOMPARE(app()->shownTheme().colorScheme.primary, kDarkPrimary);
        QCOMPARE(appBar()->backgroundColor(), kDarkPrimary);
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::black));
        // The catalogue inside the overlay and the scroll area is dark as well.
        auto* page = window_->findChild<skarvel::MyPage*>();
        QWidget* list = page->refreshArea()->widget();
        QCOMPARE(list->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(list->palette().color(QPalette::WindowText),
                 window_->palette().color(QPalette::WindowText));
    }

    void toggleSwitchesThemeAnimatedAndRemembersIt() {
        start();
        auto* toggle = appBar()->findChild<pkg_dark_mode::ZMDarkModeToggleButton*>();
        QTest::mouseClick(toggle, Qt::LeftButton);
        // First wait for the animation to begin. The next line alone would pass at once, before
        // the change had started.
        QTRY_VERIFY(app()->isAnimatingTheme());
        QTRY_VERIFY(!app()->isAnimatingTheme());
        QCOMPARE(app()->shownTheme().colorScheme.primary, kDarkPrimary);
        QCOMPARE(appBar()->backgroundColor(), kDarkPrimary);
        QCOMPARE(ZMPreferences::getString(QStringLiteral("theme.mode")).value(),
                 QStringLiteral("dark"));

        // A restart shows the remembered mode.
        window_.reset();
        // The new window gets its mode from the store, the only place where the toggle's choice
        // can have survived.
        start();
        QCOMPARE(app()->shownTheme().colorScheme.primary, kDarkPrimary);
    }

    // The screenshot of the real page, light and dark: the footer row, which only the
    // window's background paints, is that background and not transparent.
    void screenshotIsOpaque_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void screenshotIsOpaque() {
        QFETCH(QString, mode);
        ZMPreferences::set(QStringLiteral("theme.mode"), mode);
        start();
        // Opaque black or white, so a footer left transparent cannot pass for it in the comparison
        // at the end.
        const QColor background = window_->palette().color(QPalette::Window);
        QCOMPARE(background, mode == QLatin1String("dark") ? QColor(Qt::black) : QColor(Qt::white));
        auto* overlay = window_->findChild<pkg_feedback::FeedbackOverlay*>();
        QVERIFY(overlay != nullptr);
        overlay->controller()->show([](const pkg_feedback::UserFeedback&) {});
        // The overlay must have come to rest, or the capture would show a stage of the animation.
        QTRY_COMPARE(overlay->feedbackWidget()->animation()->status(),
                     pkg_feedback::FeedbackAnimation::Status::completed);

        // With a ratio of 1.0 one image pixel is one widget unit, so the size check and the
        // footer's position below need no conversion.
        QFuture<QByteArray> png = overlay->feedbackWidget()->screenshotController()->capture(1.0);
        QTRY_VERIFY(png.isFinished());
        // In this format a pixel is one 32-bit value, which is what allows a line to be read as
        // QRgb.
        const QImage image =
            QImage::fromData(png.result(), "PNG").convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        auto* area = overlay->findChild<pkg_feedback::Screenshot*>();
        QCOMPARE(image.size(), area->size());
        qsizetype seeThrough = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Counts the pixels that are not fully opaque; one is enough to fail.
                seeThrough += qAlpha(line[x]) != 255 ? 1 : 0;
            }
        }
        QCOMPARE(seeThrough, 0);
        QWidget* footer = window_->findChild<skarvel::MyPage*>()->footer();
        // The point is in the middle of the footer, two pixels below its upper edge. mapTo()
        // requires the screenshot area to be an ancestor of the footer.
        const QPoint inFooter = footer->mapTo(area, QPoint(footer->width() / 2, 2));
        QCOMPARE(image.pixelColor(inFooter), background);
    }

    // The start-up sequence of the program: the tree, then the restored window.
    void startUpStoresNoGeometry() {
        ZMPreferences::set(QStringLiteral("window.width"), QStringLiteral("640"));
        ZMPreferences::set(QStringLiteral("window.height"), QStringLiteral("480"));
        ZMPreferences::set(QStringLiteral("window.dx"), QStringLiteral("30"));
        ZMPreferences::set(QStringLiteral("window.dy"), QStringLiteral("40"));
        RecordingApplication application;
        // The steps of start() are repeated here because the tree has to be built on the recording
        // application.
        window_.reset(skarvel::buildApplicationTree(application));
        skarvel::showRestored(window_.get(), skarvel::RestoredGeometry::read(application));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // The listener must be at work first; otherwise an empty list of writes would prove
        // nothing.
        QTRY_VERIFY(app()->windowListener()->isTracking());
        QCoreApplication::processEvents();
        QCOMPARE(window_->size(), QSize(640, 480));
        // Restoring moves and resizes the window, but this must not be written back as if the user
        // had done it.
        QCOMPARE(application.writes, QStringList());

        // Many moves, as while dragging, within one interval of the clock: each stored, but
        // the store reaches the disk once, and once more when the interval is over.
        qint64 now = 1'000'000;
        // Time now stands still unless the test moves it, so the number of disk writes does not
        // depend on the speed of the machine.
        ZMPreferences::setClockForTesting([&now] { return now; });
        // Runs on an early return from a failed check too, and before now goes out of scope, to
        // which the clock refers.
        const auto restoreClock = qScopeGuard([] { ZMPreferences::setClockForTesting({}); });
        // After the flush the clock moves on by a full interval, so the first write that follows
        // may reach the disk at once.
        ZMPreferences::flush();
        now += ZMPreferences::kWriteIntervalMs;
        const int writesBefore = ZMPreferences::writes();
        for (int step = 1; step <= 100; ++step) {
            // The positions run from 31 to 130, so 130 is the last value to be stored.
            window_->move(30 + step, 40);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(ZMPreferences::getString(QStringLiteral("window.dx")).value(),
                     QStringLiteral("130"));
        // This counts the values handed to the preferences, while the next line counts how often
        // the store was written to disk.
        QVERIFY(application.writes.size() >= 2);
        // The first move was written straight away. The others wait, because the clock has not
        // moved since.
        QCOMPARE(ZMPreferences::writes() - writesBefore, 1);
        now += ZMPreferences::kWriteIntervalMs;
        // Once the interval has passed, the waiting moves go to disk together in a single further
        // write.
        QTRY_COMPARE(ZMPreferences::writes() - writesBefore, 2);
    }

    void storedGeometryRestoresAndChangesAreRemembered() {
        ZMPreferences::set(QStringLiteral("window.width"), QStringLiteral("640"));
        ZMPreferences::set(QStringLiteral("window.height"), QStringLiteral("480"));
        start();
        QCOMPARE(window_->size(), QSize(640, 480));
        // Without this wait the resize could come before the listener is tracking and never be
        // stored.
        QTRY_VERIFY(app()->windowListener()->isTracking());
        window_->resize(700, 500);
        QTRY_COMPARE(ZMPreferences::getString(QStringLiteral("window.width")).value(),
                     QStringLiteral("700"));
        // Compared without waiting, so the height must be stored no later than the width.
        QCOMPARE(ZMPreferences::getString(QStringLiteral("window.height")).value(),
                 QStringLiteral("500"));
    }

    // The program sets no least window size : the window's layout gives it. In
    // that smallest window the feedback overlay shows every control of its column above the
    // sheet, in each of its languages. tests/pkg_feedback/test_feedback_overlay_languages.cpp
    // checks the overlay at 273 x 168 in more detail: the window must not get smaller.
    void smallestWindowHoldsTheOverlay() {
        ZMPreferences::set(QStringLiteral("window.width"), QStringLiteral("1"));
        ZMPreferences::set(QStringLiteral("window.height"), QStringLiteral("1"));
        start();
        // A size of 1 x 1 cannot be granted, so the window opens at the minimum that its layout
        // allows.
        QTRY_COMPARE(window_->size(), window_->minimumSize());
        const QSize smallest = window_->size();
        QVERIFY2(
            smallest.width() >= 273 && smallest.height() >= 168,
            qPrintable(QStringLiteral("%1 x %2").arg(smallest.width()).arg(smallest.height())));

        auto* overlay = window_->findChild<pkg_feedback::FeedbackOverlay*>();
        pkg_feedback::FeedbackWidget* fw = overlay->feedbackWidget();
        const pkg_feedback::GlobalFeedbackLocalizationsDelegate delegate;
        for (const auto& [code, texts] : delegate.supportedLocales()) {
            // Set before show(), so that the overlay opens with the texts of this language.
            pkg_feedback::FeedbackLocalizations::setOverlayLocaleForTesting(QLocale(code));
            overlay->controller()->show([](const pkg_feedback::UserFeedback&) {});
            QTRY_COMPARE(fw->animation()->status(),
                         pkg_feedback::FeedbackAnimation::Status::completed);
            pkg_feedback::ControlsColumn* column = fw->controlsColumn();
            // Proves that the language really changed; otherwise each round would measure the same
            // labels.
            QCOMPARE(column->control(QStringLiteral("draw_button"))->text(), texts->draw());
            // The column has its full preferred height, so it was not squeezed to fit the small
            // window.
            QCOMPARE(column->height(), column->sizeHint().height());
            // The upper edge of the sheet in the coordinates of the feedback widget, the same ones
            // mapFromColumn() is compared in below.
            const int sheetTop = fw->bottomSheet()->panel()->mapTo(fw, QPoint(0, 0)).y();
            QList<QAbstractButton*> buttons;
            for (QAbstractButton* button : column->findChildren<QAbstractButton*>()) {
                // Hidden buttons take no room and are left out; ten must remain.
                if (!button->isHidden()) {
                    buttons << button;
                }
            }
            QCOMPARE(buttons.size(), 10);
            for (QAbstractButton* button : buttons) {
                const QRect r = button->geometry();
                QVERIFY2(column->rect().contains(r), qPrintable(code + button->objectName()));
                const QPointF bottom = fw->host()->mapFromColumn(QPointF(r.bottomRight()));
                // bottomRight() is the last pixel inside the button, so it has to lie strictly
                // above the sheet and left of the widget's right edge.
                QVERIFY2(bottom.y() < sheetTop && bottom.x() < fw->width(),
                         qPrintable(code + QLatin1Char(' ') + button->objectName()));
                for (QAbstractButton* other : buttons) {
                    // No two buttons may overlap; a button is not compared with itself.
                    QVERIFY(other == button || !other->geometry().intersects(r));
                }
                if (!button->text().isEmpty()) {
                    const int padding = button->property("labelPadding").toInt();
                    // The label runs along the height of the button, so its length is held against
                    // the height less the padding at both ends: a height of 60 with padding 5
                    // leaves 50.
                    QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) <=
                                 r.height() - 2 * padding,
                             qPrintable(code + QLatin1Char(' ') + button->text()));
                }
            }
            overlay->controller()->hide();
            // The overlay must be fully closed before the next language, or the wait for completed
            // could be met by the old state.
            QTRY_COMPARE(fw->animation()->status(),
                         pkg_feedback::FeedbackAnimation::Status::dismissed);
        }
        // The override is static and would otherwise carry over into later tests.
        pkg_feedback::FeedbackLocalizations::setOverlayLocaleForTesting(std::nullopt);
    }
};

SKARVEL_TEST_MAIN(TestMyApp)
#include "test_my_app.moc"
