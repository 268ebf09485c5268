#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include "pkg_core/logging/zm_log_ring.h"
#include "pkg_core/logging/zm_logger.h"
#include "pkg_core_ui/utils/platform_util.h"
#include "pkg_dark_mode/models/zm_dark_mode_model.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/widgets/diagnostics_consent.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/string_feedback.h"
#include "pkg_state_management/common/zm_provider.h"
#include "services/diagnostics.h"
#include "services/feedback_mailer.h"
#include "skarvel_test_main.h"
#include "test_report_mail_relay.h"
#include "widgets/feedback_button.h"

using pkg_core::ZMBuildVersion;
using pkg_feedback::DiagnosticsConsent;
using pkg_state_management::ZMProvider;
using skarvel::FeedbackMailer;
namespace diagnostics = skarvel::diagnostics;

namespace {

const ZMBuildVersion kVersion(QStringLiteral("skarvel"),
                              QStringLiteral("Build 2026-09-29 - 05:46:52"),
                              QStringLiteral("Revision 49193"), QStringLiteral("Version 1.1.19"));

diagnostics::Facts someFacts() {
    diagnostics::Facts facts;
    facts.version = kVersion;
    facts.productName = QStringLiteral("macOS 14.5");
    facts.productVersion = QStringLiteral("14.5");
    facts.kernelType = QStringLiteral("darwin");
    facts.kernelVersion = QStringLiteral("23.5.0");
    facts.cpuArchitecture = QStringLiteral("arm64");
    facts.qtVersion = QStringLiteral("6.4.2");
    facts.screens = {{QStringLiteral("Built-in"), QSize(1512, 982), 2.0},
                     {QStringLiteral("DELL U2720Q"), QSize(2560, 1440), 1.5}};
    facts.windowSize = QSize(1000, 800);
    facts.locale = QStringLiteral("de_DE");
    facts.appearance = QStringLiteral("dark");
    facts.repository = QStringLiteral("https://pub.zelmor.invalid/");
    facts.installerSignatures = QStringLiteral("checked with 2 keys");
    facts.log = {QStringLiteral("10:00:00.000 INFO ZMVersionCheck: ON_CheckResponse"),
                 QStringLiteral("10:00:01.000 DEBUG: Grüße")};
    return facts;
}

}  // namespace

class TestFeedbackDiagnostics : public QObject {
    Q_OBJECT

    ReportMailRelay relay_;
    std::unique_ptr<QTemporaryDir> data_;
    QTemporaryDir workingFolder_;

private slots:
    void initTestCase() {
        QVERIFY2(relay_.prepare(), "openssl, /usr/bin/python3 or the relay script is missing");
        qputenv("USER", "tester");
        pkg_core_ui::PlatformUtil::resetForTesting();
        // The repository of this run has a user name and password in its address.
        QFile env(workingFolder_.filePath(QStringLiteral("dart_zm.env")));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write("PUBLISH_TO=http://deploy:s3cret@127.0.0.1:9/pub/\n");
        env.close();
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
    }

    void init() {
        relay_.clear();
        data_ = std::make_unique<QTemporaryDir>();
        pkg_core::ZMLogRing::instance().clear();
    }

    void textOfTheFacts() {
        const QString expected = QString::fromUtf8(
            "Program: skarvel\n"
            "Version 1.1.19\n"
            "Build 2026-09-29 - 05:46:52\n"
            "Revision 49193\n"
            "Operating system: macOS 14.5 (version 14.5)\n"
            "Kernel: darwin 23.5.0\n"
            "Processor architecture: arm64\n"
            "Qt: 6.4.2\n"
            "Screen 1: 1512 x 982, device pixel ratio 2 (Built-in)\n"
            "Screen 2: 2560 x 1440, device pixel ratio 1.5 (DELL U2720Q)\n"
            "Window: 1000 x 800\n"
            "System locale: de_DE\n"
            "Appearance: dark\n"
            "Repository: https://pub.zelmor.invalid/\n"
            "Installer signatures: checked with 2 keys\n"
            "\n"
            "Log of this run (last 2 lines):\n"
            "10:00:00.000 INFO ZMVersionCheck: ON_CheckResponse\n"
            "10:00:01.000 DEBUG: Grüße\n");
        const QString text = diagnostics::text(someFacts());
        QCOMPARE(text, expected);
        // Who and where are in the mail's first line already.
        QVERIFY(!text.contains(pkg_core_ui::PlatformUtil::hostName()));
        QCOMPARE(diagnostics::attachment(QStringLiteral("a\nb\r\nc\n")),
                 QByteArray("a\r\nb\r\nc\r\n"));
    }

