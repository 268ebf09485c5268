/*
 * Checks the geometry of the feedback overlay as plain numbers, without showing a window. The
 * layout delegate gets a screen size, insets and an animation progress, asks two callbacks for the
 * sizes of column and sheet, and returns rectangles that are compared with worked examples. The
 * remaining tests cover the pieces that turn progress into looks: the collapsed sheet's share of
 * the height, the shrinking and clipping of the application, the fading while the sheet expands,
 * and the easing curve.
 */
#include <QtTest>

#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/observable_double.h"
#include "pkg_feedback/utils/feedback_layout_delegate.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/scale_and_clip.h"
#include "pkg_feedback/widgets/scale_and_fade.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

class TestFeedbackLayoutDelegate : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void closedFillsTheOverlay();
    void relayoutOnlyOnChange();
    void fitScaleDown_data();
    void fitScaleDown();
    void sheetMinExtent_data();
    void sheetMinExtent();
    void scaleAndClip_data();
    void scaleAndClip();
    void scaleAndFade_data();
    void scaleAndFade();
    void easeInSine_data();
    void easeInSine();
};

// Column 56 x 400 (padding included) unless it does not fit; the sheet takes all it may.
void TestFeedbackLayoutDelegate::layout_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("a");
    QTest::addColumn<QRectF>("screenshot");
    QTest::addColumn<QRectF>("column");
    QTest::addColumn<QRectF>("sheet");

    // In these rows A is three quarters of the height less the top padding, the box is the width
    // less the column's 56 at p = 1, and g is what the column and the fitted screenshot leave of
    // the width. Half of g goes left of the screenshot: 944 - 750 = 194, so x is 97 and the column
    // starts at 97 + 750 = 847. In the half-way row the offset is 0.5 x 69 / 2 = 17.25, and the
    // column is midway between 1000 and 34.5 + 875 = 909.5, at 954.75.
    const QSizeF s(1000, 800);
    // A = 600; box 944 x 600; fitted 750 x 600; g = 194.
    QTest::newRow("open") << s << 0.0 << 0.0 << 1.0 << 600.0 << QRectF(97, 0, 750, 600)
                          << QRectF(847, 100, 56, 400) << QRectF(0, 0, 1000, 800);
    // At p = 0 the column lies just beyond the right edge and the sheet below the bottom.
    QTest::newRow("start") << s << 0.0 << 0.0 << 0.0 << 600.0 << QRectF(0, 0, 1000, 800)
                           << QRectF(1000, 100, 56, 400) << QRectF(0, 800, 1000, 800);
    // Box 972 x 700; fitted 875 x 700; g = 69.
    QTest::newRow("half") << s << 0.0 << 0.0 << 0.5 << 600.0 << QRectF(17.25, 0, 875, 700)
                          << QRectF(954.75, 100, 56, 400) << QRectF(0, 400, 1000, 800);
    // A = 572; box 944 x 572; fitted 715 x 572; g = 229; below the top padding.
    QTest::newRow("top padding") << s << 28.0 << 0.0 << 1.0 << 572.0 << QRectF(114.5, 28, 715, 572)
                                 << QRectF(829.5, 114, 56, 400) << QRectF(0, 0, 1000, 800);
    // The sheet may use the height above the inset and rises by its height plus the inset.
    QTest::newRow("bottom inset") << s << 0.0 << 40.0 << 1.0 << 600.0 << QRectF(97, 0, 750, 600)
                                  << QRectF(847, 100, 56, 400) << QRectF(0, 0, 1000, 760);
    // A = 300; box 544 x 300; fitted 450 x 300; g = 94. A column taller than A is held to A.
    QTest::newRow("short window") << QSizeF(600, 400) << 0.0 << 0.0 << 1.0 << 300.0
                                  << QRectF(47, 0, 450, 300) << QRectF(497, 0, 56, 300)
                                  << QRectF(0, 0, 600, 400);
}

