/*
 * Checks two ways of writing to a console: one puts a text and a line break on a C stream, the
 * other sends the text through Qt's message system. The first is read back from a temporary file
 * while the writer is still open. The second is observed in two places, the handler defined here
 * and the log ring of the process. Both outlive a single test, so they are emptied before the
 * message is sent.
 */
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core/logging/zm_log_ring.h"
#include "skarvel_test_main.h"

using namespace pkg_core;

namespace {

struct Message {
    QtMsgType type;
    QString text;
};

// A Qt message handler is a plain function pointer and can carry no state, so what it receives
// goes to this static list.
QList<Message>& received() {
    static QList<Message> messages;
    return messages;
}

void receive(QtMsgType type, const QMessageLogContext&, const QString& text) {
    received().append({type, text});
}

// std::unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never leads to
// fclose(nullptr).
struct Close {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

}  // namespace

class TestZMConsoleOutput : public QObject {
    Q_OBJECT

private slots:
    // What a reader of the stream finds at once, without the writer closing or flushing it.
    void standardErrorGetsTheWholeTextAndALineBreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("one line") << "Skipped Tool.app: no manifest"
                                  << QByteArray("Skipped Tool.app: no manifest\n");
        QTest::newRow("several lines") << "/Applications/Tool.app\nunknown key"
                                       << QByteArray("/Applications/Tool.app\nunknown key\n");
        QTest::newRow("not ASCII") << QStringLiteral("Größe überschritten")
                                   << QStringLiteral("Größe überschritten\n").toUtf8();
        // Both lengths are needed, since a conversion that looks for the end itself would stop at
        // the NUL. Three characters in, four bytes out with the line break.
        QTest::newRow("a NUL inside") << QString::fromUtf16(u"a\0b", 3) << QByteArray("a\0b\n", 4);
        QTest::newRow("empty") << QString() << QByteArray("\n");
    }
    void standardErrorGetsTheWholeTextAndALineBreak() {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        QTemporaryFile file;
        QVERIFY(file.open());
        // A second handle on the same file: reading through the first one shows only what has left
        // the stream's buffer.
        const std::unique_ptr<std::FILE, Close> stream(
            std::fopen(QFile::encodeName(file.fileName()).constData(), "w"));
        QVERIFY(stream != nullptr);
        // Fully buffered, unlike stderr: only a flush gets the text out before the close.
        std::setvbuf(stream.get(), nullptr, _IOFBF, 1 << 16);
        toStandardError(text, stream.get());
        QCOMPARE(file.readAll(), written);
    }

    // One debug message with the text as it is (no quotes, no escapes), reaching the handler
    // installed before and the log ring that feedback diagnostics carry.
    void developerConsoleIsOneDebugMessageKeptInTheRing() {
        received().clear();
        // The handler goes in before the capture starts, because the capture passes messages on to
        // whatever was installed at that moment.
        const QtMessageHandler before = qInstallMessageHandler(receive);
        ZMLogRing::captureQtMessages();
        ZMLogRing::instance().clear();
        const QString text = QStringLiteral("Message not sent: \"relay\" said\tno\nat C:\\mail");
        toDeveloperConsole(text);
        // Put back before the comparisons, as a failing QCOMPARE returns at once and would leave
        // the handler installed.
        qInstallMessageHandler(before);
        QCOMPARE(received().size(), 1);
        QCOMPARE(received().at(0).type, QtDebugMsg);
        QCOMPARE(received().at(0).text, text);
        const QStringList lines = ZMLogRing::instance().lines();
        // The single \n splits the text into two ring lines, and only the first carries the time
        // and level.
        QCOMPARE(lines.size(), 2);
        QVERIFY(
            lines.at(0).endsWith(QStringLiteral(" DEBUG: Message not sent: \"relay\" said\tno")));
        QCOMPARE(lines.at(1), QStringLiteral("at C:\\mail"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMConsoleOutput)
#include "test_zm_console_output.moc"
