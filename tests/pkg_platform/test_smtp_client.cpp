#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "pkg_platform/services/smtp_client.h"
#include "server_process.h"
#include "socket_fixtures.h"

using namespace pkg_platform;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

bool runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

// A certificate authority with its key, and optionally a server certificate it signs.
bool makeAuthority(const QString& folder, const QString& name) {
    return runOpenssl(folder, {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                               "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key",
                               "-out", name + ".pem", "-days", "2", "-subj", "/CN=" + name});
}

bool makeServerCertificate(const QString& folder) {
    QFile ext(QDir(folder).filePath("server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        return false;
    }
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    return runOpenssl(folder,
                      {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) &&
           runOpenssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "test-ca.pem", "-CAkey",
                               "test-ca.key", "-CAcreateserial", "-out", "server.pem", "-days", "2",
                               "-extfile", "server.ext"});
}

QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString header(const QJsonObject& node, const QString& name) {
    for (const QJsonValue& entry : node["headers"].toArray()) {
        if (entry[0].toString().compare(name, Qt::CaseInsensitive) == 0) {
            return entry[1].toString();
        }
    }
    return QStringLiteral("<absent>");
}

QByteArray payload(const QJsonObject& node) {
    return QByteArray::fromBase64(node["payload"].toString().toLatin1());
}

QByteArray screenshotBytes() {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 5000; ++i) {
        bytes.append(static_cast<char>((i * 7919) % 256));
    }
    return bytes;
}

MailMessage feedbackMail() {
    MailMessage message;
    message.from = {QStringLiteral("noreply@skarvel.test"), QStringLiteral("skarvel")};
    message.to = {{QStringLiteral("feedback@skarvel.test"), QString()}};
    message.cc = {{QStringLiteral("first@skarvel.test"), QString()},
                  {QStringLiteral("second@skarvel.test"), QString()}};
    message.subject = QStringLiteral("[FEEDBACK] skarvel 1.1.19");
    message.textBody =
        QStringLiteral("skarvel/1.1.19/tester@host (macos)\r\n\r\nline one\r\nline two\r\n");
    message.htmlBody = QStringLiteral(
        "<p>skarvel/1.1.19/tester@host (macos)</p><p></p><p>line one\r\nline two</p><p></p>"
        "<p><img src=\"cid:screenshot@1.0\" alt=\"screenshot\"/></p>");
    message.attachments = {{screenshotBytes(), QStringLiteral("image/png"),
                            QStringLiteral("screenshot.png"), QStringLiteral("<screenshot@1.0>")}};
    return message;
}

enum class Relay { StartTls, Plain, Refusing, Silent, Closed, StallsInData };

}  // namespace

// Declared before the tests use them, as clang requires.
Q_DECLARE_METATYPE(MailMessage)
Q_DECLARE_METATYPE(Relay)

class TestSmtpClient : public QObject {
    Q_OBJECT

private:
    QString script() const {
        return qEnvironmentVariable("SKARVEL_TEST_DATA") +
               QStringLiteral("/pkg_platform/smtp_relay.py");
    }
    QString cert(const QString& name) const { return certs_.filePath(name); }

    quint16 startRelay(ServerProcess& relay, const QStringList& options) {
        return relay.start(kPython, QStringList{script(), "--out", out_->path()} + options,
                           QStringLiteral("port (\\d+)"));
    }

    QStringList received() const {
        return QDir(out_->path()).entryList({QStringLiteral("*.json")}, QDir::Files);
    }

    // Sends and waits for the outcome; the limit only keeps a broken build from hanging.
    static bool sendAndWait(SmtpReply* reply) {
        QSignalSpy spy(reply, &SmtpReply::finished);
        if (!reply->isFinished()) {
            spy.wait(30000);
        }
        return reply->isFinished();
    }

    QTemporaryDir certs_;
    std::unique_ptr<QTemporaryDir> out_;

private slots:
    void initTestCase() {
        QVERIFY(certs_.isValid());
        QVERIFY(QFile::exists(kPython));
        QVERIFY2(QFile::exists(script()), qPrintable(script()));
        QVERIFY(makeAuthority(certs_.path(), "test-ca"));
        QVERIFY(makeAuthority(certs_.path(), "other-ca"));
        QVERIFY(makeServerCertificate(certs_.path()));
    }

    void init() {
        out_ = std::make_unique<QTemporaryDir>();
        QVERIFY(out_->isValid());
    }

    void receivedMessage_data() {
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QString>("from");
        QTest::newRow("feedback") << feedbackMail() << "skarvel <noreply@skarvel.test>";
        MailMessage international = feedbackMail();
        international.from.displayName = QString::fromUtf8("Zoë Ågren");
        international.subject = QString::fromUtf8("Rückmeldung ✓ zu skarvel, bitte lesen");
        international.textBody = QString::fromUtf8("Grüße\r\n\r\nüber <b>alles</b>\n=3D\r\n");
        international.htmlBody = QString::fromUtf8("<p>Grüße</p><p>über <b>alles</b></p>");
        QTest::newRow("non-ASCII texts")
            << international << QString::fromUtf8("Zoë Ågren <noreply@skarvel.test>");
        MailMessage quoted = feedbackMail();
        quoted.from.displayName = QStringLiteral("Skarvel, \"the\" catalogue");
        quoted.subject = QStringLiteral("two\r\nlines");
        QTest::newRow("specials in the name")
            << quoted << "\"Skarvel, \\\"the\\\" catalogue\" <noreply@skarvel.test>";
    }
    void receivedMessage() {
        QFETCH(MailMessage, message);
        QFETCH(QString, from);
        ServerProcess relay;
        const quint16 port =
            startRelay(relay, {"--cert", cert("server.pem"), "--key", cert("server.key")});
        QVERIFY2(port != 0, qPrintable(relay.errorOutput()));

        SmtpClient client;
        QPointer<SmtpReply> reply =
            client.send({"127.0.0.1", port, cert("test-ca.pem"), 10000, 30000, QString()}, message);
        QStringList outcomes;
        reply->onFinished(&client, [&](SmtpReply& r) {
            outcomes << (r.succeeded() ? r.report() : QStringLiteral("failed: ") + r.errorText());
        });
        QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 30000);
        QCOMPARE(outcomes.size(), 1);
        QVERIFY2(outcomes.first().startsWith(
                     QStringLiteral("Sent to 3 recipient(s) through 127.0.0.1:")),
                 qPrintable(outcomes.first()));
        QCOMPARE(received(), QStringList{"1.json"});

