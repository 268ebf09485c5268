/*
 * Drives the drawing controller through drags, undo, clear and redaction boxes, then checks its
 * stroke list, its change notifications and the pixels it paints. A drag runs from start through
 * updates to end, adds one stroke to the history at its start, and blocks undo and clear until it
 * ends. Each stroke keeps the paint that was set when it was drawn. In redacting mode a drag makes
 * a box instead, which shares the history with the pen strokes but is painted above them. The
 * painting tests render into small images and read pixels chosen to lie wholly inside or outside a
 * shape.
 */
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "pkg_feedback/models/painter_controller.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

namespace {

const QColor kRed = QColor::fromRgba(0xFFF44336);
const QColor kBlue = QColor::fromRgba(0xFF2196F3);

// The controller as the overlay makes it: width 5, first palette colour.
struct OverlayDrawing {
    PainterController controller;
    // Each setter notifies, but a spy created on a finished object does not see these two signals.
    OverlayDrawing() {
        controller.setThickness(5.0);
        controller.setDrawColor(kRed);
    }
    // Performs one complete drag. The list is taken by value because its first point is removed
    // for the start, and it must not be empty; a single point gives a start and an end with no
    // update between.
    void stroke(QList<QPointF> points) {
        controller.dragStart(points.takeFirst());
        for (const QPointF& p : points) {
            controller.dragUpdate(p);
        }
        controller.dragEnd();
    }
};

// Returns one point for each path element, which equals the pointer positions only because strokes
// are built from a move and straight lines.
QList<QPointF> pointsOf(const QPainterPath& path) {
    QList<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        out.append(path.elementAt(i));
    }
    return out;
}

// Runs "start x,y", "update x,y", "end", "undo", "clear" against the controller.
void run(PainterController& c, const QStringList& script) {
    for (const QString& op : script) {
        // "update 20,10" splits into the verb and "20,10", which becomes the point (20, 10). Steps
        // without coordinates leave the point at (0, 0), where it is not used.
        const QStringList parts = op.split(QLatin1Char(' '));
        QPointF point;
        if (parts.size() == 2) {
            const QStringList xy = parts[1].split(QLatin1Char(','));
            point = QPointF(xy[0].toDouble(), xy[1].toDouble());
        }
        if (parts[0] == QLatin1String("start")) {
            c.dragStart(point);
        } else if (parts[0] == QLatin1String("update")) {
            c.dragUpdate(point);
        } else if (parts[0] == QLatin1String("end")) {
            c.dragEnd();
        } else if (parts[0] == QLatin1String("undo")) {
            c.undo();
        } else if (parts[0] == QLatin1String("clear")) {
            c.clear();
        } else {
            // QFAIL returns from this function only: the rest of the script is skipped, the test
            // is marked as failed, and the caller carries on with its comparisons.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
        }
    }
}

}  // namespace

class TestPainterController : public QObject {
    Q_OBJECT

private slots:
    void initialState();
    void colourAndWidthMakeANewPaint();
    void history_data();
    void history();
    void dragOfTwoSegments();
    void colourChangeKeepsEarlierStrokes();
    void drawPaintsOldestFirstWithRoundCaps();
    void redactionBox_data();
    void redactionBox();
    void boxIsOneStrokeOfTheHistory();
    void boxesLieAboveEveryStroke();
};

void TestPainterController::initialState() {
    const PainterController c;
    QCOMPARE(c.drawColor(), QColor::fromRgba(0xFF000000));
    QCOMPARE(c.thickness(), 1.0);
    QCOMPARE(c.strokeCount(), 0);
    QVERIFY(!c.isDragging());
    QVERIFY(!c.isRedacting());
    // Until colour or width is set the next stroke gets the canvas's default paint.
    QVERIFY(c.paint() == StrokePaint{});
    // Names the default explicitly: a fresh paint fills, while the setters produce one that
    // strokes.
    QCOMPARE(c.paint().style, StrokePaint::Style::fill);
}