    // The credentials in the repository's address are for its requests only.
    void repositoryWithoutCredentials() {
        QWidget window;
        const diagnostics::Facts facts = diagnostics::collect(&window);
        QCOMPARE(facts.repository, QStringLiteral("http://127.0.0.1:9/pub"));
        const QString text = diagnostics::text(facts);
        QVERIFY(text.contains(QStringLiteral("\nRepository: http://127.0.0.1:9/pub\n")));
        QVERIFY2(!text.contains(QStringLiteral("s3cret")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("deploy")), qPrintable(text));
    }

    // The facts as the program sees them from a widget under its providers. What the system
    // says is checked by its form; what this build and this test fix, by its value.
    void collectedFromTheProgram() {
        QWidget window;
        window.resize(900, 700);
        ZMProvider<ZMBuildVersion>::provide(&window, [](QObject*) { return kVersion; });
        auto& dark = ZMProvider<pkg_dark_mode::ZMDarkModeModel>::provide(
            &window, [](QObject*) { return std::make_unique<pkg_dark_mode::ZMDarkModeModel>(); });
        dark.toggleMode();
        auto* child = new QWidget(&window);
        pkg_core::ZMLogger::get(QStringLiteral("MyPage")).info(QStringLiteral("ON_Refresh"));

#if defined(Q_OS_MACOS)
        const QString kernel = QStringLiteral("darwin");
#elif defined(Q_OS_LINUX)
        const QString kernel = QStringLiteral("linux");
#else
        const QString kernel = QStringLiteral("\\w+");
#endif
#if defined(Q_PROCESSOR_X86_64)
        const QString processor = QStringLiteral("x86_64");
#elif defined(Q_PROCESSOR_ARM_64)
        const QString processor = QStringLiteral("arm64");
#else
        const QString processor = QStringLiteral("\\w+");
#endif
        const QStringList patterns = {
            QStringLiteral("Program: skarvel"),
            QStringLiteral("Version 1\\.1\\.19"),
            QStringLiteral("Build 2026-09-29 - 05:46:52"),
            QStringLiteral("Revision 49193"),
            QStringLiteral("Operating system: \\S.* \\(version .*\\)"),
            QStringLiteral("Kernel: %1 \\d+\\.\\d+\\S*").arg(kernel),
            QStringLiteral("Processor architecture: ") + processor,
            // The Qt this test was built with; a patch release may differ at run time.
            QStringLiteral("Qt: %1\\.%2\\.\\d+").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR),
            // The offscreen platform that ctest sets has one screen.
            QStringLiteral("Screen 1: [1-9]\\d* x [1-9]\\d*, device pixel ratio [1-9][.\\d]* "
                           "\\(.*\\)"),
            QStringLiteral("Window: 900 x 700"),
            // ctest runs every test with LC_ALL=C.UTF-8.
            QStringLiteral("System locale: C"),
            QStringLiteral("Appearance: dark"),
            // This test's dart_zm.env, without its credentials.
            QStringLiteral("Repository: http://127\\.0\\.0\\.1:9/pub"),
            // No key in this build nor in this test's dart_zm.env.
            QStringLiteral("Installer signatures: not checked \\(no key configured\\)"),
            QString(),
            QStringLiteral("Log of this run \\(last 1 lines\\):"),
            QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d INFO MyPage: ON_Refresh"),
            QString(),
        };
        const QString text = diagnostics::text(diagnostics::collect(child));
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), patterns.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns[i]));
            QVERIFY2(pattern.match(lines[i]).hasMatch(),
                     qPrintable(QStringLiteral("line %1: \"%2\" is not \"%3\"")
                                    .arg(i + 1)
                                    .arg(lines[i], patterns[i])));
        }

        // Without providers: the fallback record, light.
        QWidget stranger;
        const diagnostics::Facts bare = diagnostics::collect(&stranger);
        QCOMPARE(bare.version, ZMBuildVersion::fallback());
        QCOMPARE(bare.appearance, QStringLiteral("light"));
    }

    // From the footer's button through the sheet to the relay: with the box checked the mail
    // has a third part whose text is the dialog's; unchecked it has the usual two.
    void mailFromTheSheet_data() {
        QTest::addColumn<bool>("attach");
        QTest::newRow("checked") << true;
        QTest::newRow("unchecked") << false;
    }
    void mailFromTheSheet() {
        QFETCH(bool, attach);
        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));
        FeedbackMailer mailer(ReportMailRelay::addresses(), relay_.settings(port),
                              data_->filePath(QStringLiteral("outbox")));
        QList<FeedbackMailer::Outcome> outcomes;

        QWidget window;
        window.resize(1000, 800);
        ZMProvider<ZMBuildVersion>::provide(&window, [](QObject*) { return kVersion; });
        auto* app = new QWidget;
        auto* button = new skarvel::FeedbackButton(
            [&](const pkg_feedback::UserFeedback& feedback) {
                mailer.send(
                    kVersion, feedback.text, feedback.screenshot,
                    [&](const FeedbackMailer::Outcome& outcome) { outcomes << outcome; },
                    feedback.diagnostics);
                return QtFuture::makeReadyFuture();
            },
            app);
        auto* overlay = new pkg_feedback::FeedbackOverlay(app, &window);
        overlay->setGeometry(0, 0, 1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pkg_core::ZMLogger::get(QStringLiteral("ZMPubDevVersion")).info(QStringLiteral("seen"));

        button->ON_Pressed();
        pkg_feedback::FeedbackWidget* fw = overlay->feedbackWidget();
        QTRY_COMPARE(fw->animation()->status(), pkg_feedback::FeedbackAnimation::Status::completed);
        pkg_feedback::StringFeedback* content = fw->bottomSheet()->content();
        DiagnosticsConsent* consent = content->diagnosticsConsent();
        QVERIFY(consent != nullptr);
        QCOMPARE(consent->checkBox()->text(), QStringLiteral("Attach system details"));
        QVERIFY(consent->checkBox()->isChecked());
        QCOMPARE(consent->showLink()->text(), QStringLiteral("Show"));

        QTest::mouseClick(consent->showLink(), Qt::LeftButton);
        QDialog* dialog = consent->dialog();
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        auto* view = dialog->findChild<QPlainTextEdit*>(QStringLiteral("diagnostics_text"));
        QVERIFY(view->isReadOnly());
        const QString shown = view->toPlainText();
        QCOMPARE(shown, consent->text());
        QVERIFY(shown.startsWith(QStringLiteral("Program: skarvel\nVersion 1.1.19\n")));
        QVERIFY(shown.contains(QStringLiteral("Window: 1000 x 800\n")));
        QVERIFY(shown.contains(QStringLiteral(" INFO ZMPubDevVersion: seen\n")));
        // Logged after the dialog showed: not in what goes either.
        pkg_core::ZMLogger::get(QStringLiteral("late")).info(QStringLiteral("after showing"));
        dialog->close();

        if (!attach) {
            QTest::mouseClick(consent->checkBox(), Qt::LeftButton);
            QVERIFY(!consent->checkBox()->isChecked());
        }
        content->field()->setPlainText(QStringLiteral("The list is empty."));
        QTest::mouseClick(content->submitButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 30000);
        QVERIFY2(outcomes[0].succeeded, qPrintable(outcomes[0].text));

        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        const QJsonArray parts = received[0]["message"]["parts"].toArray();
        using R = ReportMailRelay;
        QCOMPARE(parts[0]["content_type"].toString(), QStringLiteral("multipart/alternative"));
        QVERIFY(R::payload(parts[0]["parts"][0]).endsWith("\r\n\r\nThe list is empty.\r\n"));
        QCOMPARE(parts[1]["content_type"].toString(), QStringLiteral("image/png"));
        if (!attach) {
            QCOMPARE(parts.size(), 2);
            return;
        }
        QCOMPARE(parts.size(), 3);
        const QJsonObject details = parts[2].toObject();
        QCOMPARE(details["content_type"].toString(), QStringLiteral("text/plain"));
        QVERIFY2(R::header(details, "Content-Type").contains("charset=UTF-8", Qt::CaseInsensitive),
                 qPrintable(R::header(details, "Content-Type")));
        QCOMPARE(R::header(details, "Content-Disposition"),
                 QStringLiteral("attachment; filename=\"diagnostics.txt\""));
        QCOMPARE(R::header(details, "Content-ID"), QStringLiteral("<absent>"));
        QCOMPARE(R::payload(details), diagnostics::attachment(shown));
        QVERIFY(!R::payload(details).contains("after showing"));
    }

    // A repository address that cannot be used stops nothing: its line says why, and the
    // feedback goes as written. The address is read once per run, so this runs in a process
    // of its own, started in a folder whose dart_zm.env names an unusable address.
    void unusableRepository() {
        QTemporaryDir folder;
        QFile env(folder.filePath(QStringLiteral("dart_zm.env")));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write("PUBLISH_TO=file:///etc\n");
        env.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SKARVEL_UNUSABLE_REPOSITORY"), folder.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("feedbackWithUnusableRepository")});
        QVERIFY(child.waitForStarted(30000));
        // Bounded only so that a broken build cannot hang the suite.
        QVERIFY(child.waitForFinished(90000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        QVERIFY2(
            output.contains("PASS   : TestFeedbackDiagnostics::feedbackWithUnusableRepository()"),
            output.constData());
    }

    // Run by unusableRepository in a process of its own.
    void feedbackWithUnusableRepository() {
        const QString folder = qEnvironmentVariable("SKARVEL_UNUSABLE_REPOSITORY");
        if (folder.isEmpty()) {
            QSKIP("Runs in the process that unusableRepository starts");
        }
        QVERIFY(QDir::setCurrent(folder));
        const QString line = QStringLiteral(
            "\nRepository: not usable: PUBLISH_TO must be an http or https address: "
            "file:///etc\n");
        QVERIFY(diagnostics::text(diagnostics::collect(nullptr)).contains(line));

        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));
        FeedbackMailer mailer(ReportMailRelay::addresses(), relay_.settings(port),
                              data_->filePath(QStringLiteral("outbox")));
        QList<FeedbackMailer::Outcome> outcomes;
        QWidget window;
        window.resize(1000, 800);
        ZMProvider<ZMBuildVersion>::provide(&window, [](QObject*) { return kVersion; });
        auto* app = new QWidget;
        auto* button = new skarvel::FeedbackButton(
            [&](const pkg_feedback::UserFeedback& feedback) {
                mailer.send(
                    kVersion, feedback.text, feedback.screenshot,
                    [&](const FeedbackMailer::Outcome& outcome) { outcomes << outcome; },
                    feedback.diagnostics);
                return QtFuture::makeReadyFuture();
            },
            app);
        auto* overlay = new pkg_feedback::FeedbackOverlay(app, &window);
        overlay->setGeometry(0, 0, 1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        button->ON_Pressed();
        pkg_feedback::FeedbackWidget* fw = overlay->feedbackWidget();
        QTRY_COMPARE(fw->animation()->status(), pkg_feedback::FeedbackAnimation::Status::completed);
        pkg_feedback::StringFeedback* content = fw->bottomSheet()->content();
        DiagnosticsConsent* consent = content->diagnosticsConsent();
        QVERIFY(consent->checkBox()->isChecked());
        QTest::mouseClick(consent->showLink(), Qt::LeftButton);
        QDialog* dialog = consent->dialog();
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        const QString shown =
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("diagnostics_text"))->toPlainText();
        QVERIFY2(shown.contains(line), qPrintable(shown));
        dialog->close();

        content->field()->setPlainText(QStringLiteral("Sent all the same."));
        QTest::mouseClick(content->submitButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 30000);
        QVERIFY2(outcomes[0].succeeded, qPrintable(outcomes[0].text));
        QTRY_VERIFY(!overlay->controller()->isVisible());
        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        const QJsonArray parts = received[0]["message"]["parts"].toArray();
        QVERIFY(ReportMailRelay::payload(parts[0]["parts"][0])
                    .endsWith("\r\n\r\nSent all the same.\r\n"));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(ReportMailRelay::payload(parts[2]), diagnostics::attachment(shown));
    }

    // Kept in the outbox while the relay is away, the details go with the mail later.
    void keptWithTheMail() {
        const quint16 port = socket_fixtures::closedPort();
        FeedbackMailer mailer(ReportMailRelay::addresses(), relay_.settings(port),
                              data_->filePath(QStringLiteral("outbox")));
        QList<FeedbackMailer::Outcome> outcomes;
        const auto record = [&](const FeedbackMailer::Outcome& o) { outcomes << o; };
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        const QString details = QString::fromUtf8("Program: skarvel\nÄrger\n");
        const QString id = mailer.send(kVersion, QStringLiteral("later"), QByteArrayLiteral("png"),
                                       record, details);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 30000);
        QVERIFY(!outcomes[0].succeeded);

        ServerProcess relay;
        QCOMPARE(relay_.start(relay, ReportMailRelay::Kind::StartTls, port), port);
        FeedbackMailer nextRun(ReportMailRelay::addresses(), relay_.settings(port),
                               data_->filePath(QStringLiteral("outbox")));
        nextRun.retry(id, record);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 2, 30000);
        QVERIFY2(outcomes[1].succeeded, qPrintable(outcomes[1].text));
        const QJsonArray parts = relay_.received().constFirst()["message"]["parts"].toArray();
        QCOMPARE(parts.size(), 3);
        QCOMPARE(ReportMailRelay::payload(parts[2]), diagnostics::attachment(details));
        QCOMPARE(ReportMailRelay::header(parts[2].toObject(), "Content-Disposition"),
                 QStringLiteral("attachment; filename=\"diagnostics.txt\""));
    }
};

SKARVEL_TEST_MAIN(TestFeedbackDiagnostics)
#include "test_feedback_diagnostics.moc"
