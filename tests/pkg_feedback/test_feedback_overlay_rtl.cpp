/*
 * Opens the feedback overlay in a process whose locale is Hebrew and checks that its texts and
 * layout direction follow that locale while the wrapped application widget stays left to right.
 * The locale goes into the environment first, then the application object is built, then the test
 * runs. The test shows the overlay, waits for its animation, compares the sheet and the controls
 * column, scans the prompt's pixels, and hides the overlay again.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/widgets/controls_column.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/string_feedback.h"
#include "test_home.h"

using namespace pkg_feedback;

// The operating system speaks Hebrew (set before the application starts); the program itself
// stays left to right.
class TestFeedbackOverlayRtl : public QObject {
    Q_OBJECT

private slots:
    void overlaySpeaksTheSystemLanguage();
};

void TestFeedbackOverlayRtl::overlaySpeaksTheSystemLanguage() {
    QWidget window;
    window.resize(1000, 800);
    auto* app = new QWidget;
    auto* overlay = new FeedbackOverlay(app, &window);
    overlay->setGeometry(0, 0, 1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(app->layoutDirection(), Qt::LeftToRight);

    overlay->controller()->show([](const UserFeedback&) {});
    FeedbackWidget* fw = overlay->feedbackWidget();
    QTRY_VERIFY(fw->animation()->status() == FeedbackAnimation::Status::completed);

    StringFeedback* content = fw->bottomSheet()->content();
    QCOMPARE(content->prompt()->text(), QStringLiteral("מה הבעיה?"));
    QCOMPARE(content->submitButton()->text(), QStringLiteral("שליחה"));
    QCOMPARE(fw->controlsColumn()->control("navigate_button")->text(), QStringLiteral("ניווט"));
    QCOMPARE(fw->controlsColumn()->control("draw_button")->text(), QStringLiteral("ציור"));
    QCOMPARE(fw->bottomSheet()->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(content->prompt()->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(fw->controlsColumn()->layoutDirection(), Qt::RightToLeft);

    // The prompt's text is drawn from the right edge.
    const QImage image = content->prompt()->grab().toImage();
    // The corner pixel stands for the background, so the scan counts as text whatever differs from
    // it.
    const QColor blank = image.pixelColor(0, 0);
    // The bounds start inverted: if no pixel differs, right stays at -1 and the first check below
    // reports an empty prompt.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != blank) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    QVERIFY2(right >= 0, "the prompt shows no text");
    // The image is in device pixels, so the margin of 4 is scaled: at a ratio of 2, up to 7 blank
    // columns may follow the text.
    QVERIFY2(image.width() - 1 - right < 4 * image.devicePixelRatio(),
             qPrintable(QString::number(right)));
    QVERIFY2(left > image.width() / 2, qPrintable(QString::number(left)));
    QCOMPARE(app->layoutDirection(), Qt::LeftToRight);

    overlay->controller()->hide();
    QTRY_VERIFY(fw->animation()->status() == FeedbackAnimation::Status::dismissed);
    QCOMPARE(app->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(app->geometry(), QRect(0, 0, 1000, 800));
}

int main(int argc, char** argv) {
    skarvel_test::TestHome home(argv[0]);
    if (!home.isReady()) {
        return 1;
    }
    // This must come before QApplication, since Qt takes the system locale from the environment.
    // LC_ALL overrides LANG and the other LC_ variables of the machine.
    qputenv("LC_ALL", "he_IL.UTF-8");
    QApplication app(argc, argv);
    if (!home.verify()) {
        return 1;
    }
    TestFeedbackOverlayRtl test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_feedback_overlay_rtl.moc"
