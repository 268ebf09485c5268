/*
 * Drives the feedback mailer against a local SMTP relay process and checks both ends: what the
 * sender reports and keeps, and what the relay received. A typical test starts a relay or picks a
 * closed port, builds a mailer with matching settings, sends or retries mails, and waits until the
 * callback from record() has filled outcomes_. Mailers built within one test share one outbox
 * folder inside data_, so a second mailer stands for a later or parallel run of the program.
 * relay_ serves the whole class, so init() must clear it, replace the folder and empty outcomes_
 * before each test.
 */
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

#include "pkg_core_ui/utils/platform_util.h"
#include "services/feedback_mailer.h"
#include "skarvel_test_main.h"
#include "test_report_mail_relay.h"

using pkg_core::ZMBuildVersion;
using skarvel::FeedbackMailer;
using Kind = ReportMailRelay::Kind;

namespace {

// The product name and number return in the expected subject "[FEEDBACK] skarvel 1.1.19" and in
// the body's header line, where the word "Version" is dropped.
const ZMBuildVersion kVersion(QStringLiteral("skarvel"),
                              QStringLiteral("Build 2026-09-29 - 05:46:52"),
                              QStringLiteral("Revision 49193"), QStringLiteral("Version 1.1.19"));

// Builds the same 5008 bytes on each call, so a test can compare a received or kept screenshot
// with a fresh call. They start with the PNG signature but are no decodable image; the length 8 is
// passed with the literal so that the signature is taken as raw bytes.
QByteArray screenshotBytes() {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // 7919 is odd, so any 256 successive steps produce every byte value once: 0, 239, 222 and so
    // on. That includes zero, CR and LF, which a transfer that treats the image as text would
    // spoil.
    for (int i = 0; i < 5000; ++i) {
        bytes.append(static_cast<char>((i * 7919) % 256));
    }
    return bytes;
}

// Selects how failureKeepsMail sets up the other end. Untrusted uses an ordinary relay and changes
// only the authority file the mailer checks against.
enum class Failure { Plain, Untrusted, Refused, Silent, Closed };

}  // namespace

// Declared before the tests use them, as clang requires.
Q_DECLARE_METATYPE(Failure)

class TestFeedbackMailer : public QObject {
    Q_OBJECT

    ReportMailRelay relay_;
    // A pointer, because init() swaps in a new directory for each test; dropping the old one
    // deletes it with its contents.
    std::unique_ptr<QTemporaryDir> data_;
    // Collects the outcomes of all mailers in a test in the order they arrive. Indexes therefore
    // run on across sends and retries unless a test clears the list itself.
    QList<FeedbackMailer::Outcome> outcomes_;

    // Only names the path and creates nothing, which lets unwritableOutbox put a plain file there
    // first.
    QString outbox() const { return data_->filePath("outbox"); }

    // The settings are given once as a value, so this mailer keeps its port for life. Tests that
    // bring a relay back must start it on that same port; settingsReadForEachSend passes a
    // function instead.
    std::unique_ptr<FeedbackMailer> mailer(const pkg_platform::SmtpSettings& settings) {
        return std::make_unique<FeedbackMailer>(ReportMailRelay::addresses(), settings, outbox());
    }

    // Each call returns a new callback, yet all append to the same list, so one outcome is added
    // per callback invoked and not per mail sent.
    FeedbackMailer::Callback record() {
        return [this](const FeedbackMailer::Outcome& outcome) { outcomes_ << outcome; };
    }

