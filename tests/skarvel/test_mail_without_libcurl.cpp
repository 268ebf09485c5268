/*
 * Sends one feedback mail and retries it while the curl library is replaced by one that is too
 * old, and checks that both attempts fail with the reason and leave a single entry in the outbox.
 * The outcomes arrive later through a callback, so the test waits for each before going on.
 */
#include <QtTest>

#include "pkg_platform/common/curl_library.h"
#include "services/feedback_mailer.h"
#include "skarvel_test_main.h"
#include "test_report_mail_relay.h"

using skarvel::FeedbackMailer;

namespace {

const pkg_core::ZMBuildVersion kVersion(QStringLiteral("skarvel"),
                                        QStringLiteral("Build 2026-09-29 - 05:46:52"),
                                        QStringLiteral("Revision 49193"),
                                        QStringLiteral("Version 1.1.19"));

}  // namespace

// Feedback written while libcurl cannot serve (here a stand-in that is too old) fails with
// the reason and waits in the outbox, as when the relay is away; Retry fails the same way
// and keeps it.
class TestMailWithoutLibcurl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Must come before the first mail, so that the attempts meet this library. FAKE_CURL_OLD
        // is a string literal from the build and shows up again in the expected message.
        pkg_platform::detail::setCurlLibraryForTesting(QStringLiteral(FAKE_CURL_OLD));
    }

    void mailWaitsInTheOutbox() {
        // Declared before the mailer, so the directory is removed only after the mailer is gone.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        pkg_platform::SmtpSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = 9;
        FeedbackMailer mailer(ReportMailRelay::addresses(), settings, data.filePath("outbox"));
        QList<FeedbackMailer::Outcome> outcomes;
        auto record = [&outcomes](const FeedbackMailer::Outcome& outcome) { outcomes << outcome; };
        // The attachment is just the eight bytes of the PNG signature. The returned id is what
        // retry() needs to find the kept mail.
        const QString id = mailer.send(kVersion, QStringLiteral("it broke"),
                                       QByteArray("\x89PNG\r\n\x1a\n"), record);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 20000);
        mailer.retry(id, record);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 2, 20000);
        // Asking for this exact reason shows that the version stopped the mail, not a failed
        // connection to the port above.
        const QString needed = QStringLiteral("libcurl 7.85.0 or later is needed: ") +
                               QStringLiteral(FAKE_CURL_OLD) + QStringLiteral(" is version 7.84.0");
        for (const FeedbackMailer::Outcome& outcome : outcomes) {
            QCOMPARE(outcome.id, id);
            QVERIFY(!outcome.succeeded);
            QVERIFY(!outcome.refused);
            QVERIFY2(outcome.text.contains(needed), qPrintable(outcome.text));
        }
        // One id after two failures: the retry used the kept entry and did not add another.
        QCOMPARE(mailer.outbox(), QStringList{id});
        // On disk the entry is a file named after the id, again just one.
        QCOMPARE(QDir(data.filePath("outbox")).entryList({"*.json"}, QDir::Files),
                 QStringList{id + ".json"});
    }
};

SKARVEL_TEST_MAIN(TestMailWithoutLibcurl)
#include "test_mail_without_libcurl.moc"