void TestPainterController::colourAndWidthMakeANewPaint() {
    PainterController c;
    QSignalSpy spy(&c, &PainterController::changed);

    c.setThickness(5.0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(c.paint().strokeWidth, 5.0);
    // Setting only the width still makes a full paint, with the current draw colour, black at this
    // point.
    QCOMPARE(c.paint().color, QColor::fromRgba(0xFF000000));

    c.setDrawColor(kBlue);
    QCOMPARE(spy.count(), 2);
    const StrokePaint expected{kBlue, StrokePaint::Style::stroke, 5.0, Qt::RoundCap, Qt::MiterJoin,
                               true};
    QVERIFY(c.paint() == expected);
    QCOMPARE(c.drawColor(), kBlue);
    QCOMPARE(c.thickness(), 5.0);

    // Setting the same value again still makes a paint and notifies.
    c.setDrawColor(kBlue);
    QCOMPARE(spy.count(), 3);
}

void TestPainterController::history_data() {
    QTest::addColumn<QStringList>("script");
    // The start counts as a point, so a start with two updates gives 3.
    QTest::addColumn<QList<int>>("points");  // per remaining stroke: how many points
    QTest::addColumn<bool>("dragging");

    // The strokes have 2 and 3 points, so the remaining count tells which one an undo removed.
    const QStringList two = {"start 1,1",  "update 2,2", "end", "start 5,5",
                             "update 6,6", "update 7,7", "end"};

    QTest::newRow("one drag") << QStringList{"start 10,10", "update 20,10", "update 20,20", "end"}
                              << QList<int>{3} << false;
    QTest::newRow("stroke stays open until the drag ends")
        << QStringList{"start 1,1", "update 2,2"} << QList<int>{2} << true;
    // The second start neither opens a stroke nor adds its point: 1,1 and 2,2 are followed
    // directly by 3,3, which makes 3 points in one stroke.
    QTest::newRow("start during a drag is ignored")
        << QStringList{"start 1,1", "update 2,2", "start 9,9", "update 3,3", "end"} << QList<int>{3}
        << false;
    QTest::newRow("update without a drag is ignored")
        << QStringList{"update 1,1", "start 2,2", "end", "update 3,3"} << QList<int>{1} << false;
    QTest::newRow("two strokes") << two << QList<int>{2, 3} << false;
    QTest::newRow("undo removes the last stroke")
        << two + QStringList{"undo"} << QList<int>{2} << false;
    QTest::newRow("undo each stroke, then nothing")
        << two + QStringList{"undo", "undo", "undo"} << QList<int>{} << false;
    QTest::newRow("undo with no strokes") << QStringList{"undo"} << QList<int>{} << false;
    QTest::newRow("undo during a drag is refused")
        << QStringList{"start 1,1", "update 2,2", "undo"} << QList<int>{2} << true;
    // The first undo comes during the drag and is refused; the second finds the drag ended and
    // removes the stroke.
    QTest::newRow("undo after the drag ends")
        << QStringList{"start 1,1", "update 2,2", "undo", "end", "undo"} << QList<int>{} << false;
    QTest::newRow("clear removes every stroke")
        << two + QStringList{"clear"} << QList<int>{} << false;
    QTest::newRow("clear during a drag is refused")
        << QStringList{"start 1,1", "end", "start 2,2", "update 3,3", "clear"} << QList<int>{1, 2}
        << true;
    // Clearing is for good: undo has nothing to bring back.
    QTest::newRow("undo after clear")
        << two + QStringList{"clear", "undo"} << QList<int>{} << false;
    QTest::newRow("drawing again after clear")
        << two + QStringList{"clear", "start 4,4", "update 5,5", "end"} << QList<int>{2} << false;
}

void TestPainterController::history() {
    QFETCH(QStringList, script);
    QFETCH(QList<int>, points);
    QFETCH(bool, dragging);

    OverlayDrawing d;
    // Has to be created after the drawing is set up, or the two notifications from setting width
    // and colour would upset the count at the end.
    QSignalSpy spy(&d.controller, &PainterController::changed);
    run(d.controller, script);

    QList<int> actual;
    for (const Stroke& s : d.controller.strokes()) {
        actual.append(s.path.elementCount());
    }
    QCOMPARE(actual, points);
    QCOMPARE(d.controller.strokeCount(), points.size());
    QCOMPARE(d.controller.isDragging(), dragging);
    // Every step notifies once, also a refused or ignored one.
    QCOMPARE(spy.count(), script.size());
}

void TestPainterController::dragOfTwoSegments() {
    OverlayDrawing d;
    d.stroke({{10, 10}, {20, 10}, {20, 20}});

    QCOMPARE(d.controller.strokeCount(), 1);
    const Stroke& s = d.controller.strokes().first();
    QCOMPARE(pointsOf(s.path), (QList<QPointF>{{10, 10}, {20, 10}, {20, 20}}));
    // One move followed by lines keeps the drag a single connected line, so the corner at (20, 10)
    // is a join and not two separate ends.
    QVERIFY(s.path.elementAt(0).isMoveTo());
    QVERIFY(s.path.elementAt(1).isLineTo());
    QVERIFY(s.path.elementAt(2).isLineTo());
    QCOMPARE(s.paint.color, kRed);
    QCOMPARE(s.paint.strokeWidth, 5.0);
    QCOMPARE(s.paint.cap, Qt::RoundCap);
    QCOMPARE(s.paint.join, Qt::MiterJoin);
    QCOMPARE(s.paint.style, StrokePaint::Style::stroke);
    QVERIFY(s.paint.antiAlias);
}

void TestPainterController::colourChangeKeepsEarlierStrokes() {
    OverlayDrawing d;
    d.stroke({{0, 0}, {1, 1}});
    d.stroke({{2, 2}, {3, 3}});
    // Changes the paint for later strokes only; the two already in the history must keep red and
    // width 5.
    d.controller.setDrawColor(kBlue);
    d.controller.setThickness(9.0);
    d.stroke({{4, 4}, {5, 5}});

    const QList<Stroke>& s = d.controller.strokes();
    QCOMPARE(s.size(), 3);
    QCOMPARE(s[0].paint.color, kRed);
    QCOMPARE(s[1].paint.color, kRed);
    QCOMPARE(s[0].paint.strokeWidth, 5.0);
    QCOMPARE(s[2].paint.color, kBlue);
    QCOMPARE(s[2].paint.strokeWidth, 9.0);
}

// With width 5 the red stroke covers y 7.5 to 12.5 and the blue one x 12.5 to 17.5. Pixel (11, 10)
// therefore lies inside red only, (15, 20) inside blue only and (15, 10) inside both, while (10,
// 17) is below red and left of blue.
void TestPainterController::drawPaintsOldestFirstWithRoundCaps() {
    OverlayDrawing d;
    d.stroke({{10, 10}, {20, 10}});  // red, across
    d.controller.setDrawColor(kBlue);
    d.stroke({{15, 5}, {15, 25}});  // blue, down through it

    QImage image(40, 40, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared before the alpha checks can mean
    // anything.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&image);
        d.controller.draw(p);
    }
    // Pixels wholly inside a stroke carry its colour exactly.
    QCOMPARE(image.pixel(11, 10), kRed.rgba());
    QCOMPARE(image.pixel(15, 20), kBlue.rgba());
    // The later stroke covers the earlier one where they cross.
    QCOMPARE(image.pixel(15, 10), kBlue.rgba());
    // Round caps reach beyond the end point; flat ones would not.
    QCOMPARE(image.pixel(21, 10), kRed.rgba());
    QCOMPARE(qAlpha(image.pixel(30, 30)), 0);
    QCOMPARE(qAlpha(image.pixel(10, 17)), 0);
}

// A drag while redacting: one box from the start to the last pointer position, whichever
// way the drag went; what is painted covers every pixel the box touches.
void TestPainterController::redactionBox_data() {
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QRect>("painted");
    QTest::newRow("down right") << QList<QPointF>{{10, 10}, {30, 15}, {40, 25}}
                                << QRectF(10, 10, 30, 15) << QRect(10, 10, 30, 15);
    // The middle point lies at y 30, yet the box ends at y 25: positions passed on the way do not
    // widen it, only the start and the last one count.
    QTest::newRow("up left") << QList<QPointF>{{40, 25}, {12, 30}, {10, 10}}
                             << QRectF(10, 10, 30, 15) << QRect(10, 10, 30, 15);
    // x runs from 10.4 to 20.2 and widens to 10 to 21, a width of 11; y runs from 10.6 to 19.5 and
    // widens to 10 to 20, a height of 10.
    QTest::newRow("fractions widen to whole pixels")
        << QList<QPointF>{{10.4, 10.6}, {20.2, 19.5}} << QRectF(10.4, 10.6, 9.8, 8.9)
        << QRect(10, 10, 11, 10);
}

void TestPainterController::redactionBox() {
    QFETCH(QList<QPointF>, points);
    QFETCH(QRectF, box);
    QFETCH(QRect, painted);
    OverlayDrawing d;
    d.controller.setRedacting(true);
    QVERIFY(d.controller.isRedacting());
    d.stroke(points);

    QCOMPARE(d.controller.strokeCount(), 1);
    const Stroke& s = d.controller.strokes().first();
    QVERIFY(s.redaction);
    // The comparison of QRectF values allows for rounding, which the row with fractions needs:
    // 20.2 - 10.4 need not be exactly 9.8.
    QCOMPARE(s.path.boundingRect(), box);
    QCOMPARE(s.paint.color, QColor(Qt::black));
    // Smoothed edges would blend the black with what lies beneath; the pixel check below accepts
    // only full black or untouched white.
    QVERIFY(!s.paint.antiAlias);
    QCOMPARE(PainterController::redactionRect(s), painted);

    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        d.controller.drawRedactions(p);
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Looks at the whole image, so a box that is too large fails as well as one that is
            // too small. QRect(10, 10, 30, 15) contains x 10 to 39 and y 10 to 24.
            const QRgb expected = painted.contains(x, y) ? 0xFF000000 : 0xFFFFFFFF;
            if (image.pixel(x, y) != expected) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixel(x, y), 8, 16)));
            }
        }
    }
}

