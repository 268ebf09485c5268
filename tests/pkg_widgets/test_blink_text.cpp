#include "pkg_widgets/widgets/blink_text.h"

#include <QLabel>
#include <QTest>

using namespace pkg_widgets;

namespace {

const QColor kBegin = QColor::fromRgba(0xFF9E9E9E);
const QColor kEnd = QColor::fromRgba(0xFFED2E1C);

pkg_themes::ZMTextStyle caption() {
    pkg_themes::ZMTextStyle style;
    style.color = kBegin;
    style.fontSize = 12;
    return style;
}

}  // namespace

// The animation is driven by hand with setCurrentTime: its state, direction and value show
// where the blinking is, without waiting for the clock.
class TestBlinkText : public QObject {
    Q_OBJECT

private slots:
    void startsForwardsAtTheBeginColour();
    void swingsBetweenTheColours();
    void repeatCountStopsTheBlinking_data();
    void repeatCountStopsTheBlinking();
};

void TestBlinkText::startsForwardsAtTheBeginColour() {
    BlinkText text(QStringLiteral("Download 1.2.3"), caption(), kBegin, kEnd);
    const QVariantAnimation& animation = text.animation();
    QCOMPARE(animation.state(), QAbstractAnimation::Running);
    QCOMPARE(animation.direction(), QAbstractAnimation::Forward);
    QCOMPARE(animation.duration(), 500);
    QCOMPARE(animation.easingCurve().type(), QEasingCurve::Linear);
    QCOMPARE(text.counter(), 0);
    QCOMPARE(text.currentColor(), kBegin);
    QCOMPARE(text.label()->text(), QStringLiteral("Download 1.2.3"));
    QCOMPARE(text.label()->font().pixelSize(), 12);
}

void TestBlinkText::swingsBetweenTheColours() {
    BlinkText text(QStringLiteral("Download"), caption(), kBegin, kEnd);
    QVariantAnimation& animation = text.animation();

    animation.setCurrentTime(250);
    const QColor half = text.currentColor();
    QCOMPARE(half.red(), (kBegin.red() + kEnd.red()) / 2);
    QCOMPARE(text.label()->palette().color(QPalette::WindowText), half);

    for (int swing = 1; swing <= 4; ++swing) {
        // 500 ms after the start of a swing: the end colour, then back.
        animation.setCurrentTime(500);
        QCOMPARE(text.currentColor(), kEnd);
        QCOMPARE(text.label()->palette().color(QPalette::WindowText), kEnd);
        QCOMPARE(text.counter(), swing);
        QCOMPARE(animation.state(), QAbstractAnimation::Running);
        QCOMPARE(animation.direction(), QAbstractAnimation::Backward);

        // 1000 ms: the begin colour again, and forwards once more.
        animation.setCurrentTime(0);
        QCOMPARE(text.currentColor(), kBegin);
        QCOMPARE(animation.state(), QAbstractAnimation::Running);
        QCOMPARE(animation.direction(), QAbstractAnimation::Forward);
        QVERIFY(!text.stopTimer().isActive());
    }
}

void TestBlinkText::repeatCountStopsTheBlinking_data() {
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("stopsAfter");
    QTest::newRow("4: after 2 swings") << 4 << 2;
    QTest::newRow("5: after 2 swings") << 5 << 2;
    QTest::newRow("2: after 1 swing") << 2 << 1;
}

void TestBlinkText::repeatCountStopsTheBlinking() {
    QFETCH(int, repeat);
    QFETCH(int, stopsAfter);
    BlinkText text(QStringLiteral("Download"), caption(), kBegin, kEnd, repeat);
    QVariantAnimation& animation = text.animation();
    for (int swing = 1; swing < stopsAfter; ++swing) {
        animation.setCurrentTime(500);
        animation.setCurrentTime(0);
        QVERIFY(!text.stopTimer().isActive());
    }
    animation.setCurrentTime(500);
    QCOMPARE(text.counter(), stopsAfter);
    QVERIFY(text.stopTimer().isActive());
    QCOMPARE(text.stopTimer().interval(), 500);
    QTRY_COMPARE(animation.state(), QAbstractAnimation::Stopped);
    QCOMPARE(text.counter(), stopsAfter);
}

QTEST_MAIN(TestBlinkText)
#include "test_blink_text.moc"
