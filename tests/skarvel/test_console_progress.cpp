#include <QtTest>

#include "application/console_progress.h"
#include "skarvel_test_main.h"

using skarvel::formatDuration;
using skarvel::formatProgressLine;
using skarvel::formatSize;
using skarvel::TransferRate;

using Samples = QList<QPair<qint64, qint64>>;

class TestConsoleProgress : public QObject {
    Q_OBJECT

private slots:
    void size_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 B";
        QTest::newRow("below a KiB") << qint64(1023) << "1023 B";
        QTest::newRow("one KiB") << qint64(1024) << "1.0 KiB";
        QTest::newRow("one and a half") << qint64(1536) << "1.5 KiB";
        QTest::newRow("just below ten") << qint64(10188) << "9.9 KiB";
        QTest::newRow("rounds to ten") << qint64(10189) << "10 KiB";
        QTest::newRow("whole KiB above ten") << qint64(512 * 1024) << "512 KiB";
        QTest::newRow("largest KiB shown") << qint64(1048063) << "1023 KiB";
        QTest::newRow("rounds into MiB, never 1024 KiB") << qint64(1048064) << "1.0 MiB";
        QTest::newRow("MiB") << qint64(12) * 1024 * 1024 << "12 MiB";
        QTest::newRow("GiB") << qint64(5) * 1024 * 1024 * 1024 << "5.0 GiB";
        QTest::newRow("unknown") << qint64(-1) << "?";
    }
    void size() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatSize(bytes), text);
    }

    void duration_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << qint64(-1) << "";
        QTest::newRow("none") << qint64(0) << "0s";
        QTest::newRow("seconds") << qint64(59) << "59s";
        QTest::newRow("a minute") << qint64(60) << "1m 00s";
        QTest::newRow("minutes") << qint64(187) << "3m 07s";
        QTest::newRow("last before an hour") << qint64(3599) << "59m 59s";
        QTest::newRow("an hour") << qint64(3600) << "1h 00m";
        QTest::newRow("hours") << qint64(7500) << "2h 05m";
    }
    void duration() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(seconds), text);
    }

    void progressLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("line");
        QTest::newRow("half way, room for a bar")
            << "zeta" << qint64(1536) << qint64(3072) << 512.0 << qint64(3) << 80
            << "zeta  [#########..........]   50%   1.5 KiB /  3.0 KiB     512 B/s  3s left";
        QTest::newRow("at the start: no rate, no time left")
            << "zeta" << qint64(0) << qint64(3072) << -1.0 << qint64(-1) << 80
            << "zeta  [...................]    0%       0 B /  3.0 KiB";
        QTest::newRow("complete")
            << "zeta" << qint64(3072) << qint64(3072) << 1024.0 << qint64(0) << 80
            << "zeta  [###################]  100%   3.0 KiB /  3.0 KiB   1.0 KiB/s  0s left";
        QTest::newRow("a wide terminal: the bar is bounded")
            << "zeta" << qint64(1536) << qint64(3072) << 512.0 << qint64(3) << 200
            << "zeta  [###############...............]   50%   1.5 KiB /  3.0 KiB     512 B/s  "
               "3s left";
        QTest::newRow("size unknown: no bar, no share")
            << "zeta" << qint64(2048) << qint64(-1) << 1024.0 << qint64(-1) << 80
            << "zeta   2.0 KiB   1.0 KiB/s";
        QTest::newRow("too narrow for the bar")
            << "ticket_desk" << qint64(1536) << qint64(3072) << 512.0 << qint64(3) << 60
            << "ticket_desk   50%   1.5 KiB /  3.0 KiB     512 B/s  3s left";
        QTest::newRow("narrower: the name is shortened")
            << "ticket_desk" << qint64(1536) << qint64(3072) << 512.0 << qint64(3) << 56
            << "ticket_\u2026   50%   1.5 KiB /  3.0 KiB     512 B/s  3s left";
        QTest::newRow("no width given: 80")
            << "zeta" << qint64(1536) << qint64(3072) << 512.0 << qint64(3) << 0
            << "zeta  [#########..........]   50%   1.5 KiB /  3.0 KiB     512 B/s  3s left";
    }
    void progressLine() {
        QFETCH(QString, name);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, rate);
        QFETCH(qint64, secondsLeft);
        QFETCH(int, width);
        QFETCH(QString, line);
        QCOMPARE(formatProgressLine(name, received, total, rate, secondsLeft, width), line);
    }

    // The bar keeps its length while the figures change, so that the line does not jump
    // from one drawing to the next.
    void barKeepsItsLength() {
        const QString early =
            formatProgressLine(QStringLiteral("zeta"), 900, 3 * 1024 * 1024, -1, -1, 80);
        const QString late = formatProgressLine(QStringLiteral("zeta"), 2 * 1024 * 1024,
                                                3 * 1024 * 1024, 900.0 * 1024, 1234, 80);
        QCOMPARE(early.indexOf(QLatin1Char(']')), late.indexOf(QLatin1Char(']')));
        QVERIFY(early.indexOf(QLatin1Char(']')) > 0);
    }

    // A line that wraps cannot be drawn over: never longer than the width, however narrow.
    void neverWiderThanTheWidth() {
        const QString name = QStringLiteral("a_rather_long_package_name");
        for (int width = 1; width <= 120; ++width) {
            const QString line = formatProgressLine(name, 5 * 1024 * 1024, 700 * 1024 * 1024,
                                                    1.5 * 1024 * 1024, 4000, width);
            QVERIFY2(line.size() <= width,
                     qPrintable(QStringLiteral("%1: %2").arg(width).arg(line)));
        }
    }

    void rate_data() {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<double>("bytesPerSecond");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("secondsLeft");
        QTest::newRow("one sample") << Samples{{0, 0}} << -1.0 << qint64(1000) << qint64(-1);
        QTest::newRow("too short a span")
            << Samples{{0, 0}, {400, 4000}} << -1.0 << qint64(10000) << qint64(-1);
        QTest::newRow("steady") << Samples{{0, 0}, {1000, 1000}, {2000, 2000}} << 1000.0
                                << qint64(5000) << qint64(3);
        QTest::newRow("time left rounds up")
            << Samples{{0, 0}, {1000, 3000}} << 3000.0 << qint64(10000) << qint64(3);
        // 100 kB in the first second, then 1 kB a second: the last five seconds count.
        QTest::newRow("the window forgets a fast start")
            << Samples{{0, 0},         {1000, 100000}, {2000, 101000}, {3000, 102000},
                       {4000, 103000}, {5000, 104000}, {6000, 105000}, {7000, 106000}}
            << 1000.0 << qint64(110000) << qint64(4);
        QTest::newRow("stalled: nothing moves, no time left")
            << Samples{{0, 0},       {1000, 5000}, {2000, 5000}, {3000, 5000},
                       {4000, 5000}, {5000, 5000}, {6000, 5000}, {7000, 5000}}
            << 0.0 << qint64(10000) << qint64(-1);
        // A resumed download starts at what it held.
        QTest::newRow("resumed") << Samples{{0, 40000}, {1000, 41000}} << 1000.0 << qint64(50000)
                                 << qint64(9);
        QTest::newRow("started over: a new window")
            << Samples{{0, 0}, {1000, 50000}, {2000, 1000}, {3000, 2000}} << 1000.0 << qint64(10000)
            << qint64(8);
        QTest::newRow("size unknown")
            << Samples{{0, 0}, {1000, 1000}} << 1000.0 << qint64(-1) << qint64(-1);
    }
    void rate() {
        QFETCH(Samples, samples);
        QFETCH(double, bytesPerSecond);
        QFETCH(qint64, total);
        QFETCH(qint64, secondsLeft);
        TransferRate rate;
        for (const auto& [atMs, bytes] : samples) {
            rate.add(atMs, bytes);
        }
        QCOMPARE(rate.bytesPerSecond(), bytesPerSecond);
        QCOMPARE(rate.secondsLeft(total), secondsLeft);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestConsoleProgress)
#include "test_console_progress.moc"