    // Files in the outbox besides the lock files of mails on their way.
    QStringList outboxFiles() const {
        // Sorting by name puts a mail's .json before its .png. Marks ending in .refused are left
        // out as well.
        return QDir(outbox()).entryList({"*.json", "*.png"}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip all the tests, so none of them runs without a working
        // relay.
        QVERIFY2(relay_.prepare(), "openssl, /usr/bin/python3 or the relay script is missing");
        // receivedMail expects "tester@" and the host name in the mail, so the user name is fixed
        // here, before PlatformUtil is reset.
        qputenv("USER", "tester");
        pkg_core_ui::PlatformUtil::resetForTesting();
    }

    void init() {
        // Several tests compare the number of received mails with an exact count, which holds only
        // if the relay's record starts empty.
        relay_.clear();
        data_ = std::make_unique<QTemporaryDir>();
        QVERIFY(data_->isValid());
        outcomes_.clear();
    }

    void defaultOutboxInDataFolder() {
        // Qt builds AppDataLocation from these two names, so they must be set before the folder is
        // asked for.
        QCoreApplication::setOrganizationName("Zelmor");
        QCoreApplication::setApplicationName("skarvel");
        QCOMPARE(FeedbackMailer::defaultOutboxFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/outbox");
        // The comparison above would also pass if Qt returned an empty location, as both sides
        // would then be "/outbox"; this check catches that.
        QVERIFY(FeedbackMailer::defaultOutboxFolder().startsWith(qEnvironmentVariable("HOME")));
    }

    // htmlText is the text as the HTML part must show it: markup characters escaped and each line
    // break turned into one <br>. The CR LF row makes sure that the pair counts as one break, not
    // two.
    void receivedMail_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("htmlText");
        QTest::newRow("two lines with markup")
            << "line one\nline <b>two</b> & more"
            << "line one<br>line &lt;b&gt;two&lt;/b&gt; &amp; more";
        QTest::newRow("empty text") << ""
                                    << "";
        QTest::newRow("non-ASCII, CR LF") << QString::fromUtf8("Grüße\r\n✓ \"quoted\"")
                                          << QString::fromUtf8("Grüße<br>✓ &quot;quoted&quot;");
    }
    // Follows one mail the whole way: the outbox while it is sent, the reported outcome, the SMTP
    // envelope, and then each MIME part as the relay decoded it.
    void receivedMail() {
        QFETCH(QString, text);
        QFETCH(QString, htmlText);
        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));
        auto sender = mailer(relay_.settings(port));
        const QString id = sender->send(kVersion, text, screenshotBytes(), record());
        // Kept until the relay has it.
        QCOMPARE(sender->outbox(), QStringList{id});
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        QVERIFY2(outcomes_[0].succeeded, qPrintable(outcomes_[0].text));
        QCOMPARE(outcomes_[0].id, id);
        QVERIFY(outcomes_[0].text.startsWith("Sent to 3 recipient(s) through 127.0.0.1:"));
        QCOMPARE(sender->outbox(), QStringList());
        // The mail has already left the list above, but its lock file may still be in the folder,
        // so this check polls instead of looking once.
        QTRY_COMPARE(QDir(outbox()).entryList(QDir::Files), QStringList());

        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        // Hides the member function record() for the rest of this test, which sends nothing more.
        const QJsonObject& record = received[0];
        QCOMPARE(record["mail_from"].toString(), QStringLiteral("noreply@skarvel.test"));
        // The envelope must name the Cc addresses too: a relay delivers by the envelope and not by
        // the To and Cc headers.
        QCOMPARE(
            record["rcpt_tos"].toArray(),
            (QJsonArray{"feedback@skarvel.test", "first@skarvel.test", "second@skarvel.test"}));
        QVERIFY(record["tls"].toBool());

