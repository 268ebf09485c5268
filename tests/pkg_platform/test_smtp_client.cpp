#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/smtp_client.h"
#include "server_process.h"
#include "skarvel_test_main.h"
#include "smtp_relay.h"
#include "socket_fixtures.h"

using namespace pkg_platform;

namespace {

// For a web server beside the relay.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Gives 5008 bytes: the 8-byte signature and a fixed pattern. 7919 % 256 is 239, which is odd, so
// any 256 steps in a row pass through all byte values, NUL, CR and LF included. A transfer
// encoding that damages one of them shows up when the payload is compared.
QByteArray screenshotBytes() {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 5000; ++i) {
        bytes.append(static_cast<char>((i * 7919) % 256));
    }
    return bytes;
}

// The mail that the data rows start from; they change a copy. It has one To and two Cc recipients,
// which is where the "3 recipient(s)" in the success report comes from.
MailMessage feedbackMail() {
    MailMessage message;
    message.from = {QStringLiteral("noreply@skarvel.test"), QStringLiteral("skarvel")};
    message.to = {{QStringLiteral("feedback@skarvel.test"), QString()}};
    message.cc = {{QStringLiteral("first@skarvel.test"), QString()},
                  {QStringLiteral("second@skarvel.test"), QString()}};
    message.subject = QStringLiteral("[FEEDBACK] skarvel 1.1.19");
    message.textBody =
        QStringLiteral("skarvel/1.1.19/tester@host (macos)\r\n\r\nline one\r\nline two\r\n");
    // The cid link names the attachment's content ID without the angle brackets that the ID itself
    // carries. The line break inside the second paragraph must reach the relay unchanged.
    message.htmlBody = QStringLiteral(
        "<p>skarvel/1.1.19/tester@host (macos)</p><p></p><p>line one\r\nline two</p><p></p>"
        "<p><img src=\"cid:screenshot@1.0\" alt=\"screenshot\"/></p>");
    message.attachments = {{screenshotBytes(), QStringLiteral("image/png"),
                            QStringLiteral("screenshot.png"), QStringLiteral("<screenshot@1.0>")}};
    return message;
}

// How the far end behaves in failures(), which turns each value into a port. Silent and Closed
// start no relay process but use socket fixtures.
enum class Relay { StartTls, Plain, Refusing, Silent, Closed, StallsInData, OtherHostName };

// No character a terminal or a label would act on.
bool isPrintable(const QString& text) {
    for (QChar c : text) {
        // Other_Control covers the C0 and C1 controls and DEL, Other_Format the invisible
        // direction marks such as U+202E.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return false;
        }
    }
    return true;
}

// A FIFO that nothing writes to; whoever still waits to read it is let go when it goes.
class Fifo {
public:
    explicit Fifo(QString path) : path_(std::move(path)) {
        // A constructor cannot return the result, so it is kept for isValid(). Tests check that
        // first: without a FIFO at the path they would exercise a missing file instead.
        ok_ = ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
    }
    ~Fifo() {
        // Opening the write end releases a reader blocked in open(), and closing it gives that
        // reader end of file. With O_NONBLOCK the open fails at once when nobody reads; without it
        // the destructor itself would block.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
        // The name goes last, since the open above still needs it.
        QFile::remove(path_);
    }
    // A copy would remove the same path a second time when it is destroyed.
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    bool isValid() const { return ok_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    bool ok_ = false;
};

// What the authorities path names in authoritiesFile(). Only OneMiB and Link are accepted by the
// client.
enum class CaFile { Fifo, Folder, Device, OverOneMiB, OneMiB, Link };

}  // namespace

// Declared before the tests use them, as clang requires.
Q_DECLARE_METATYPE(MailMessage)
Q_DECLARE_METATYPE(Relay)
Q_DECLARE_METATYPE(CaFile)

class TestSmtpClient : public QObject {
    Q_OBJECT

private:
    QString cert(const QString& name) const { return smtp_.cert(name); }

    // Names of the mails the relay recorded, such as "1.json"; the list is empty when nothing was
    // delivered.
    QStringList received() const {
        return QDir(smtp_.out()).entryList({QStringLiteral("*.json")}, QDir::Files);
    }

