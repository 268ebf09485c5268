/*
 * Checks how a window's size and position are read from cookies, turned into a rectangle, fitted
 * to the screens and written back. The first three steps are tested on plain values, mostly
 * through data tables whose rows become separate runs. The listener tests use a real QWidget,
 * first calling the handlers by hand and then letting Qt deliver the events. Cookies live in a
 * fake application that also logs the order of writes, so a test can prove both what was stored
 * and that nothing was.
 */
#include <QMap>
#include <QtTest>

#include "application/window_geometry.h"
#include "pkg_core_ui/interfaces/i_application.h"
#include "skarvel_test_main.h"

using skarvel::RestoredGeometry;
using skarvel::WindowGeometryListener;

namespace {
// Cookies in memory, with every write recorded in order.
class RecordingApplication : public pkg_core_ui::IApplication {
public:
    // A missing key gives a null QString, which also counts as empty, so absent and blank cookies
    // look nearly alike to the reader.
    QString getCookie(const QString& key) const override { return cookies.value(key); }
    void setCookie(const QString& key, const QString& value) override {
        cookies.insert(key, value);
        writes.append(key + QLatin1Char('=') + value);
    }
    QMap<QString, QString> cookies;
    // Holds only what came through setCookie. Tests that fill the cookies map directly leave this
    // log empty.
    QStringList writes;
};
}  // namespace

class TestWindowGeometry : public QObject {
    Q_OBJECT

private slots:
    void readsCookies_data() {
        QTest::addColumn<QStringList>("stored");  // width, height, dx, dy; "-" = missing
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("first run")
            << QStringList{"-", "-", "-", "-"} << 571.6666666666667 << 720.0 << 0.0 << 0.0;
        // A negative x is a valid position, as on a screen left of the main one, and has to
        // survive reading.
        QTest::newRow("stored, negative x")
            << QStringList{"1024", "768", "-800", "40"} << 1024.0 << 768.0 << -800.0 << 40.0;
        // Each value falls back on its own: the bad width becomes the default while the height of
        // 768 and both offsets are kept.
        QTest::newRow("unreadable width")
            << QStringList{"abc", "768", "5", "6"} << 571.6666666666667 << 768.0 << 5.0 << 6.0;
        // The suffix K multiplies by 1000, so 2K reads as 2000, not 2048. The blank height and the
        // unreadable x take their defaults, 720 and 0.
        QTest::newRow("byte-size width")
            << QStringList{"2K", "", "x", "7"} << 2000.0 << 720.0 << 0.0 << 7.0;
    }