        const QJsonObject root = record["message"].toObject();
        using R = ReportMailRelay;
        QCOMPARE(root["content_type"].toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(R::header(root, "From"), QStringLiteral("skarvel <noreply@skarvel.test>"));
        QCOMPARE(R::header(root, "To"), QStringLiteral("feedback@skarvel.test"));
        QCOMPARE(R::header(root, "Cc"), QStringLiteral("first@skarvel.test, second@skarvel.test"));
        QCOMPARE(R::header(root, "Subject"), QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        QCOMPARE(R::header(root, "Bcc"), QStringLiteral("<absent>"));

        // The platform name is written out, so the expectation holds only where the mailer reports
        // macos.
        const QString header =
            "skarvel/1.1.19/tester@" + pkg_core_ui::PlatformUtil::hostName() + " (macos)";
        // The expected tree is mixed, holding first an alternative with the plain and HTML bodies,
        // then the image. Other tests reach the plain body by the same path, parts[0] and then
        // parts[0] again.
        const QJsonArray parts = root["parts"].toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0]["content_type"].toString(), QStringLiteral("multipart/alternative"));
        const QJsonArray bodies = parts[0]["parts"].toArray();
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies[0]["content_type"].toString(), QStringLiteral("text/plain"));
        // The body is the header line, an empty line, the text with its own line breaks unchanged,
        // and a closing CR LF. For the empty text that leaves the header followed by three CR LF
        // pairs.
        QCOMPARE(R::payload(bodies[0]), (header + "\r\n\r\n" + text + "\r\n").toUtf8());
        QCOMPARE(bodies[1]["content_type"].toString(), QStringLiteral("text/html"));
        // The cid in the image link must equal the Content-ID checked below without its angle
        // brackets, or a mail program cannot show the screenshot in place.
        QCOMPARE(R::payload(bodies[1]),
                 ("<p>" + header + "</p><p></p><p>" + htmlText +
                  "</p><p></p><p><img src=\"cid:screenshot@1.0\" alt=\"screenshot\"/></p>")
                     .toUtf8());

        const QJsonObject image = parts[1].toObject();
        QCOMPARE(image["content_type"].toString(), QStringLiteral("image/png"));
        QCOMPARE(R::header(image, "Content-ID"), QStringLiteral("<screenshot@1.0>"));
        QCOMPARE(R::header(image, "Content-Disposition"),
                 QStringLiteral("attachment; filename=\"screenshot.png\""));
        QCOMPARE(R::payload(image), screenshotBytes());
    }

    // The error column is a fragment searched for without regard to case, because the full text
    // varies, for example with the port.
    void failureKeepsMail_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("error");
        QTest::newRow("no STARTTLS offered") << Failure::Plain << "STARTTLS";
        QTest::newRow("untrusted authority") << Failure::Untrusted << "certificate";
        QTest::newRow("refused recipient") << Failure::Refused << "550";
        // curl says "server response timeout" or "Operation timed out", as its timers fall.
        QTest::newRow("relay never answers") << Failure::Silent << "time";
        QTest::newRow("connection refused") << Failure::Closed << "127.0.0.1";
    }
    // Whatever goes wrong, the result must be the same: one failed outcome, one finished signal
    // with the same text, both files still in the outbox, and nothing accepted by the relay.
    void failureKeepsMail() {
        QFETCH(Failure, failure);
        QFETCH(QString, error);
        ServerProcess relay;
        // Declared outside the switch so that the socket stays open for the whole test. If it
        // closed at the end of its case, the connection would be refused instead of left without
        // an answer.
        std::unique_ptr<socket_fixtures::Listener> silent;
        quint16 port = 0;
        QString authority = "test-ca.pem";
        switch (failure) {
            case Failure::Plain:
                port = relay_.start(relay, Kind::Plain);
                break;
            case Failure::Untrusted:
                // The relay itself is in order here; the send must fail because the mailer is told
                // to trust other-ca.pem, which did not issue the relay's certificate.
                port = relay_.start(relay);
                authority = "other-ca.pem";
                break;
            case Failure::Refused:
                port = relay_.start(relay, Kind::Refusing);
                break;
            case Failure::Silent:
                silent = std::make_unique<socket_fixtures::Listener>(false);
                port = silent->port();
                break;
            case Failure::Closed:
                port = socket_fixtures::closedPort();
                break;
        }
        QVERIFY(port != 0);
        // Short only where the wait itself is tested: every TLS connection loads the
        // system's authorities too, which takes a while on a loaded machine.
        auto sender =
            mailer(relay_.settings(port, authority, failure == Failure::Silent ? 1000 : 10000));
        // The signal's arguments are read by position below: the id, whether the send succeeded,
        // and the text.
        QSignalSpy finished(sender.get(), &FeedbackMailer::finished);
        // Must come before the send. It also works as a check, since Qt Test fails the test if the
        // announced message never appears.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: .+"));
        const QString id = sender->send(kVersion, "keep me", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        QVERIFY(!outcomes_[0].succeeded);
        QCOMPARE(outcomes_[0].id, id);
        QVERIFY2(outcomes_[0].text.contains(error, Qt::CaseInsensitive),
                 qPrintable(outcomes_[0].text));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][1].toBool(), false);
        QCOMPARE(finished[0][2].toString(), outcomes_[0].text);
        // The mail and its screenshot wait in the outbox; the lock has gone.
        QCOMPARE(sender->outbox(), QStringList{id});
        QCOMPARE(outboxFiles(), (QStringList{id + ".json", id + ".png"}));
        QFile png(QDir(outbox()).filePath(id + ".png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        QCOMPARE(png.readAll(), screenshotBytes());
        // Stopping the relay first means the count can no longer change. In the Silent and Closed
        // cases it was never started.
        relay.stop();
        QCOMPARE(relay_.receivedCount(), 0);
    }

    // The relay is down for two mails, then comes back on the same port: the failure's
    // "Retry" and the retry after a later successful send deliver each mail once.
    void retryAfterRelayReturns() {
        // The port is chosen while nothing listens on it, and the relay is started on it later,
        // because the mailer keeps the port it was given.
        const quint16 port = socket_fixtures::closedPort();
        auto sender = mailer(relay_.settings(port));
        // One announcement covers one message, so two failing mails need two.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        const QString first = sender->send(kVersion, "first", screenshotBytes(), record());
        const QString second = sender->send(kVersion, "second", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 2, 30000);
        QVERIFY(!outcomes_[0].succeeded && !outcomes_[1].succeeded);
        QCOMPARE(sender->outbox(), (QStringList{first, second}));

        ServerProcess relay;
        QCOMPARE(relay_.start(relay, Kind::StartTls, port), port);
        // Created after the two failures, so it counts only what follows: index 0 is the first
        // mail, index 1 the second.
        QSignalSpy finished(sender.get(), &FeedbackMailer::finished);
        sender->retry(first, record());
        // A second Retry while the first is on its way waits for it instead of sending.
        sender->retry(first, record());
        // The two failures plus one outcome for each of the two retries make 4, although the first
        // mail travels only once.
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 4, 30000);
        QVERIFY(outcomes_[2].succeeded && outcomes_[3].succeeded);
        QCOMPARE(outcomes_[2].id, first);
        QCOMPARE(outcomes_[3].id, first);
        // That success sent the rest of the outbox.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        // The second mail left without a callback, as neither retry() nor setOutboxCallback() gave
        // it one. Only the signal shows it, and outcomes_ stays at 4.
        QCOMPARE(finished[1][0].toString(), second);
        QVERIFY(finished[1][1].toBool());
        QCOMPARE(sender->outbox(), QStringList());

        // Nothing goes twice, whatever is retried later.
        sender->retry(first, record());
        // Checked without waiting: retrying a mail that has already gone calls back with success
        // before retry() returns, which makes the fifth outcome.
        QCOMPARE(outcomes_.size(), 5);
        QVERIFY(outcomes_[4].succeeded);
        sender->retryOutbox();
        sender->send(kVersion, "third", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 6, 30000);
        QTRY_COMPARE(finished.size(), 3);
        QTRY_COMPARE(QDir(outbox()).entryList(QDir::Files), QStringList());
        // A second copy of any of them would arrive only now.
        QVERIFY(relay_.settle());
        QCOMPARE(finished.size(), 3);
        QList<QByteArray> plainBodies;
        for (const QJsonObject& mail : relay_.received()) {
            // Takes the plain text part of the received mail: the alternative comes first in the
            // message, and the plain body first within it.
            plainBodies << ReportMailRelay::payload(mail["message"]["parts"][0]["parts"][0]);
        }
        QCOMPARE(plainBodies.size(), 3);
        QVERIFY(plainBodies[0].endsWith("\r\n\r\nfirst\r\n"));
        QVERIFY(plainBodies[1].endsWith("\r\n\r\nsecond\r\n"));
        QVERIFY(plainBodies[2].endsWith("\r\n\r\nthird\r\n"));
    }

    // Mails kept by an earlier run go at the next start; two instances started together
    // never send the same mail.
    void outboxAtNextStart() {
        {
            // The inner scope destroys this mailer once its sends have failed, as the end of a run
            // would, leaving just the files in the outbox.
            auto earlier = mailer(relay_.settings(socket_fixtures::closedPort()));
            for (const char* text : {"one", "two", "three"}) {
                QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
                earlier->send(kVersion, text, screenshotBytes(), record());
            }
            QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 3, 30000);
        }
        // A screenshot left by a run that stopped before writing its mail.
        QFile orphan(QDir(outbox()).filePath("20260101-000000-000-deadbeef.png"));
        QVERIFY(orphan.open(QIODevice::WriteOnly));
        orphan.close();
        // Three mails with two files each make 6, and the orphan is the seventh. The later wait
        // for an empty folder therefore also requires the orphan to be removed.
        QCOMPARE(outboxFiles().size(), 7);

        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY(port != 0);
        auto a = mailer(relay_.settings(port));
        auto b = mailer(relay_.settings(port));
        QSignalSpy finishedA(a.get(), &FeedbackMailer::finished);
        QSignalSpy finishedB(b.get(), &FeedbackMailer::finished);
        // Both mailers start on the same folder, and the first is asked again while it is still
        // busy. Neither may lead to a second copy.
        a->retryOutbox();
        b->retryOutbox();
        a->retryOutbox();
        // Each mail holds its lock file until its send has ended.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(outbox()).entryList(QDir::Files), QStringList(), 30000);
        QVERIFY(relay_.settle());
        // Which mailer sends which mail is not fixed, so only the sum is checked; a mail sent by
        // both would raise it to 4.
        QCOMPARE(finishedA.size() + finishedB.size(), 3);
        QCOMPARE(relay_.receivedCount(), 3);
        QStringList texts;
        for (const QJsonObject& mail : relay_.received()) {
            const QByteArray plain =
                ReportMailRelay::payload(mail["message"]["parts"][0]["parts"][0]);
            // The first empty line ends the header line, and skipping its four characters leaves
            // the user's text with the closing CR LF, such as "one\r\n".
            texts << QString::fromUtf8(plain.mid(plain.indexOf("\r\n\r\n") + 4));
        }
        // Two mailers deliver side by side, so the order of arrival is open; sorting gives one,
        // three, two.
        texts.sort();
        QCOMPARE(texts, (QStringList{"one\r\n", "three\r\n", "two\r\n"}));
    }

    // Kept mails leave one at a time, oldest first, and report through the outbox callback.
    void keptMailsGoOneAtATime() {
        QStringList ids;
        {
            auto earlier = mailer(relay_.settings(socket_fixtures::closedPort()));
            for (const char* text : {"one", "two", "three"}) {
                QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
                // The ids are collected in sending order, and the later checks of order compare
                // with this list.
                ids << earlier->send(kVersion, text, screenshotBytes(), record());
            }
            QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 3, 30000);
            QCOMPARE(earlier->waiting(), ids);
        }
        // Drops the three failures so that outcomes_[i] belongs to ids[i] below.
        outcomes_.clear();
        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY(port != 0);
        auto sender = mailer(relay_.settings(port));
        // retryOutbox() is called without a callback, so the outcomes of its mails reach the test
        // through this one.
        sender->setOutboxCallback(record());
        // How many mails the relay holds as each send ends: the next starts only then.
        QList<int> receivedWhenFinished;
        connect(sender.get(), &FeedbackMailer::finished, this,
                [&] { receivedWhenFinished << relay_.receivedCount(); });
        sender->retryOutbox();
        // The oldest is on its way; the others wait their turn, queued, not waiting.
        QCOMPARE(sender->sending(), ids[0]);
        QCOMPARE(sender->waiting(), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 3, 30000);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(outcomes_[i].succeeded, qPrintable(outcomes_[i].text));
            QCOMPARE(outcomes_[i].id, ids[i]);
        }
        // Each send ends with exactly one more mail at the relay. Had the three gone together, an
        // early signal could already have seen 2 or 3.
        QCOMPARE(receivedWhenFinished, (QList<int>{1, 2, 3}));
        // In the order they were kept.
        QStringList texts;
        for (const QJsonObject& mail : relay_.received()) {
            const QByteArray plain =
                ReportMailRelay::payload(mail["message"]["parts"][0]["parts"][0]);
            texts << QString::fromUtf8(plain.mid(plain.indexOf("\r\n\r\n") + 4));
        }
        // Not sorted, unlike in outboxAtNextStart: with one mailer the order of arrival is part of
        // what is tested.
        QCOMPARE(texts, (QStringList{"one\r\n", "two\r\n", "three\r\n"}));
        QCOMPARE(sender->outbox(), QStringList());
    }

    // A mail the relay refuses for good stays, marked with the relay's answer; it is not
    // sent again on its own, in this run or the next, only when the user retries it.
    void refusedMailWaitsForTheUser() {
        ServerProcess refusing;
        const quint16 port = relay_.start(refusing, Kind::Refusing);
        QVERIFY(port != 0);
        auto sender = mailer(relay_.settings(port));
        sender->setOutboxCallback(record());
        QSignalSpy finished(sender.get(), &FeedbackMailer::finished);
        // The full text is given and not a pattern, so the relay's answer must be passed on
        // unchanged.
        QTest::ignoreMessage(QtDebugMsg, "Message not sent: 550 5.1.1 Recipient refused");
        const QString id = sender->send(kVersion, "refused", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        QVERIFY(!outcomes_[0].succeeded);
        QVERIFY(outcomes_[0].refused);
        QCOMPARE(outcomes_[0].text, QStringLiteral("550 5.1.1 Recipient refused"));
        QVERIFY(sender->isRefused(id));
        QCOMPARE(sender->refusal(id), QStringLiteral("550 5.1.1 Recipient refused"));
        // A refused mail still counts as waiting. The difference is that retryOutbox() passes over
        // it, as the next checks show.
        QCOMPARE(sender->waiting(), QStringList{id});

        // A later success does not take it along, nor does the next start.
        sender->retryOutbox();
        // An empty id means that no send was started.
        QCOMPARE(sender->sending(), QString());
        // Shares only the outbox folder with the first mailer, so it can know of the refusal only
        // from what was kept there.
        auto next = mailer(relay_.settings(port));
        next->retryOutbox();
        QCOMPARE(next->sending(), QString());
        QVERIFY(next->isRefused(id));
        QCOMPARE(next->waiting(), QStringList{id});
        // The spy watches the first mailer alone: its one signal is the refusal, and retryOutbox()
        // added none.
        QCOMPARE(finished.size(), 1);

        // The user mended the cause and retries: it goes, and its mark goes with it.
        refusing.stop();
        ServerProcess relay;
        QCOMPARE(relay_.start(relay, Kind::StartTls, port), port);
        // Unlike retryOutbox(), this call also takes refused mails.
        next->retryWaiting(record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 2, 30000);
        QVERIFY2(outcomes_[1].succeeded, qPrintable(outcomes_[1].text));
        QCOMPARE(outcomes_[1].id, id);
        QVERIFY(!next->isRefused(id));
        QCOMPARE(next->waiting(), QStringList());
        // An empty folder means that the .refused mark has been deleted along with the mail's
        // files.
        QTRY_COMPARE(QDir(outbox()).entryList(QDir::Files), QStringList());
        QCOMPARE(relay_.receivedCount(), 1);
    }

    // A refusal before the secure session is up may come from anyone on the path: the mail
    // is not parked for good but waits as for an unreachable relay, and goes with the outbox
    // once the relay is reachable securely.
    void refusalBeforeTheSecureSession_data() {
        // Each stage comes before TLS is established, so the answer travels unencrypted and
        // nothing proves that it is the relay's.
        QTest::addColumn<QString>("stage");
        QTest::newRow("554 in the greeting") << "greeting";
        QTest::newRow("554 to EHLO") << "ehlo";
        QTest::newRow("554 to STARTTLS") << "starttls";
    }
    void refusalBeforeTheSecureSession() {
        QFETCH(QString, stage);
        ServerProcess scripted;
        // The backslash is doubled, so the relay script is given the escape as text. The pattern
        // below demands that no ESC character reaches the message.
        const quint16 port =
            relay_.startRefusing(scripted, stage, QStringLiteral("554 5.7.1 Go away\\x1b[2J"));
        QVERIFY2(port != 0, qPrintable(scripted.errorOutput()));
        auto sender = mailer(relay_.settings(port));
        sender->setOutboxCallback(record());
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression("^Message not sent: SMTP relay 127\\.0\\.0\\.1:\\d+: No secure "
                               "session with the relay: [^\\x1b]+$"));
        const QString id = sender->send(kVersion, "not parked", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        QVERIFY(!outcomes_[0].succeeded);
        // The code is a permanent 554, and yet the outcome must not be marked as refused: what
        // counts is the stage at which it came.
        QVERIFY(!outcomes_[0].refused);
        QVERIFY(!sender->isRefused(id));
        QVERIFY(!QFile::exists(QDir(outbox()).filePath(id + ".refused")));
        QCOMPARE(sender->waiting(), QStringList{id});

        scripted.stop();
        ServerProcess relay;
        QCOMPARE(relay_.start(relay, Kind::StartTls, port), port);
        // This is the call that leaves a refused mail alone, so the mail going out here proves
        // that it was not parked.
        sender->retryOutbox();
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 2, 30000);
        QVERIFY2(outcomes_[1].succeeded, qPrintable(outcomes_[1].text));
        QCOMPARE(outcomes_[1].id, id);
        QCOMPARE(relay_.receivedCount(), 1);
        QCOMPARE(sender->outbox(), QStringList());
    }

    // What the relay answers is kept and reported printable and short.
    void refusalKeptPrintable() {
        ServerProcess scripted;
        // Long enough to force a cut: the readable start takes 27 characters, 427 with this tail,
        // so the test needs kMaxRelayTextLength to be below 427.
        const QString tail(400, u'x');
        const quint16 port =
            relay_.startRefusing(scripted, QStringLiteral("rcpt"),
                                 QStringLiteral("550 5.1.1 \\x1b[31mNo\\x07 such\\tuser ") + tail);
        QVERIFY2(port != 0, qPrintable(scripted.errorOutput()));
        auto sender = mailer(relay_.settings(port));
        // ESC and BEL disappear, the tab becomes a space, and the harmless rest of the colour
        // code, "[31m", stays. Cutting at the limit less 3 leaves room for the dots, so the result
        // is exactly as long as the limit.
        const QString expected = (QStringLiteral("550 5.1.1 [31mNo such user ") + tail)
                                     .left(pkg_platform::kMaxRelayTextLength - 3) +
                                 QStringLiteral("...");
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("Message not sent: ") + expected));
        const QString id = sender->send(kVersion, "refused", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        QVERIFY(outcomes_[0].refused);
        QCOMPARE(outcomes_[0].text, expected);
        QCOMPARE(sender->refusal(id), expected);
        // The mark's content is the refusal text itself, already shortened, with nothing added.
        QFile mark(QDir(outbox()).filePath(id + ".refused"));
        QVERIFY(mark.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(mark.readAll()), expected);
    }

    // The footer counts the mails the outbox sends until each has gone; the user's own send
    // is reported to the user and not counted.
    void pendingMails() {
        QStringList kept;
        {
            auto earlier = mailer(relay_.settings(socket_fixtures::closedPort()));
            for (const char* text : {"one", "two"}) {
                QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
                kept << earlier->send(kVersion, text, screenshotBytes(), record());
            }
            QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 2, 30000);
            QCOMPARE(earlier->pending(), kept);
        }
        outcomes_.clear();
        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY(port != 0);
        auto sender = mailer(relay_.settings(port));
        // Before anything is sent, a new mailer already counts the mails it finds in the folder.
        QCOMPARE(sender->pending(), kept);
        QList<qsizetype> pendingWhenFinished;
        connect(sender.get(), &FeedbackMailer::finished, this,
                [&] { pendingWhenFinished << sender->pending().size(); });
        sender->retryOutbox();
        // Once queued, the mails are no longer waiting but still pending, so the two lists differ
        // from here on.
        QCOMPARE(sender->waiting(), QStringList());
        QCOMPARE(sender->pending(), kept);
        sender->send(kVersion, "own", screenshotBytes(), record());
        QCOMPARE(sender->pending(), kept);
        QTRY_COMPARE_WITH_TIMEOUT(pendingWhenFinished.size(), 3, 30000);
        // The first signal leaves "two" pending, the second leaves none, and the third is the
        // user's own mail. Had that one finished earlier, the list would begin with 2 or hold 1
        // twice.
        QCOMPARE(pendingWhenFinished, (QList<qsizetype>{1, 0, 0}));
        QCOMPARE(relay_.receivedCount(), 3);

        // The user's Retry of a mail the outbox sends makes it the user's.
        auto offline = mailer(relay_.settings(socket_fixtures::closedPort()));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        const QString id = offline->send(kVersion, "again", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 2, 30000);
        QVERIFY(!outcomes_[1].succeeded);
        QCOMPARE(offline->pending(), QStringList{id});
        // A single message is announced for retryWaiting() and retry() together, because the
        // second call takes over the send already under way.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        offline->retryWaiting();
        QCOMPARE(offline->pending(), QStringList{id});
        offline->retry(id, record());
        // The mail now belongs to the user and leaves the count at once. When it fails, it waits
        // in the outbox again and is counted again, as the last check shows.
        QCOMPARE(offline->pending(), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 3, 30000);
        QCOMPARE(offline->pending(), QStringList{id});
    }

    // The relay's settings are read for each send, so a mended dart_zm.env counts from the
    // next send on, without a new start.
    void settingsReadForEachSend() {
        // Both values are atomic, so the settings function may run on another thread than the
        // test. They are declared before the sender because the function refers to them and they
        // must outlive it.
        std::atomic<int> reads{0};
        std::atomic<quint16> port{socket_fixtures::closedPort()};
        FeedbackMailer sender(
            ReportMailRelay::addresses(),
            [&] {
                ++reads;
                return relay_.settings(port);
            },
            outbox());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        const QString id = sender.send(kVersion, "mended", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        QVERIFY(!outcomes_[0].succeeded);
        QCOMPARE(reads.load(), 1);

        ServerProcess relay;
        // The relay need not take the closed port here: the next reading of the settings picks up
        // whatever port it got.
        port = relay_.start(relay);
        QVERIFY(port != 0);
        sender.retry(id, record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 2, 30000);
        QVERIFY2(outcomes_[1].succeeded, qPrintable(outcomes_[1].text));
        // One reading for the send and one for the retry; settings kept from the first send would
        // leave this at 1.
        QCOMPARE(reads.load(), 2);
        QCOMPARE(relay_.receivedCount(), 1);
    }

    // A kept mail that cannot be read is reported and left where it is, never dropped.
    void damagedKeptMail_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("error");
        QTest::newRow("screenshot missing") << "png"
                                            << "screenshot of the kept mail";
        QTest::newRow("message not JSON") << "json"
                                          << "is damaged";
    }
    void damagedKeptMail() {
        QFETCH(QString, damage);
        QFETCH(QString, error);
        ServerProcess relay;
        const quint16 closed = socket_fixtures::closedPort();
        auto sender = mailer(relay_.settings(closed));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        const QString id = sender->send(kVersion, "text", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        // The damage column is also the file's extension, so it selects which of the mail's two
        // files is spoiled.
        const QString damaged = QDir(outbox()).filePath(id + "." + damage);
        if (damage == "png") {
            QVERIFY(QFile::remove(damaged));
        } else {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Stops after a key, so it cannot be parsed as JSON. The file object closes at the end
            // of this block, which writes the data out before the retry reads it.
            file.write("{\"from\": ");
        }
        // With a working relay on the mailer's port, the damage is the only reason left for the
        // retry to fail.
        QCOMPARE(relay_.start(relay, Kind::StartTls, closed), closed);

        sender->retry(id, record());
        // Checked without waiting: the files are read before any connection is made, so the
        // failure is reported within retry().
        QCOMPARE(outcomes_.size(), 2);
        QVERIFY(!outcomes_[1].succeeded);
        QVERIFY2(outcomes_[1].text.contains(error), qPrintable(outcomes_[1].text));
        // No outbox callback is set, so the damage found by retryOutbox() shows only in this
        // message, which must name the same error.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: .*" + error));
        sender->retryOutbox();
        QCOMPARE(sender->outbox(), QStringList{id});
        QVERIFY(relay_.settle());
        QCOMPARE(relay_.receivedCount(), 0);
    }

    // Without an outbox the mail still goes, and its Retry works during the run.
    void unwritableOutbox() {
        // A plain file at the outbox path keeps the folder from being created, whatever rights the
        // user running the test has.
        QFile blocker(outbox());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const quint16 port = socket_fixtures::closedPort();
        auto sender = mailer(relay_.settings(port));
        // Two messages are expected from one send: the mail could not be kept, and then it could
        // not be sent.
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression("^Feedback not kept in the outbox: Cannot create "));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        const QString id = sender->send(kVersion, "no outbox", screenshotBytes(), record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 1, 30000);
        QVERIFY(!outcomes_[0].succeeded);

        ServerProcess relay;
        QCOMPARE(relay_.start(relay, Kind::StartTls, port), port);
        // There are no files to read the mail from, so this works only because the mailer still
        // holds it in memory.
        sender->retry(id, record());
        QTRY_COMPARE_WITH_TIMEOUT(outcomes_.size(), 2, 30000);
        QVERIFY2(outcomes_[1].succeeded, qPrintable(outcomes_[1].text));
        QCOMPARE(relay_.receivedCount(), 1);
        const QJsonObject mail = relay_.received()[0];
        QVERIFY(ReportMailRelay::payload(mail["message"]["parts"][0]["parts"][0])
                    .endsWith("\r\n\r\nno outbox\r\n"));
        // Gone: a further Retry reports success without sending.
        sender->retry(id, record());
        QCOMPARE(outcomes_.size(), 3);
        QVERIFY(outcomes_[2].succeeded);
        sender->retryOutbox();
        // Waits for any late copy, so that the count after it is final.
        QVERIFY(relay_.settle());
        QCOMPARE(relay_.receivedCount(), 1);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
SKARVEL_TEST_GUILESS_MAIN(TestFeedbackMailer)
#include "test_feedback_mailer.moc"
