#include <QFutureWatcher>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "application/error_report_handler.h"
#include "error_stream.h"
#include "pkg_core_ui/navigation/navigator_key.h"
#include "pkg_core_ui/utils/platform_util.h"
#include "pkg_feedback/services/screenshot_controller.h"
#include "pkg_state_management/common/zm_provider.h"
#include "services/error_report_mailer.h"
#include "skarvel_test_main.h"
#include "test_report_mail_relay.h"

using pkg_core_ui::ZMErrorDetails;
using pkg_core_ui::ZMErrorHook;
using pkg_state_management::ZMProvider;
using skarvel::ErrorReportHandler;
using skarvel::ErrorReportMailer;
using skarvel::FeedbackData;

namespace {

enum class Window { NotYetMade, Gone, KeyHolderGone, WithoutAddresses };

}  // namespace

// Declared before the tests use them, as clang requires.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Window)

class TestErrorReport : public QObject {
    Q_OBJECT

    ReportMailRelay relay_;
    std::unique_ptr<ServerProcess> process_;
    std::unique_ptr<ErrorReportMailer> mailer_;
    std::unique_ptr<QWidget> window_;
    QString header_;

    // The program's window with the addresses among its providers.
    void makeWindow() {
        window_ = std::make_unique<QWidget>();
        ZMProvider<FeedbackData>::provide(window_.get(),
                                          [](QObject*) { return ReportMailRelay::addresses(); });
        ErrorReportHandler::setMainWindow(window_.get());
    }

private slots:
    void initTestCase() {
        QVERIFY2(relay_.prepare(), "openssl, /usr/bin/python3 or the relay script is missing");
        qputenv("USER", "tester");
        pkg_core_ui::PlatformUtil::resetForTesting();
        header_ = "skarvel/1.1.19/tester@" + pkg_core_ui::PlatformUtil::hostName() + " (macos)";
        ErrorReportHandler::install();
    }

    void init() {
        relay_.clear();
        process_ = std::make_unique<ServerProcess>();
        const quint16 port = relay_.start(*process_);
        QVERIFY(port != 0);
        mailer_ = std::make_unique<ErrorReportMailer>(relay_.settings(port));
        ErrorReportHandler::setMailer(mailer_.get());
    }

    void cleanup() {
        window_.reset();
        ErrorReportHandler::setMainWindow(nullptr);
        pkg_core_ui::NavigatorKey::attach(nullptr);
        ErrorReportHandler::setMailer(nullptr);
        mailer_.reset();
        process_.reset();
    }

    void cleanupTestCase() { pkg_core_ui::ZMErrorHook::setHandler({}); }

    void mailedReport_data() {
        QTest::addColumn<QString>("exception");
        QTest::addColumn<std::optional<QString>>("stack");
        QTest::addColumn<QString>("textTail");
        QTest::addColumn<QString>("htmlTail");
        QTest::newRow("two lines, three stack lines")
            << "Bad state: a\nb" << std::optional<QString>("#0 f (<anonymous>)\n#1 g & h\n#2 main")
            << "Bad state: a\nb\r\n#0 f (<anonymous>)\n#1 g & h\n#2 main\r\n"
            << "<p>Bad state: a</p>\n<p>b</p><p></p><p>#0 f (&lt;anonymous&gt;)</p>\n"
               "<p>#1 g &amp; h</p>\n<p>#2 main</p><p></p>";
        QTest::newRow("no stack") << "Exception: boom" << std::optional<QString>()
                                  << "Exception: boom\r\nnull\r\n"
                                  << "<p>Exception: boom</p><p></p><p>null</p><p></p>";
    }
    void mailedReport() {
        QFETCH(QString, exception);
        QFETCH(std::optional<QString>, stack);
        QFETCH(QString, textTail);
        QFETCH(QString, htmlTail);
        makeWindow();
        ErrorStream errors;
        QSignalSpy finished(mailer_.get(), &ErrorReportMailer::finished);
        ZMErrorHook::report({exception, stack});
        // Standard error has the error and the stack, nothing more; the send runs on.
        QCOMPARE(errors.lines(), (exception + "\n" + stack.value_or("null")).split(u'\n'));
        QCOMPARE(mailer_->sentCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY2(finished[0][0].toBool(), qPrintable(finished[0][1].toString()));

        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0]["mail_from"].toString(), QStringLiteral("noreply@skarvel.test"));
        QCOMPARE(
            received[0]["rcpt_tos"].toArray(),
            (QJsonArray{"feedback@skarvel.test", "first@skarvel.test", "second@skarvel.test"}));
        const QJsonObject root = received[0]["message"].toObject();
        using R = ReportMailRelay;
        QCOMPARE(R::header(root, "From"), QStringLiteral("skarvel <noreply@skarvel.test>"));
        QCOMPARE(R::header(root, "To"), QStringLiteral("feedback@skarvel.test"));
        QCOMPARE(R::header(root, "Cc"), QStringLiteral("first@skarvel.test, second@skarvel.test"));
        QCOMPARE(R::header(root, "Subject"), QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        // No attachment: the alternative part alone.
        const QJsonArray parts = root["parts"].toArray();
        QCOMPARE(parts.size(), 1);
        const QJsonArray bodies = parts[0]["parts"].toArray();
        QCOMPARE(R::payload(bodies[0]), (header_ + "\r\n\r\n" + textTail).toUtf8());
        QCOMPARE(R::payload(bodies[1]), ("<p>" + header_ + "</p><p></p>" + htmlTail).toUtf8());
    }

