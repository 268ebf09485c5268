/*
 * Checks a text that swings between two colours and the shared clock that drives its repaints.
 * Colour and counter are worked out from the time passed since the text was made, so the tests
 * move now_ forward and read the result without waiting. The clock's real timer only decides when
 * a frame is painted. The later tests show a window and check that a tick repaints no more than
 * the text, and that ticking stops when the text can't be seen, has finished or is destroyed.
 */
#include "pkg_widgets/utils/blink_clock.h"
#include "pkg_widgets/widgets/blink_text.h"

#include <QImage>
#include <QPaintEvent>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include "skarvel_test_main.h"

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

// Records the regions a widget is asked to paint.
class PaintLog : public QObject {
public:
    // The filter sits on this one widget, so paint events of its children are not recorded.
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.append(static_cast<QPaintEvent*>(event)->region());
        }
        // False lets the event go on to the widget; returning true would swallow the paint and
        // leave the widget blank.
        return false;
    }
};

// A window with some other content above the blinking text.
struct Window {
    QWidget widget;
    // Both children belong to widget once the layout takes them in, so these pointers are valid
    // only as long as the window lives.
    QWidget* above;
    BlinkText* text;

    explicit Window(int repeat = 0) {
        auto* layout = new QVBoxLayout(&widget);
        above = new QWidget;
        above->setMinimumSize(200, 100);
        layout->addWidget(above);
        text = new BlinkText(QStringLiteral("Download 2.0.0"), caption(), kBegin, kEnd, repeat);
        layout->addWidget(text);
    }
};

}  // namespace

// The clock's time is set by hand; its timer still runs, which only repaints.
class TestBlinkText : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsAtTheBeginColour();
    void swingsBetweenTheColours_data();
    void swingsBetweenTheColours();
    void repeatCountStopsTheBlinking_data();
    void repeatCountStopsTheBlinking();
    void framesShowTheCurrentColour_data();
    void framesShowTheCurrentColour();
    void aTickRepaintsOnlyTheText();
    void ticksOnlyWhileTheWindowCanBeSeen();
    void noTicksOnceNothingBlinks();

private:
    // The time in milliseconds that the clock reads through the lambda set in init(); adding to it
    // is how a test lets time pass.
    qint64 now_ = 0;
};

void TestBlinkText::init() {
    // Each test starts from the same time. The blinking text must be made after this, since it
    // takes its starting time from the clock.
    now_ = 1000000;
    BlinkClock::instance().setTimeSourceForTesting([this] { return now_; });
}

void TestBlinkText::cleanup() {
    // Takes the lambda out again, as it refers to this test object and the clock is shared by the
    // whole program.
    BlinkClock::instance().setTimeSourceForTesting({});
}

void TestBlinkText::startsAtTheBeginColour() {
    BlinkText text(QStringLiteral("Download 1.2.3"), caption(), kBegin, kEnd);
    QCOMPARE(text.counter(), 0);
    QCOMPARE(text.currentColor(), kBegin);
    QVERIFY(text.isBlinking());
    QCOMPARE(text.text(), QStringLiteral("Download 1.2.3"));
    QCOMPARE(text.font().pixelSize(), 12);
    // The size hint is exactly the text's own size, without margins.
    QCOMPARE(text.sizeHint(), text.fontMetrics().size(Qt::TextSingleLine, text.text()));
}

void TestBlinkText::swingsBetweenTheColours_data() {
    QTest::addColumn<int>("ms");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("counter");
    // Each channel from begin to end: 158 -> 237, 158 -> 46, 158 -> 28.
    const QColor half(197, 102, 93);
    // The counter goes up on reaching the end colour, not on returning to the begin colour. In
    // these rows it equals (ms + 500) / 1000 in whole numbers: 0 at 250 ms, 1 from 500 to 1000 ms,
    // 2 at 1500 ms.
    QTest::newRow("start") << 0 << kBegin << 0;
    QTest::newRow("250 ms: half way") << 250 << half << 0;
    QTest::newRow("500 ms: end") << 500 << kEnd << 1;
    QTest::newRow("750 ms: half way back") << 750 << half << 1;
    QTest::newRow("1000 ms: begin") << 1000 << kBegin << 1;
    QTest::newRow("1500 ms: end again") << 1500 << kEnd << 2;
    QTest::newRow("an hour later") << 3600 * 1000 << kBegin << 3600;
    QTest::newRow("an hour and 500 ms") << 3600 * 1000 + 500 << kEnd << 3601;
}

void TestBlinkText::swingsBetweenTheColours() {
    QFETCH(int, ms);
    QFETCH(QColor, colour);
    QFETCH(int, counter);
    BlinkText text(QStringLiteral("Download"), caption(), kBegin, kEnd);
    now_ += ms;
    QCOMPARE(text.currentColor(), colour);
    QCOMPARE(text.counter(), counter);
    QVERIFY(text.isBlinking());
}

void TestBlinkText::repeatCountStopsTheBlinking_data() {
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("stopsAfter");
    QTest::newRow("4: after 2 swings") << 4 << 2;
    // The repeat count covers the ways there and back separately, so a full swing uses up two and
    // an odd one left over is dropped: 5 / 2 = 2.
    QTest::newRow("5: after 2 swings") << 5 << 2;
    QTest::newRow("2: after 1 swing") << 2 << 1;
}