// Undo takes a box as it takes a stroke; a box that is being drawn can be neither undone
// nor cleared; choosing the pen again draws freehand strokes.
void TestPainterController::boxIsOneStrokeOfTheHistory() {
    OverlayDrawing d;
    d.stroke({{0, 0}, {10, 0}});
    d.controller.setRedacting(true);
    // The drag is spelled out instead of using stroke(), because undo and clear have to be called
    // while it is still open.
    d.controller.dragStart({5, 5});
    d.controller.dragUpdate({15, 15});
    d.controller.undo();
    d.controller.clear();
    // The pen stroke and the open box are both still there. A clear that took effect would leave
    // 0, an undo 1.
    QCOMPARE(d.controller.strokeCount(), 2);
    d.controller.dragEnd();
    QVERIFY(d.controller.strokes().last().redaction);

    d.controller.undo();
    QCOMPARE(d.controller.strokeCount(), 1);
    QVERIFY(!d.controller.strokes().first().redaction);

    d.controller.setRedacting(false);
    d.stroke({{0, 20}, {10, 20}});
    QCOMPARE(d.controller.strokeCount(), 2);
    QVERIFY(!d.controller.strokes().last().redaction);
    // The black of the box must not carry over into the pen: the next stroke is red again without
    // the colour being set anew.
    QCOMPARE(d.controller.strokes().last().paint.color, kRed);
}