    void notMailedWithoutWindow_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("reason");
        QTest::newRow("before the window exists") << Window::NotYetMade << "No main window";
        QTest::newRow("after the window is gone") << Window::Gone << "No main window";
        QTest::newRow("after the navigator is gone") << Window::KeyHolderGone << "No main window";
        QTest::newRow("no addresses above the window") << Window::WithoutAddresses << "Provider";
    }
    void notMailedWithoutWindow() {
        QFETCH(Window, window);
        QFETCH(QString, reason);
        switch (window) {
            case Window::NotYetMade:
                break;
            case Window::Gone:
                makeWindow();
                window_.reset();
                break;
            case Window::KeyHolderGone:
                pkg_core_ui::NavigatorKey::attach(new QWidget());
                delete pkg_core_ui::NavigatorKey::currentContext();
                break;
            case Window::WithoutAddresses:
                window_ = std::make_unique<QWidget>();
                ErrorReportHandler::setMainWindow(window_.get());
                break;
        }
        ErrorStream errors;
        ZMErrorHook::report({"first frame failed", std::nullopt});
        const QStringList lines = errors.lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("first frame failed"));
        QCOMPARE(lines[1], QStringLiteral("null"));
        QVERIFY2(lines[2].contains(reason), qPrintable(lines[2]));
        QCOMPARE(mailer_->sentCount(), 0);

        // Not counted as reported: once the window is there, the same error is mailed.
        makeWindow();
        QSignalSpy finished(mailer_.get(), &ErrorReportMailer::finished);
        ZMErrorHook::report({"first frame failed", std::nullopt});
        QCOMPARE(mailer_->sentCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(relay_.receivedCount(), 1);
    }

    // Without a window given, the holder of the navigator key leads to the addresses.
    void mailedThroughNavigatorKey() {
        window_ = std::make_unique<QWidget>();
        ZMProvider<FeedbackData>::provide(window_.get(),
                                          [](QObject*) { return ReportMailRelay::addresses(); });
        pkg_core_ui::NavigatorKey::attach(new QWidget(window_.get()));
        QSignalSpy finished(mailer_.get(), &ErrorReportMailer::finished);
        ErrorStream errors;
        ZMErrorHook::report({"from the navigator", std::nullopt});
        QCOMPARE(errors.lines(), (QStringList{"from the navigator", "null"}));
        QCOMPARE(mailer_->sentCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(relay_.receivedCount(), 1);
    }

    void sameErrorMailedOnce() {
        makeWindow();
        ErrorStream errors;
        QSignalSpy finished(mailer_.get(), &ErrorReportMailer::finished);
        for (int frame = 0; frame < 3; ++frame) {
            ZMErrorHook::report({"overflow by 3 pixels", QStringLiteral("#0 paint")});
        }
        // Same text, other stack: another error.
        ZMErrorHook::report({"overflow by 3 pixels", QStringLiteral("#0 layout")});
        QCOMPARE(mailer_->sentCount(), 2);
        // Every occurrence still reaches standard error.
        QCOMPARE(errors.lines().size(), 8);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        QCOMPARE(relay_.receivedCount(), 2);
    }

    void limitPerRun() {
        makeWindow();
        ErrorStream errors;
        QSignalSpy finished(mailer_.get(), &ErrorReportMailer::finished);
        const int limit = ErrorReportMailer::kMaxReportsPerRun;
        QCOMPARE(limit, 20);
        for (int i = 1; i <= limit + 3; ++i) {
            ZMErrorHook::report({QStringLiteral("error %1").arg(i), std::nullopt});
        }
        QCOMPARE(mailer_->sentCount(), limit);
        const QStringList lines = errors.lines();
        // Two lines per error, and the notice once, right after the 21st error.
        QCOMPARE(lines.size(), 2 * (limit + 3) + 1);
        QCOMPARE(lines[2 * (limit + 1) - 2], QStringLiteral("error 21"));
        QCOMPARE(lines[2 * (limit + 1)],
                 QStringLiteral("20 errors have been mailed in this run: further error reports "
                                "are suppressed"));
        QCOMPARE(lines.filter("suppressed").size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), limit, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(relay_.receivedCount(), limit, 30000);
        QStringList subjects;
        for (const QJsonObject& mail : relay_.received()) {
            const QByteArray plain =
                ReportMailRelay::payload(mail["message"]["parts"][0]["parts"][0]);
            subjects << QString::fromUtf8(plain).section("\r\n", 2, 2);
        }
        subjects.sort();
        QVERIFY(!subjects.contains("error 21"));
        QCOMPARE(QSet<QString>(subjects.begin(), subjects.end()).size(), limit);
    }

    void failedScreenshotCapture() {
        makeWindow();
        ErrorStream errors;
        QSignalSpy finished(mailer_.get(), &ErrorReportMailer::finished);
        pkg_feedback::ScreenshotController controller;
        QFutureWatcher<QByteArray> watcher;
        QSignalSpy done(&watcher, &QFutureWatcher<QByteArray>::finished);
        watcher.setFuture(controller.capture());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(mailer_->sentCount(), 1);
        const QString text = QStringLiteral(
            "Exception: _containerKey.currentContext is null. Thus we can't create a screenshot");
        QCOMPARE(errors.lines(), (QStringList{text, "null"}));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(ReportMailRelay::payload(received[0]["message"]["parts"][0]["parts"][0]),
                 (header_ + "\r\n\r\n" + text + "\r\nnull\r\n").toUtf8());
    }

    void sendFailureOnConsole() {
        makeWindow();
        auto unreachable = std::make_unique<ErrorReportMailer>(
            relay_.settings(socket_fixtures::closedPort(), "test-ca.pem", 1000));
        ErrorReportHandler::setMailer(unreachable.get());
        QSignalSpy finished(unreachable.get(), &ErrorReportMailer::finished);
        ErrorStream errors;
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Message not sent: .*127\\.0\\.0\\.1"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SMTP relay 127\\.0\\.0\\.1"));
        ZMErrorHook::report({"lost", std::nullopt});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(!finished[0][0].toBool());
        // Nothing more on standard error, and nothing retried.
        QCOMPARE(errors.lines(), (QStringList{"lost", "null"}));
        QCOMPARE(unreachable->sentCount(), 1);
        ErrorReportHandler::setMailer(mailer_.get());
    }

    // The program's own mailer reads the relay's settings for each report: a dart_zm.env
    // mended during the run counts from the next report.
    void settingsReadForEachReport() {
        makeWindow();
        struct Restore {
            QString folder = QDir::currentPath();
            ~Restore() {
                QDir::setCurrent(folder);
                qDeleteAll(QCoreApplication::instance()->findChildren<ErrorReportMailer*>());
            }
        } restore;
        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        const auto environment = [this](quint16 port) {
            QFile env(QStringLiteral("dart_zm.env"));
            return env.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   env.write(QStringLiteral("SMTP_HOST=127.0.0.1\nSMTP_PORT=%1\nSMTP_CA_FILE=%2\n")
                                 .arg(port)
                                 .arg(relay_.authority(QStringLiteral("test-ca.pem")))
                                 .toUtf8()) > 0;
        };
        QVERIFY(environment(socket_fixtures::closedPort()));
        ErrorReportHandler::setMailer(nullptr);
        ErrorStream errors;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SMTP relay "));
        ZMErrorHook::report({"before the mend", std::nullopt});
        const QList<ErrorReportMailer*> own =
            QCoreApplication::instance()->findChildren<ErrorReportMailer*>();
        QCOMPARE(own.size(), 1);
        QSignalSpy finished(own.first(), &ErrorReportMailer::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(!finished[0][0].toBool());

        QVERIFY(environment(process_->port()));
        ZMErrorHook::report({"after the mend", std::nullopt});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        QVERIFY2(finished[1][0].toBool(), qPrintable(finished[1][1].toString()));
        QCOMPARE(relay_.receivedCount(), 1);
        QCOMPARE(own.first()->sentCount(), 2);
    }
};

SKARVEL_TEST_MAIN(TestErrorReport)
#include "test_error_report.moc"