void TestBlinkText::repeatCountStopsTheBlinking() {
    QFETCH(int, repeat);
    QFETCH(int, stopsAfter);
    BlinkText text(QStringLiteral("Download"), caption(), kBegin, kEnd, repeat);
    // The last swing reaches the end colour; 500 ms later the blinking stops.
    now_ += stopsAfter * 1000 - 500;
    QCOMPARE(text.currentColor(), kEnd);
    QCOMPARE(text.counter(), stopsAfter);
    QVERIFY(text.isBlinking());
    now_ += 499;
    QVERIFY(text.isBlinking());
    now_ += 1;
    QVERIFY(!text.isBlinking());
    QCOMPARE(text.currentColor(), kBegin);
    now_ += 10000;
    QCOMPARE(text.currentColor(), kBegin);
    QCOMPARE(text.counter(), stopsAfter);
}

void TestBlinkText::framesShowTheCurrentColour_data() {
    QTest::addColumn<QList<int>>("times");
    QTest::newRow("begin") << QList<int>{0};
    QTest::newRow("half way") << QList<int>{250};
    QTest::newRow("end") << QList<int>{500};
    // Frames are kept per colour: coming back to one must not show another.
    QTest::newRow("end, then back to the begin") << QList<int>{500, 500};
    QTest::newRow("half way, end, half way back") << QList<int>{250, 250, 250};
}

// The glyphs' fully covered pixels carry the colour of the moment, and only that one.
void TestBlinkText::framesShowTheCurrentColour() {
    QFETCH(QList<int>, times);
    BlinkText text(QStringLiteral("Download 2.0.0"), caption(), kBegin, kEnd);
    text.resize(text.sizeHint());
    QSet<QRgb> shown;
    for (int ms : times) {
        now_ += ms;
        // A frame is grabbed at each step, so that frames kept from earlier colours exist by the
        // time the last one is drawn.
        const QImage image = text.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Only the last frame is judged; the pixels of the earlier ones are dropped.
        shown.clear();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Partly covered pixels at the glyph edges are blends and would not match a pure
                // colour.
                if (qAlpha(image.pixel(x, y)) == 255) {
                    shown.insert(image.pixel(x, y));
                }
            }
        }
    }
    const QColor expected = text.currentColor();
    QVERIFY(shown.contains(expected.rgba()));
    for (const QColor& other : {kBegin, kEnd, QColor(197, 102, 93)}) {
        if (other != expected) {
            QVERIFY(!shown.contains(other.rgba()));
        }
    }
}

void TestBlinkText::aTickRepaintsOnlyTheText() {
    Window window;
    window.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    // Waits for the first full paint before the logs are attached; otherwise it would be recorded
    // as if the tick had caused it.
    QTRY_COMPARE(window.text->paintedColor(), kBegin);

    PaintLog windowPaints(&window.widget);
    PaintLog abovePaints(window.above);
    now_ += 500;
    // Ticks by hand instead of waiting for the timer. The tick only asks for a repaint, which
    // comes later through the event loop, hence the retrying check below.
    BlinkClock::instance().tick();
    QTRY_COMPARE(window.text->paintedColor(), kEnd);
    const QRect textArea = window.text->geometry();
    for (const QRegion& region : windowPaints.regions) {
        QVERIFY2(textArea.contains(region.boundingRect()), "the window repainted beyond the text");
    }
    QVERIFY(abovePaints.regions.isEmpty());
}

void TestBlinkText::ticksOnlyWhileTheWindowCanBeSeen() {
    BlinkClock& clock = BlinkClock::instance();
    Window window;
    QVERIFY(!clock.isTicking());
    window.widget.show();
    // Showing, hiding and minimising reach the clock through events, so these states are waited
    // for rather than checked at once.
    QTRY_VERIFY(clock.isTicking());

    window.widget.hide();
    QTRY_VERIFY(!clock.isTicking());
    window.widget.show();
    QTRY_VERIFY(clock.isTicking());

    window.widget.showMinimized();
    QTRY_VERIFY(!clock.isTicking());
    window.widget.showNormal();
    QTRY_VERIFY(clock.isTicking());

    // Only the text hidden, as when its section collapses.
    window.text->hide();
    QTRY_VERIFY(!clock.isTicking());
    window.text->show();
    QTRY_VERIFY(clock.isTicking());
}

void TestBlinkText::noTicksOnceNothingBlinks() {
    BlinkClock& clock = BlinkClock::instance();
    {
        Window window(4);
        window.widget.show();
        QTRY_VERIFY(clock.isTicking());
        // Past the end of its two swings: the next tick paints the last frame and stops.
        now_ += 2000;
        QTRY_VERIFY(!clock.isTicking());
        QTRY_COMPARE(window.text->paintedColor(), kBegin);
    }
    {
        auto window = std::make_unique<Window>();
        window->widget.show();
        QTRY_VERIFY(clock.isTicking());
        window.reset();
        // Checked without waiting: destroying the text must take it off the clock at once, or the
        // next tick could reach a deleted widget.
        QVERIFY(!clock.isTicking());
    }
}

SKARVEL_TEST_MAIN(TestBlinkText)
#include "test_blink_text.moc"