    // Counts line ends in the scripted relay's "accepted" file. A file that cannot be opened
    // counts as 0, so a relay that took no mail need not have created one.
    int acceptedByRefusingRelay() const {
        QFile file(QDir(smtp_.out()).filePath(QStringLiteral("accepted")));
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }

    // Sends and waits for the outcome; the limit only keeps a broken build from hanging.
    static bool sendAndWait(SmtpReply* reply) {
        // The spy is connected before the state is checked, so no finish can slip in between the
        // two.
        QSignalSpy spy(reply, &SmtpReply::finished);
        // A reply that has finished already would not signal again, and waiting for it would cost
        // the full 30 seconds.
        if (!reply->isFinished()) {
            spy.wait(30000);
        }
        // The caller reads the same reply afterwards, so it has to outlive its signal. That
        // differs from receivedMessage, where a handler is set with onFinished and the reply then
        // goes away by itself.
        return reply->isFinished();
    }

    SmtpRelay smtp_;

private slots:
    void initTestCase() {
        // A failure in this slot stops the whole run, so the missing prerequisite is reported once
        // here and not as a failed start in each test.
        QVERIFY(QFile::exists(SmtpRelay::python()));
        QVERIFY2(QFile::exists(SmtpRelay::script()), qPrintable(SmtpRelay::script()));
        QVERIFY2(smtp_.prepare(), "openssl or the scripted relay is missing");
    }

    void init() {
        // Without this, records of an earlier row would be counted by received() in the next one,
        // and the first record would no longer be the current mail.
        smtp_.clear();
        QVERIFY(!smtp_.out().isEmpty());
    }

