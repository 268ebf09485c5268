#include <QProcess>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <stdexcept>

#include "application/error_report_handler.h"
#include "application/skarvel_application.h"
#include "error_stream.h"
#include "pkg_core_ui/utils/platform_util.h"
#include "pkg_state_management/common/zm_provider.h"
#include "services/error_report_mailer.h"
#include "test_home.h"
#include "test_report_mail_relay.h"

using skarvel::ErrorReportHandler;
using skarvel::ErrorReportMailer;

namespace {

// An object whose handler of its own events fails. A posted event: a throw out of Qt's
// mouse delivery leaks the event point Qt was delivering, and notify is the same for both.
const QEvent::Type kFail = static_cast<QEvent::Type>(QEvent::User + 1);

class Thrower : public QObject {
public:
    int handled = 0;

protected:
    void customEvent(QEvent* event) override {
        if (event->type() == kFail) {
            ++handled;
            throw std::runtime_error("Bad state: thrown in an event handler");
        }
    }
};

}  // namespace

// Errors that escape event handlers: the application object catches them and hands them
// to the error hook, whose handler mails them; the program wires this up at its start.
class TestErrorHook : public QObject {
    Q_OBJECT

    ReportMailRelay relay_;

private slots:
    void initTestCase() {
        QVERIFY2(relay_.prepare(), "openssl, /usr/bin/python3 or the relay script is missing");
        QVERIFY(qobject_cast<skarvel::SkarvelApplication*>(QCoreApplication::instance()));
        qputenv("USER", "tester");
        pkg_core_ui::PlatformUtil::resetForTesting();
    }

    void init() { relay_.clear(); }

    void exceptionInAnEventHandlerIsMailed() {
        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY(port != 0);
        ErrorReportMailer mailer(relay_.settings(port));
        ErrorReportHandler::install();
        ErrorReportHandler::setMailer(&mailer);
        QWidget window;
        pkg_state_management::ZMProvider<skarvel::FeedbackData>::provide(
            &window, [](QObject*) { return ReportMailRelay::addresses(); });
        ErrorReportHandler::setMainWindow(&window);
        Thrower thrower;
        ErrorStream errors;
        QSignalSpy finished(&mailer, &ErrorReportMailer::finished);

        QCoreApplication::postEvent(&thrower, new QEvent(kFail));
        QTRY_COMPARE(thrower.handled, 1);
        QCOMPARE(errors.lines(), (QStringList{"Bad state: thrown in an event handler", "null"}));
        QCOMPARE(mailer.sentCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY2(finished[0][0].toBool(), qPrintable(finished[0][1].toString()));
        QVERIFY(relay_.settle());
        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        const QJsonObject root = received[0]["message"].toObject();
        QCOMPARE(ReportMailRelay::header(root, "Subject"),
                 QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        const QString header =
            "skarvel/1.1.19/tester@" + pkg_core_ui::PlatformUtil::hostName() + " (macos)";
        QCOMPARE(ReportMailRelay::payload(root["parts"][0]["parts"][0]),
                 (header + "\r\n\r\nBad state: thrown in an event handler\r\nnull\r\n").toUtf8());

        // The program goes on: the next event arrives as the first did.
        QCoreApplication::postEvent(&thrower, new QEvent(kFail));
        QTRY_COMPARE(thrower.handled, 2);

        ErrorReportHandler::setMainWindow(nullptr);
        ErrorReportHandler::setMailer(nullptr);
        pkg_core_ui::ZMErrorHook::setHandler({});
    }

    // The real program, its relay named in dart_zm.env of its working folder, with a plugin
    // that throws from an event handler once the window shows: the handler that start-up
    // installed writes its two lines and mails the error to the addresses above the main
    // window.
    void startupInstallsTheHandler() {
        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY(port != 0);
        QTemporaryDir work;
        QVERIFY(relay_.writeEnvironment(work.filePath(QStringLiteral("dart_zm.env")), port));

        QTemporaryDir applications;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PROBE_PLUGIN_PATH));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                           QStringLiteral("skarvelerrorprobe"));
        environment.insert(QStringLiteral("USER"), QStringLiteral("tester"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(work.path());
        program.start(QStringLiteral(SKARVEL_EXECUTABLE),
                      {QStringLiteral("--applications"), applications.path()});
        QVERIFY(program.waitForStarted(10000));
        const bool delivered = QTest::qWaitFor(
            [&] { return relay_.receivedCount() > 0 || program.state() == QProcess::NotRunning; },
            60000);
        QVERIFY(relay_.settle());
        program.terminate();
        program.waitForFinished(10000);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(delivered, qPrintable(err));

        const QStringList lines = err.split(u'\n');
        const qsizetype at = lines.indexOf(QStringLiteral("Bad state: thrown by the probe"));
        QVERIFY2(at >= 0, qPrintable(err));
        QCOMPARE(lines.value(at + 1), QStringLiteral("null"));
        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        const QByteArray plain =
            ReportMailRelay::payload(received[0]["message"]["parts"][0]["parts"][0]);
        QVERIFY2(plain.endsWith("\r\n\r\nBad state: thrown by the probe\r\nnull\r\n"),
                 plain.constData());
    }
};

int main(int argc, char** argv) {
    skarvel_test::TestHome home(argv[0]);
    if (!home.isReady()) {
        return 1;
    }
    skarvel::SkarvelApplication app(argc, argv);
    if (!home.verify()) {
        return 1;
    }
    TestErrorHook test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_error_hook.moc"