void TestFeedbackLayoutDelegate::layout() {
    QFETCH(QSizeF, size);
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(double, p);
    QFETCH(double, a);
    QFETCH(QRectF, screenshot);
    QFETCH(QRectF, column);
    QFETCH(QRectF, sheet);

    FeedbackLayoutDelegate delegate;
    delegate.displayFeedback = true;
    delegate.query = FeedbackMediaData{size, top, bottom};
    delegate.animationProgress = p;
    QCOMPARE(delegate.screenHeight(), size.height());
    // Does not depend on the progress: the half-way row expects 600 as well, although its
    // screenshot is 700 high at that moment.
    QCOMPARE(delegate.screenshotHeight(), a);

    QSizeF columnMax;
    QSizeF sheetMax;
    // The two callbacks play the part of the widgets: each is told the largest size it may take
    // and answers with the size it wants. Recording the argument lets the test check the offer as
    // well as the placement.
    const auto result = delegate.performLayout(
        size,
        [&](const QSizeF& max) {
            columnMax = max;
            // The bound matters in the short window, where A = 300 cuts the wanted 400 to 300.
            return QSizeF(56, 400).boundedTo(max);
        },
        [&](const QSizeF& max) {
            sheetMax = max;
            return max;
        });
    QCOMPARE(columnMax, QSizeF(size.width(), a));
    // Only the bottom inset is taken off. The top padding leaves the sheet's maximum unchanged.
    QCOMPARE(sheetMax, QSizeF(size.width(), size.height() - bottom));
    QCOMPARE(result.screenshot, screenshot);
    // The check returns from the test when the value is absent, so the dereference below is never
    // reached with an empty optional.
    QVERIFY(result.controlsColumn.has_value());
    QCOMPARE(*result.controlsColumn, column);
    QVERIFY(result.sheet.has_value());
    QCOMPARE(*result.sheet, sheet);
}

void TestFeedbackLayoutDelegate::closedFillsTheOverlay() {
    FeedbackLayoutDelegate delegate;
    delegate.displayFeedback = false;
    delegate.query = FeedbackMediaData{QSizeF(1000, 800), 28, 40};
    // A progress in mid-animation and insets other than zero show that none of them counts while
    // feedback is not displayed.
    delegate.animationProgress = 0.7;
    bool measured = false;
    const auto result = delegate.performLayout(
        QSizeF(1000, 800),
        [&](const QSizeF& m) {
            measured = true;
            return m;
        },
        [&](const QSizeF& m) {
            measured = true;
            return m;
        });
    QCOMPARE(result.screenshot, QRectF(0, 0, 1000, 800));
    QVERIFY(!result.controlsColumn.has_value());
    QVERIFY(!result.sheet.has_value());
    // Neither callback may run, since a closed overlay has no column or sheet to measure.
    QVERIFY(!measured);
}

void TestFeedbackLayoutDelegate::relayoutOnlyOnChange() {
    FeedbackLayoutDelegate a;
    a.query = FeedbackMediaData{QSizeF(1000, 800), 0, 0};
    a.animationProgress = 0.5;
    FeedbackLayoutDelegate b = a;
    QVERIFY(!b.shouldRelayout(a));
    b.animationProgress = 0.6;
    QVERIFY(b.shouldRelayout(a));
    // Starting again from a copy leaves the size as the only difference, so the next check cannot
    // pass because of the changed progress.
    b = a;
    b.query.size = QSizeF(1000, 801);
    QVERIFY(b.shouldRelayout(a));
}

void TestFeedbackLayoutDelegate::fitScaleDown_data() {
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QSizeF>("fitted");
    // The smaller ratio decides: 600 / 800 = 0.75 against 944 / 1000, giving 750 x 600. In the
    // next row 500 / 1000 = 0.5 wins and gives 500 x 400.
    QTest::newRow("height limits") << QSizeF(1000, 800) << QSizeF(944, 600) << QSizeF(750, 600);
    QTest::newRow("width limits") << QSizeF(1000, 800) << QSizeF(500, 600) << QSizeF(500, 400);
    // Both ratios are at least 2 here, but the scale stops at 1.
    QTest::newRow("never enlarged") << QSizeF(1000, 800) << QSizeF(2000, 2000) << QSizeF(1000, 800);
    QTest::newRow("empty box") << QSizeF(1000, 800) << QSizeF(0, 0) << QSizeF(0, 0);
}

void TestFeedbackLayoutDelegate::fitScaleDown() {
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, box);
    QFETCH(QSizeF, fitted);
    QCOMPARE(FeedbackLayoutDelegate::fitScaleDown(screen, box), fitted);
}

void TestFeedbackLayoutDelegate::sheetMinExtent_data() {
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("fraction");
    // The extent is a fraction of the height left between the insets, not of the screen, so it has
    // to grow as they do: 200 / 800 without insets, 200 / (800 - 28 - 40) with both.
    QTest::newRow("no insets") << 0.0 << 0.0 << 0.25;
    QTest::newRow("top padding 28") << 28.0 << 0.0 << 200.0 / 772.0;
    QTest::newRow("both") << 28.0 << 40.0 << 200.0 / 732.0;
}

// The collapsed sheet is a quarter of the screen (800 high: 200) whatever the insets.
void TestFeedbackLayoutDelegate::sheetMinExtent() {
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(double, fraction);
    const FeedbackMediaData media{QSizeF(1000, 800), top, bottom};
    const double extent = FeedbackBottomSheet::minExtent(media);
    QCOMPARE(extent, fraction);
    // Turns the fraction back into pixels, the quantity that must stay the same in each row.
    QCOMPARE(extent * (800 - top - bottom), 200.0);
}