// A box drawn before a stroke still covers it; the strokes alone leave the boxes out.
void TestPainterController::boxesLieAboveEveryStroke() {
    OverlayDrawing d;
    d.controller.setRedacting(true);
    // The box covers (10, 10) to (30, 30). The stroke drawn afterwards runs through it at y 20 and
    // sticks out on both sides, which gives pixels with the box alone, the stroke alone and both.
    d.stroke({{10, 10}, {30, 30}});
    d.controller.setRedacting(false);
    d.stroke({{0, 20}, {40, 20}});

    QImage whole(40, 40, QImage::Format_ARGB32);
    whole.fill(Qt::transparent);
    // The copy shares its data only until one of the images is painted on, so the two painters
    // below do not affect each other's result.
    QImage strokes = whole;
    {
        QPainter p(&whole);
        d.controller.draw(p);
        QPainter q(&strokes);
        d.controller.drawStrokes(q);
    }
    // Here the box and the later stroke overlap and the box wins, the opposite of two crossing pen
    // strokes, where the later one lies on top.
    QCOMPARE(whole.pixel(20, 20), 0xFF000000u);
    QCOMPARE(whole.pixel(5, 20), kRed.rgba());
    QCOMPARE(strokes.pixel(20, 20), kRed.rgba());
    // The point is inside the box but above the stroke, which covers y 17.5 to 22.5, so a box
    // painted by drawStrokes() would show here.
    QCOMPARE(qAlpha(strokes.pixel(15, 15)), 0);
}

SKARVEL_TEST_GUILESS_MAIN(TestPainterController)
#include "test_painter_controller.moc"
