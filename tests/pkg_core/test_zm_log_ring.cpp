/*
 * Checks the bounded store of recent log lines. Rings local to a test show the capacity and the
 * splitting into lines, while the shared instance shows what named loggers and Qt messages leave
 * there. That instance lives as long as the process, so it is emptied before each test, and its
 * lines are compared without their times.
 */
#include <QtTest>

#include "pkg_core/logging/zm_log_ring.h"
#include "pkg_core/logging/zm_logger.h"
#include "skarvel_test_main.h"

using namespace pkg_core;

namespace {

// Both ends are included. With from above to the list is empty, which is how numbered(1, 0) serves
// the row "none".
QStringList numbered(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) {
        out << QStringLiteral("line %1").arg(i);
    }
    return out;
}

// Lines without their time of day.
QStringList untimed(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        // The time "hh:mm:ss.zzz" has 12 characters and the blank makes 13, hence mid(13). Lines
        // that continue an earlier text have no time and stay whole.
        out << (QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "))
                        .match(line)
                        .hasMatch()
                    ? line.mid(13)
                    : line);
    }
    return out;
}

QStringList& passedOn() {
    static QStringList lines;
    return lines;
}

void earlierHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    passedOn() << message;
}

}  // namespace

class TestZMLogRing : public QObject {
    Q_OBJECT

private slots:
    void init() { ZMLogRing::instance().clear(); }

    void keepsTheLastLines_data() {
        QTest::addColumn<int>("appended");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << 0 << QStringList();
        QTest::newRow("fewer than 200") << 3 << numbered(1, 3);
        QTest::newRow("exactly 200") << 200 << numbered(1, 200);
        QTest::newRow("one more") << 201 << numbered(2, 201);
        QTest::newRow("many more") << 1000 << numbered(801, 1000);
    }
    void keepsTheLastLines() {
        QFETCH(int, appended);
        QFETCH(QStringList, kept);
        ZMLogRing ring;
        QCOMPARE(ring.capacity(), 200);
        for (const QString& line : numbered(1, appended)) {
            ring.append(line);
        }
        QCOMPARE(ring.lines(), kept);
    }

    // A text of several lines takes one place per line, whatever its line breaks.
    void countsLinesNotTexts() {
        ZMLogRing ring(4);
        ring.append(QStringLiteral("a"));
        // Four lines after "a" make five for four places, so "a" drops out. The pair \r\n counts
        // as one break, or an empty line would stand between "c" and "d".
        ring.append(QStringLiteral("b\nc\r\nd\re"));
        QCOMPARE(ring.lines(), (QStringList{"b", "c", "d", "e"}));
    }

    // Records of the named loggers land in the program's ring, with their error and stack.
    void recordsOfTheLoggers() {
        const ZMLogger& logger = ZMLogger::get(QStringLiteral("ZMVersionCheck"));
        logger.config(QStringLiteral("not recorded"));
        logger.info(QStringLiteral("ON_CheckResponse"));
        logger.severe(QStringLiteral("check failed"), QStringLiteral("timeout"),
                      QStringLiteral("#0 f\n#1 g"));
        // The one severe call fills four places: its message, its error and two stack lines. Only
        // the message line names the level and logger.
        QCOMPARE(untimed(ZMLogRing::instance().lines()),
                 (QStringList{"INFO ZMVersionCheck: ON_CheckResponse",
                              "SEVERE ZMVersionCheck: check failed", "timeout", "#0 f", "#1 g"}));
    }

    // The debug console's lines are kept too and still reach the handler installed before.
    void qtMessagesPassThrough() {
        const QtMessageHandler before = qInstallMessageHandler(earlierHandler);
        ZMLogRing::captureQtMessages();
        // Capturing again must change nothing. A capture that took itself for the earlier handler
        // would repeat messages or call itself without end.
        ZMLogRing::captureQtMessages();
        qDebug().noquote() << "Message not sent: relay unreachable";
        qWarning("careful");
        QCOMPARE(passedOn(), (QStringList{"Message not sent: relay unreachable", "careful"}));
        QCOMPARE(untimed(ZMLogRing::instance().lines()),
                 (QStringList{"DEBUG: Message not sent: relay unreachable", "WARNING: careful"}));
        qInstallMessageHandler(before);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMLogRing)
#include "test_zm_log_ring.moc"