    void readsCookies() {
        QFETCH(QStringList, stored);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, dx);
        QFETCH(double, dy);
        RecordingApplication application;
        const QStringList keys{"window.width", "window.height", "window.dx", "window.dy"};
        for (int i = 0; i < keys.size(); ++i) {
            // The dash leaves the key out altogether, while an empty string is stored as an empty
            // cookie; the table needs both cases.
            if (stored[i] != QLatin1String("-")) {
                application.cookies.insert(keys[i], stored[i]);
            }
        }
        const RestoredGeometry geometry = RestoredGeometry::read(application);
        // QCOMPARE compares doubles with a relative tolerance, so the default width need not match
        // to the last bit.
        QCOMPARE(geometry.width, width);
        QCOMPARE(geometry.height, height);
        QCOMPARE(geometry.dx, dx);
        QCOMPARE(geometry.dy, dy);
    }

    void rectTruncatesTowardsZero() {
        RestoredGeometry geometry;
        geometry.dx = -250.5;
        geometry.dy = 10.9;
        // Truncation moves -250.5 to -250, where rounding down would give -251. The untouched
        // default size of 571.67 by 720 becomes 571 by 720.
        QCOMPARE(geometry.toRect(), QRect(-250, 10, 571, 720));
        geometry.width = 1e300;  // stored garbage must not overflow
        geometry.height = std::numeric_limits<double>::quiet_NaN();
        const QRect rect = geometry.toRect();
        QVERIFY(rect.width() > 0);
        // NaN has no integer value, so the height ends at the smallest usable size, 1.
        QCOMPARE(rect.height(), 1);
    }

    void placeOnScreens_data() {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        const QRect main(0, 0, 1920, 1080);
        const QRect left(-1280, 0, 1280, 1024);
        QTest::newRow("on the main screen")
            << QRect(100, 50, 571, 720) << QList<QRect>{main} << QRect(100, 50, 571, 720);
        QTest::newRow("on a screen left of the main one")
            << QRect(-800, 40, 1024, 768) << QList<QRect>{main, left} << QRect(-800, 40, 1024, 768);
        // The window spans x from -1200 to -177 and misses the remaining screen, so x is moved to
        // its left edge, 0, and y stays.
        QTest::newRow("left screen disconnected")
            << QRect(-1200, 40, 1024, 768) << QList<QRect>{main} << QRect(0, 40, 1024, 768);
        // The lowest y that shows the whole window is 1080 - 720 = 360; x already fits and is
        // unchanged.
        QTest::newRow("far below, moved up, size kept")
            << QRect(300, 5000, 571, 720) << QList<QRect>{main} << QRect(300, 360, 571, 720);
        // A corner of 120 by 180 pixels still overlaps the screen, which is enough to leave the
        // window alone.
        QTest::newRow("partly visible stays")
            << QRect(1800, 900, 571, 720) << QList<QRect>{main} << QRect(1800, 900, 571, 720);
        // Aligning the right edges would give x = 1920 - 3000 = -1080, so the left edge wins and x
        // becomes 0.
        QTest::newRow("larger than the screen keeps its size")
            << QRect(5000, 0, 3000, 2000) << QList<QRect>{main} << QRect(0, 0, 3000, 2000);
        QTest::newRow("no screens known")
            << QRect(-5, -5, 10, 10) << QList<QRect>{} << QRect(-5, -5, 10, 10);
    }

    void placeOnScreens() {
        QFETCH(QRect, wanted);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        QCOMPARE(skarvel::placeOnScreens(wanted, screens), placed);
    }

    void listenerStoresOnlyAfterTheFirstResize() {
        // Declared before the window so that it is destroyed after it: the listener's callback
        // holds a reference to this object.
        RecordingApplication application;
        QWidget window;
        window.resize(400, 300);
        auto* listener = new WindowGeometryListener(
            &window, [&application]() -> pkg_core_ui::IApplication& { return application; });

        // A move before the first resize must not be stored either; the empty log below covers
        // both calls.
        listener->onWindowMove();
        listener->onWindowResize();  // the program's own sizing: only switches tracking on
        QVERIFY(listener->isTracking());
        QVERIFY(application.writes.isEmpty());

        window.move(-250, 40);
        listener->onWindowMove();
        window.resize(640, 480);
        listener->onWindowResize();
        // Comparing the whole log also proves that a move writes only the offsets and a resize
        // only the size, in this order.
        QCOMPARE(application.writes, (QStringList{"window.dx=-250", "window.dy=40",
                                                  "window.width=640", "window.height=480"}));
    }

    void realWindowEventsReachTheListener() {
        RecordingApplication application;
        QWidget window;
        auto* listener = new WindowGeometryListener(
            &window, [&application]() -> pkg_core_ui::IApplication& { return application; });
        RestoredGeometry stored;
        stored.width = 640;
        stored.height = 480;
        stored.dx = 30;
        stored.dy = 40;
        skarvel::showRestored(&window, stored);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Tracking starts when the first resize event is delivered, so this keeps the event loop
        // running until then.
        QTRY_VERIFY(listener->isTracking());
        // Delivers events still queued from showing the window, so that a wrongly stored start-up
        // geometry would be in the log before it is checked.
        QCoreApplication::processEvents();
        // Placed before it was shown: the start-up's own geometry is not stored.
        QCOMPARE(window.size(), QSize(640, 480));
        QCOMPARE(application.writes, QStringList());
        window.resize(700, 500);
        // The resize event may arrive later, hence the waiting comparison. The height needs no
        // wait, because the same handler call stores it with the width.
        QTRY_COMPARE(application.cookies.value("window.width"), QStringLiteral("700"));
        QCOMPARE(application.cookies.value("window.height"), QStringLiteral("500"));
    }
};

SKARVEL_TEST_MAIN(TestWindowGeometry)
#include "test_window_geometry.moc"