    // The "from" column is the From header as it reads once decoded, so encoded words and quoting
    // must resolve to exactly this text.
    void receivedMessage_data() {
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QString>("from");
        QTest::newRow("feedback") << feedbackMail() << "skarvel <noreply@skarvel.test>";
        MailMessage international = feedbackMail();
        international.from.displayName = QString::fromUtf8("Zoë Ågren");
        international.subject = QString::fromUtf8("Rückmeldung ✓ zu skarvel, bitte lesen");
        // The text holds what an encoder may spoil: a bare LF after CRLF line ends, and a literal
        // "=3D" that turns into "=" if it is decoded once too often.
        international.textBody = QString::fromUtf8("Grüße\r\n\r\nüber <b>alles</b>\n=3D\r\n");
        international.htmlBody = QString::fromUtf8("<p>Grüße</p><p>über <b>alles</b></p>");
        QTest::newRow("non-ASCII texts")
            << international << QString::fromUtf8("Zoë Ågren <noreply@skarvel.test>");
        MailMessage quoted = feedbackMail();
        // A comma and quotes have a meaning of their own in an address list, so this name has to
        // travel as a quoted string with its inner quotes escaped.
        quoted.from.displayName = QStringLiteral("Skarvel, \"the\" catalogue");
        // Written out as it stands, the line break would end the Subject header and make "lines"
        // the start of another one.
        quoted.subject = QStringLiteral("two\r\nlines");
        QTest::newRow("specials in the name")
            << quoted << "\"Skarvel, \\\"the\\\" catalogue\" <noreply@skarvel.test>";
    }
    void receivedMessage() {
        QFETCH(MailMessage, message);
        QFETCH(QString, from);
        ServerProcess relay;
        const quint16 port = smtp_.startRelay(relay, smtp_.tls());
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));

        SmtpClient client;
        // The settings are host, port, authorities file, the wait for an answer in milliseconds
        // and the wait while the mail is being sent, also in milliseconds; the last one stays
        // empty in all these tests. QPointer lets the test see when the reply is destroyed.
        QPointer<SmtpReply> reply =
            client.send({"127.0.0.1", port, cert("test-ca.pem"), 10000, 30000, QString()}, message);
        // A list and not a flag, so that a handler called twice is noticed as well as one not
        // called at all.
        QStringList outcomes;
        reply->onFinished(&client, [&](SmtpReply& r) {
            outcomes << (r.succeeded() ? r.report() : QStringLiteral("failed: ") + r.errorText());
        });
        // Waits for the reply to be destroyed, not just finished: once its handler has run, nobody
        // here deletes it. The client must stay alive until then.
        QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 30000);
        QCOMPARE(outcomes.size(), 1);
        QVERIFY2(outcomes.first().startsWith(
                     QStringLiteral("Sent to 3 recipient(s) through 127.0.0.1:")),
                 qPrintable(outcomes.first()));
        // The three recipients share one transaction, so the relay stores a single record.
        QCOMPARE(received(), QStringList{"1.json"});

        const QJsonObject record = smtp_.record(1);
        // This is the envelope, which decides where the mail goes. The headers are checked
        // separately below, as the two are sent independently.
        QCOMPARE(record["mail_from"].toString(), message.from.address);
        QCOMPARE(
            record["rcpt_tos"].toArray(),
            (QJsonArray{"feedback@skarvel.test", "first@skarvel.test", "second@skarvel.test"}));
        QVERIFY(record["tls"].toBool());

        const QJsonObject root = record["message"].toObject();
        QCOMPARE(root["content_type"].toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(SmtpRelay::header(root, "From"), from);
        QCOMPARE(SmtpRelay::header(root, "To"), QStringLiteral("feedback@skarvel.test"));
        QCOMPARE(SmtpRelay::header(root, "Cc"),
                 QStringLiteral("first@skarvel.test, second@skarvel.test"));
        // A line break in the subject is expected to arrive as one space: "two\r\nlines" becomes
        // "two lines". The other rows have none and stay as they are.
        QString subject = message.subject;
        subject.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        QCOMPARE(SmtpRelay::header(root, "Subject"), subject);
        QCOMPARE(SmtpRelay::header(root, "Bcc"), QStringLiteral("<absent>"));

        // The expected tree is multipart/mixed holding first a multipart/alternative, with the
        // plain text before the HTML, and then the image.
        const QJsonArray parts = root["parts"].toArray();
        QCOMPARE(parts.size(), 2);
        const QJsonObject alternative = parts[0].toObject();
        QCOMPARE(alternative["content_type"].toString(), QStringLiteral("multipart/alternative"));
        const QJsonArray bodies = alternative["parts"].toArray();
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies[0]["content_type"].toString(), QStringLiteral("text/plain"));
        // Payloads are compared as decoded bytes, so any transfer encoding will do as long as it
        // brings back the exact UTF-8 text and its line ends.
        QCOMPARE(SmtpRelay::payload(bodies[0].toObject()), message.textBody.toUtf8());
        QCOMPARE(bodies[1]["content_type"].toString(), QStringLiteral("text/html"));
        QCOMPARE(SmtpRelay::payload(bodies[1].toObject()), message.htmlBody.toUtf8());

        const QJsonObject image = parts[1].toObject();
        QCOMPARE(image["content_type"].toString(), QStringLiteral("image/png"));
        QCOMPARE(SmtpRelay::header(image, "Content-ID"), QStringLiteral("<screenshot@1.0>"));
        QCOMPARE(SmtpRelay::header(image, "Content-Disposition"),
                 QStringLiteral("attachment; filename=\"screenshot.png\""));
        QCOMPARE(SmtpRelay::payload(image), screenshotBytes());
    }

    // The "error" column is a fragment looked for in the error text without regard to case;
    // "authority" is the file the client is told to trust.
    void failures_data() {
        QTest::addColumn<Relay>("relayKind");
        QTest::addColumn<QString>("authority");
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QString>("error");
        const MailMessage mail = feedbackMail();
        QTest::newRow("no STARTTLS offered") << Relay::Plain << "test-ca.pem" << mail << "STARTTLS";
        QTest::newRow("untrusted certificate")
            << Relay::StartTls << "other-ca.pem" << mail << "certificate";
        // Signed by the trusted authority, but for another host: the name is checked too.
        QTest::newRow("certificate for another host name")
            << Relay::OtherHostName << "test-ca.pem" << mail << "certificate subject name";
        QTest::newRow("refused recipient") << Relay::Refusing << "test-ca.pem" << mail << "550";
        QTest::newRow("relay never answers") << Relay::Silent << "test-ca.pem" << mail << "time";
        // Larger than the socket buffers, so the sending itself stops.
        MailMessage large = mail;
        // These are 16777216 bytes. A small mail could fit into the buffers whole, and the test
        // would then see a missing answer where it wants a stalled write.
        large.attachments.first().data = QByteArray(16 * 1024 * 1024, 'x');
        QTest::newRow("relay stops reading during DATA")
            << Relay::StallsInData << "test-ca.pem" << large
            << "The relay stopped responding for 2 s";
        QTest::newRow("connection refused")
            << Relay::Closed << "test-ca.pem" << mail << "127.0.0.1";
        // The relay in this row and the next works, so only the client's own check of the mail can
        // make the send fail.
        MailMessage nobody = mail;
        nobody.to.clear();
        nobody.cc.clear();
        QTest::newRow("no recipient")
            << Relay::StartTls << "test-ca.pem" << nobody << "no recipient";
        MailMessage injected = mail;
        injected.to = {{QStringLiteral("a@skarvel.test>\r\nRCPT TO:<b@skarvel.test"), QString()}};
        QTest::newRow("line break in an address")
            << Relay::StartTls << "test-ca.pem" << injected << "Not a usable mail address";
    }
    void failures() {
        QFETCH(Relay, relayKind);
        QFETCH(QString, authority);
        QFETCH(MailMessage, message);
        QFETCH(QString, error);
        ServerProcess relay;
        // Declared out here so that the listener outlives the switch. Were it destroyed there, the
        // client would meet a closed port and not a relay that keeps quiet.
        std::unique_ptr<socket_fixtures::Listener> silent;
        quint16 port = 0;
        const QStringList tls = smtp_.tls();
        switch (relayKind) {
            case Relay::StartTls:
                port = smtp_.startRelay(relay, tls);
                break;
            case Relay::Plain:
                port = smtp_.startRelay(relay, {});
                break;
            case Relay::Refusing:
                port =
                    smtp_.startRelay(relay, tls + QStringList{"--refuse", "second@skarvel.test"});
                break;
            case Relay::Silent:
                silent = std::make_unique<socket_fixtures::Listener>(false);
                port = silent->port();
                break;
            case Relay::Closed:
                port = socket_fixtures::closedPort();
                break;
            case Relay::StallsInData:
                port = smtp_.startRelay(relay, tls + QStringList{"--stall-data"});
                break;
            case Relay::OtherHostName:
                // The certificate is made for "elsewhere" while the client connects to 127.0.0.1.
                port = smtp_.startRelay(relay, smtp_.tls(QStringLiteral("elsewhere")));
                break;
        }
        QVERIFY(port != 0);

        SmtpClient client;
        // Short only where the wait itself is tested: every TLS connection loads the
        // system's authorities too, which takes a while on a loaded machine.
        const int replyTimeoutMs = relayKind == Relay::Silent ? 1000 : 10000;
        // The 2000 is the limit behind "stopped responding for 2 s" in the stalled row.
        SmtpReply* reply = client.send(
            {"127.0.0.1", port, cert(authority), replyTimeoutMs, 2000, QString()}, message);
        QVERIFY(sendAndWait(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().contains(error, Qt::CaseInsensitive),
                 qPrintable(reply->errorText()));
        QCOMPARE(reply->report(), QString());
        // Only the refusal is the relay's own answer, and a lasting one.
        const bool refused = relayKind == Relay::Refusing;
        QCOMPARE(reply->isPermanentFailure(), refused);
        // Errors found on this side, such as a bad certificate or a timeout, carry code 0 and no
        // answer. That is how a caller tells them from the relay's verdict.
        QCOMPARE(reply->relayCode(), refused ? 550 : 0);
        QCOMPARE(reply->relayAnswer(),
                 refused ? QStringLiteral("550 5.1.1 Recipient refused") : QString());
        // The relay is ended before the folder is read, so it cannot add a record after the check.
        relay.stop();
        QCOMPARE(received(), QStringList());
    }

    // Only a refusal of the mail once the secure session is up is the relay's answer to it.
    // Before that anyone on the path may have written it: the relay was not reached securely,
    // and the send fails as if it were away. What the relay says is kept printable and short.
    void relayAnswers_data() {
        // The step at which the scripted relay gives its answer; an empty text refuses nothing, as
        // scriptedRelayAccepts uses it.
        QTest::addColumn<QString>("refuseAt");
        QTest::addColumn<QString>("answer");  // with Python escapes
        QTest::addColumn<int>("relayCode");   // 0: not the relay's answer to the mail
        QTest::addColumn<QString>("relayAnswer");
        QTest::addColumn<QString>("error");
        const QString insecure = QStringLiteral("No secure session with the relay");
        QTest::newRow("554 in the greeting")
            << "greeting"
            << "554 5.7.1 Go away\\x07\\x1b[2J" << 0 << "" << insecure;
        QTest::newRow("554 to EHLO") << "ehlo"
                                     << "554 5.7.1 Not you" << 0 << "" << insecure;
        QTest::newRow("554 to STARTTLS") << "starttls"
                                         << "554 5.7.0 No TLS" << 0 << "" << insecure;
        QTest::newRow("421 to STARTTLS") << "starttls"
                                         << "421 4.3.2 Later" << 0 << "" << insecure;
        // TLS is up by now, but the session does not count as established until the relay takes
        // the second EHLO, so this still gives code 0.
        QTest::newRow("554 to EHLO in the secure session")
            << "ehlo-secure"
            << "554 5.7.1 Not you" << 0 << "" << insecure;
        QTest::newRow("554 to MAIL FROM")
            << "mail"
            << "554 5.7.1 Sender refused" << 554 << "554 5.7.1 Sender refused"
            << "554";
        QTest::newRow("554 to RCPT TO")
            << "rcpt"
            << "554 5.7.1 Relaying denied" << 554 << "554 5.7.1 Relaying denied"
            << "554";
        QTest::newRow("554 to DATA")
            << "data"
            << "554 5.5.1 No valid recipients" << 554 << "554 5.5.1 No valid recipients"
            << "554";
        QTest::newRow("554 after the message") << "message"
                                               << "554 5.7.1 Spam" << 554 << "554 5.7.1 Spam"
                                               << "554";
        // The code and text are reported as for a 5xx answer, but 451 is below 500, so the failure
        // must not count as permanent.
        QTest::newRow("451 to RCPT TO: not for good")
            << "rcpt"
            << "451 4.7.1 Try later" << 451 << "451 4.7.1 Try later"
            << "451";
        // The code is kept once and the lines are joined with a space. The second line's enhanced
        // code stays, since only the three digits and the separator are taken off.
        QTest::newRow("reply of two lines") << "rcpt"
                                            << "550-5.1.1 No such user\\r\\n550 5.1.1 Ask the admin"
                                            << 550 << "550 5.1.1 No such user 5.1.1 Ask the admin"
                                            << "550";
        // The cleaned answer is 22 characters and this tail, 622 in all. The row needs
        // kMaxRelayTextLength to be below that, or nothing would be cut.
        const QString tail = QString(600, u'x');
        QTest::newRow("control characters and a long answer")
            << "rcpt"
            << "550 5.7.1 \\x1b[31mred\\x07\\x7f\\tand " + tail << 550
            << (QStringLiteral("550 5.7.1 [31mred and ") + tail).left(kMaxRelayTextLength - 3) +
                   "..."
            << "550";
    }
    void relayAnswers() {
        QFETCH(QString, refuseAt);
        QFETCH(QString, answer);
        QFETCH(int, relayCode);
        QFETCH(QString, relayAnswer);
        QFETCH(QString, error);
        ServerProcess relay;
        const quint16 port = smtp_.startRefusing(relay, refuseAt, answer);
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));

        SmtpClient client;
        SmtpReply* reply = client.send(
            {"127.0.0.1", port, cert("test-ca.pem"), 10000, 30000, QString()}, feedbackMail());
        QVERIFY(sendAndWait(reply));
        QVERIFY(!reply->succeeded());
        QVERIFY2(reply->errorText().contains(error), qPrintable(reply->errorText()));
        // For an answer to the mail, the error text closes with that answer in brackets. With code
        // 0 there is none to quote.
        QVERIFY2(relayCode == 0 || reply->errorText().endsWith(" (" + relayAnswer + ")"),
                 qPrintable(reply->errorText()));
        // Holds for the insecure rows too: the greeting row sends BEL and ESC, and neither may
        // show up in the error.
        QVERIFY2(isPrintable(reply->errorText()), qPrintable(reply->errorText()));
        QCOMPARE(reply->relayCode(), relayCode);
        QCOMPARE(reply->relayAnswer(), relayAnswer);
        QVERIFY(reply->relayAnswer().size() <= kMaxRelayTextLength);
        // For example 554 gives true, 451 gives false, and so does the 0 of a session that was
        // never secured.
        QCOMPARE(reply->isPermanentFailure(), relayCode >= 500);
        QCOMPARE(acceptedByRefusingRelay(), 0);
    }

    // The scripted relay itself delivers when it refuses nothing.
    void scriptedRelayAccepts() {
        ServerProcess relay;
        const quint16 port = smtp_.startRefusing(relay, QString(), QString());
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));
        SmtpClient client;
        SmtpReply* reply = client.send(
            {"127.0.0.1", port, cert("test-ca.pem"), 10000, 30000, QString()}, feedbackMail());
        QVERIFY(sendAndWait(reply));
        QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
        // Gives the zero counts in relayAnswers their meaning: the same relay does write a line
        // when it takes a mail.
        QCOMPARE(acceptedByRefusingRelay(), 1);
    }

    void printableRelayText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printable");
        QTest::newRow("plain") << "550 5.1.1 Recipient refused"
                               << "550 5.1.1 Recipient refused";
        // Line ends are removed and not replaced, so "a\r\nb" becomes "ab". The space between the
        // lines of a longer reply therefore has to be put in before this function is called.
        QTest::newRow("line ends and escapes") << "550 a\r\nb\x1b[0m\x07"
                                               << "550 ab[0m";
        QTest::newRow("tab") << "550\tx"
                             << "550 x";
        QTest::newRow("direction override")
            << QString::fromUtf8("550 \u202Egnp.exe") << "550 gnp.exe";
        QTest::newRow("C1 control") << QString::fromUtf8("550 a\u009Bb") << "550 ab";
        QTest::newRow("non-ASCII kept")
            << QString::fromUtf8("550 Empfänger ✓") << QString::fromUtf8("550 Empfänger ✓");
        // The length is counted in UTF-16 units, and the limit itself is still allowed.
        QTest::newRow("exactly the limit")
            << QString(kMaxRelayTextLength, u'a') << QString(kMaxRelayTextLength, u'a');
        // The dots count towards the limit: three more characters go, and the result is exactly
        // kMaxRelayTextLength long.
        QTest::newRow("one over the limit") << QString(kMaxRelayTextLength + 1, u'a')
                                            << QString(kMaxRelayTextLength - 3, u'a') + "...";
        // A cut never leaves half a character.
        QString emoji = QString(kMaxRelayTextLength - 4, u'a') + QString::fromUtf8("😀😀😀");
        QTest::newRow("cut before a surrogate pair")
            << emoji << QString(kMaxRelayTextLength - 4, u'a') + "...";
    }
    void printableRelayText() {
        QFETCH(QString, text);
        QFETCH(QString, printable);
        // The namespace is needed, because this slot has the same name and would hide the
        // function.
        QCOMPARE(pkg_platform::printableRelayText(text), printable);
    }

    // The extra authorities must be a regular file (or a link to one) of at most 1 MiB;
    // anything else fails the send, naming the file and the reason, and is never read.
    void authoritiesFile_data() {
        QTest::addColumn<CaFile>("kind");
        QTest::addColumn<QString>("reason");  // empty: the send goes
        QTest::newRow("FIFO") << CaFile::Fifo << "it is a FIFO, not a regular file";
        QTest::newRow("folder") << CaFile::Folder << "it is a folder, not a regular file";
        QTest::newRow("device") << CaFile::Device << "it is a device, not a regular file";
        QTest::newRow("one byte over 1 MiB")
            << CaFile::OverOneMiB << "it is larger than 1 MiB (1048577 bytes)";
        QTest::newRow("exactly 1 MiB") << CaFile::OneMiB << "";
        QTest::newRow("link to the authority") << CaFile::Link << "";
    }
    void authoritiesFile() {
        QFETCH(CaFile, kind);
        QFETCH(QString, reason);
        ServerProcess relay;
        const quint16 port = smtp_.startRelay(relay, smtp_.tls());
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));

        QTemporaryDir folder;
        QString path = folder.filePath(QStringLiteral("ca.pem"));
        // Declared after the folder and before the client, so on leaving the test the client goes
        // first, then the FIFO, then the folder that holds it.
        std::unique_ptr<Fifo> fifo;
        QFile authority(cert("test-ca.pem"));
        QVERIFY(authority.open(QIODevice::ReadOnly));
        const QByteArray pem = authority.readAll();
        switch (kind) {
            case CaFile::Fifo:
                fifo = std::make_unique<Fifo>(path);
                QVERIFY(fifo->isValid());
                break;
            case CaFile::Folder:
                path = folder.path();
                break;
            case CaFile::Device:
                path = QStringLiteral("/dev/null");
                break;
            case CaFile::OverOneMiB:
            // The braces end the life of the file object, which flushes and closes it before the
            // client opens the path.
            case CaFile::OneMiB: {
                // Text around the certificates is allowed in a PEM file.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // 1048576 bytes are accepted; one more gives the 1048577 named in the expected
                // reason.
                const qint64 size = kMaxAuthoritiesBytes + (kind == CaFile::OverOneMiB ? 1 : 0);
                QVERIFY(file.write(pem) == pem.size());
                QVERIFY(file.write(QByteArray(size - pem.size(), '\n')) == size - pem.size());
                break;
            }
            case CaFile::Link:
                // The path lies in a new folder, so no file is in the way of the link.
                QVERIFY(QFile::link(cert("test-ca.pem"), path));
                break;
        }
        SmtpClient client;
        SmtpReply* reply =
            client.send({"127.0.0.1", port, path, 10000, 30000, QString()}, feedbackMail());
        QVERIFY(sendAndWait(reply));
        if (reason.isEmpty()) {
            QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
            QCOMPARE(received().size(), 1);
            return;
        }
        QVERIFY(!reply->succeeded());
        // Path and reason go into one arg() call, so a percent sign in the path is not taken for a
        // placeholder.
        QCOMPARE(reply->errorText(),
                 QStringLiteral("SMTP relay 127.0.0.1:%1: Cannot read the certificate authorities "
                                "%2: %3")
                     .arg(port)
                     .arg(path, reason));
        QCOMPARE(reply->relayCode(), 0);
        relay.stop();
        QCOMPARE(received(), QStringList());
    }

    // A FIFO named as the authorities holds up neither its own send nor anyone else's: a
    // query started beside it completes.
    void fifoAuthoritiesHoldNoOtherTransfer() {
        QTemporaryDir folder;
        // Declared before the client and the web server, so it is destroyed after them and can
        // release a reader that is still waiting.
        Fifo fifo(folder.filePath(QStringLiteral("ca.pem")));
        QVERIFY(fifo.isValid());
        ServerProcess web;
        // Port 0 lets the server choose a free one, which the pattern then picks from its output.
        // With -u Python does not hold that line back in a buffer.
        const quint16 webPort = web.start(
            kPython,
            {"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder.path(), "0"},
            QStringLiteral("port (\\d+)"));
        QVERIFY2(webPort != 0, qPrintable(web.errorOutput()));

        SmtpClient client;
        // Nothing listens on the relay port either, so the text checked at the end also shows that
        // the authorities were the reason for the failure, not the refused connection.
        QPointer<SmtpReply> mail = client.send(
            {"127.0.0.1", socket_fixtures::closedPort(), fifo.path(), 10000, 30000, QString()},
            feedbackMail());
        HttpClient http(10000);
        QPointer<HttpReply> query = http.get(QStringLiteral("http://127.0.0.1:%1/").arg(webPort));
        // The query is waited for first. If the mail blocked the transfers they share, this is the
        // wait that would run out.
        QTRY_VERIFY_WITH_TIMEOUT(query->isFinished(), 30000);
        QVERIFY2(query->succeeded(), qPrintable(query->errorText()));
        QTRY_VERIFY_WITH_TIMEOUT(mail->isFinished(), 30000);
        QVERIFY(!mail->succeeded());
        QVERIFY2(mail->errorText().contains(fifo.path() + ": it is a FIFO"),
                 qPrintable(mail->errorText()));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestSmtpClient)
#include "test_smtp_client.moc"