        const QJsonObject record = readJson(QDir(out_->path()).filePath("1.json"));
        QCOMPARE(record["mail_from"].toString(), message.from.address);
        QCOMPARE(
            record["rcpt_tos"].toArray(),
            (QJsonArray{"feedback@skarvel.test", "first@skarvel.test", "second@skarvel.test"}));
        QVERIFY(record["tls"].toBool());

        const QJsonObject root = record["message"].toObject();
        QCOMPARE(root["content_type"].toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(header(root, "From"), from);
        QCOMPARE(header(root, "To"), QStringLiteral("feedback@skarvel.test"));
        QCOMPARE(header(root, "Cc"), QStringLiteral("first@skarvel.test, second@skarvel.test"));
        QString subject = message.subject;
        subject.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        QCOMPARE(header(root, "Subject"), subject);
        QCOMPARE(header(root, "Bcc"), QStringLiteral("<absent>"));

        const QJsonArray parts = root["parts"].toArray();
        QCOMPARE(parts.size(), 2);
        const QJsonObject alternative = parts[0].toObject();
        QCOMPARE(alternative["content_type"].toString(), QStringLiteral("multipart/alternative"));
        const QJsonArray bodies = alternative["parts"].toArray();
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies[0]["content_type"].toString(), QStringLiteral("text/plain"));
        QCOMPARE(payload(bodies[0].toObject()), message.textBody.toUtf8());
        QCOMPARE(bodies[1]["content_type"].toString(), QStringLiteral("text/html"));
        QCOMPARE(payload(bodies[1].toObject()), message.htmlBody.toUtf8());

        const QJsonObject image = parts[1].toObject();
        QCOMPARE(image["content_type"].toString(), QStringLiteral("image/png"));
        QCOMPARE(header(image, "Content-ID"), QStringLiteral("<screenshot@1.0>"));
        QCOMPARE(header(image, "Content-Disposition"),
                 QStringLiteral("attachment; filename=\"screenshot.png\""));
        QCOMPARE(payload(image), screenshotBytes());
    }

    void failures_data() {
        QTest::addColumn<Relay>("relayKind");
        QTest::addColumn<QString>("authority");
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QString>("error");
        const MailMessage mail = feedbackMail();
        QTest::newRow("no STARTTLS offered") << Relay::Plain << "test-ca.pem" << mail << "STARTTLS";
        QTest::newRow("untrusted certificate")
            << Relay::StartTls << "other-ca.pem" << mail << "certificate";
        QTest::newRow("refused recipient") << Relay::Refusing << "test-ca.pem" << mail << "550";
        QTest::newRow("relay never answers") << Relay::Silent << "test-ca.pem" << mail << "time";
        // Larger than the socket buffers, so the sending itself stops.
        MailMessage large = mail;
        large.attachments.first().data = QByteArray(16 * 1024 * 1024, 'x');
        QTest::newRow("relay stops reading during DATA")
            << Relay::StallsInData << "test-ca.pem" << large
            << "The relay stopped responding for 2 s";
        QTest::newRow("connection refused")
            << Relay::Closed << "test-ca.pem" << mail << "127.0.0.1";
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
        std::unique_ptr<socket_fixtures::Listener> silent;
        quint16 port = 0;
        const QStringList tls{"--cert", cert("server.pem"), "--key", cert("server.key")};
        switch (relayKind) {
            case Relay::StartTls:
                port = startRelay(relay, tls);
                break;
            case Relay::Plain:
                port = startRelay(relay, {});
                break;
            case Relay::Refusing:
                port = startRelay(relay, tls + QStringList{"--refuse", "second@skarvel.test"});
                break;
            case Relay::Silent:
                silent = std::make_unique<socket_fixtures::Listener>(false);
                port = silent->port();
                break;
            case Relay::Closed:
                port = socket_fixtures::closedPort();
                break;
            case Relay::StallsInData:
                port = startRelay(relay, tls + QStringList{"--stall-data"});
                break;
        }
        QVERIFY(port != 0);

        SmtpClient client;
        // Short only where the wait itself is tested: every TLS connection loads the
        // system's authorities too, which takes a while on a loaded machine.
        const int replyTimeoutMs = relayKind == Relay::Silent ? 1000 : 10000;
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
        QCOMPARE(reply->relayCode(), refused ? 550 : 0);
        QCOMPARE(reply->relayAnswer(),
                 refused ? QStringLiteral("550 5.1.1 Recipient refused") : QString());
        relay.stop();
        QCOMPARE(received(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSmtpClient)
#include "test_smtp_client.moc"