void TestFeedbackLayoutDelegate::scaleAndClip_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("radius");
    // The factor runs from 1 to the given scale as progress goes from 0 to 1: half way to 0.5 it
    // is 1 - 0.5 x 0.5 = 0.75. The corner radius grows alongside up to 20.
    QTest::newRow("closed") << 0.0 << 0.734 << 1.0 << 0.0;
    QTest::newRow("half") << 0.5 << 0.5 << 0.75 << 10.0;
    QTest::newRow("open") << 1.0 << 0.734 << 0.734 << 20.0;
}

void TestFeedbackLayoutDelegate::scaleAndClip() {
    QFETCH(double, progress);
    QFETCH(double, scale);
    QFETCH(double, factor);
    QFETCH(double, radius);
    ScaleAndClip item;
    item.set(QSizeF(1000, 800), progress, scale);
    QCOMPARE(ScaleAndClip::scaleFactor(progress, scale), factor);
    QCOMPARE(ScaleAndClip::cornerRadius(progress), radius);
    // Shrunk about the centre: the centre stays, a corner moves in.
    QCOMPARE(item.transform().map(QPointF(500, 400)), QPointF(500, 400));
    // With a factor of 0.75 the top left corner lands at (125, 100).
    QCOMPARE(item.transform().map(QPointF(0, 0)), QPointF(500 - 500 * factor, 400 - 400 * factor));
    // The clip stays in the child's unscaled coordinates.
    QCOMPARE(item.shape().boundingRect(), QRectF(0, 0, 1000, 800));
}

void TestFeedbackLayoutDelegate::scaleAndFade_data() {
    QTest::addColumn<double>("minOpacity");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("opacity");
    // The scale falls by 0.3 over the whole range, so half way it is 0.85. The opacity falls from
    // 1 to the minimum given to the item, which is 0.01 in the screenshot rows and 0 in the column
    // rows.
    QTest::newRow("screenshot collapsed") << 0.01 << 0.0 << 1.0 << 1.0;
    QTest::newRow("screenshot expanded") << 0.01 << 1.0 << 0.7 << 0.01;
    QTest::newRow("column half") << 0.0 << 0.5 << 0.85 << 0.5;
    QTest::newRow("column expanded") << 0.0 << 1.0 << 0.7 << 0.0;
}

void TestFeedbackLayoutDelegate::scaleAndFade() {
    QFETCH(double, minOpacity);
    QFETCH(double, v);
    QFETCH(double, scale);
    QFETCH(double, opacity);
    // Declared before the item that is given its address, so it is destroyed after it.
    ObservableDouble progress(0.0);
    ScaleAndFade item(&progress, minOpacity);
    item.setBoxSize(QSizeF(200, 100));
    // Set after the item was built: the item has to follow the change by itself, since nothing
    // else tells it to update.
    progress.setValue(v);
    QVERIFY(qFuzzyCompare(item.currentScale(), scale));
    // qFuzzyCompare works relative to its operands and is of no use when one of them is 0. Adding
    // 1 to both makes the row with opacity 0 comparable.
    QVERIFY(qFuzzyCompare(1.0 + item.opacity(), 1.0 + opacity));
    // The centre of the 200 x 100 box is the fixed point of the scaling.
    QCOMPARE(item.transform().map(QPointF(100, 50)), QPointF(100, 50));
}

// The cubic Bezier (0.47, 0), (0.745, 0.715): y where x = t, solved independently. The
// true sine ease-in (1 - cos(t * pi / 2)) differs from it by 0.002 to 0.03 at these points.
void TestFeedbackLayoutDelegate::easeInSine_data() {
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("expected");
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("0.1") << 0.1 << 0.011012;
    QTest::newRow("0.25") << 0.25 << 0.070742;
    QTest::newRow("0.5") << 0.5 << 0.291220;
    QTest::newRow("0.75") << 0.75 << 0.642186;
    QTest::newRow("0.9") << 0.9 << 0.870781;
    QTest::newRow("1") << 1.0 << 1.0;
}

void TestFeedbackLayoutDelegate::easeInSine() {
    QFETCH(double, t);
    QFETCH(double, expected);
    const double value = FeedbackAnimation::easeInSine().valueForProgress(t);
    // The tolerance is a tenth of the smallest gap to the true sine curve, 0.002, so using that
    // curve instead would fail at the inner points. At 0 and 1 the two agree.
    QVERIFY2(qAbs(value - expected) < 2e-4,
             qPrintable(QStringLiteral("%1 at %2").arg(value, 0, 'f', 6).arg(t)));
}

SKARVEL_TEST_MAIN(TestFeedbackLayoutDelegate)
#include "test_feedback_layout_delegate.moc"
