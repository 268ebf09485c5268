/*
 * Checks how the SMTP host, port and certificate authority file are taken from dart_zm.env, and
 * what becomes of a mail sent with them. For each data row init() makes a new temporary root and
 * moves the process into a folder three levels below it, because the file is looked for from the
 * working folder upwards. settings() compares the values read with the build's own; send() starts
 * a relay, writes its port into the file and follows one mail until it is delivered or kept in the
 * outbox. The file has to be written before programSmtpSettings() is called.
 */
#include <QtTest>

#include <memory>

#include "pkg_core_ui/utils/platform_util.h"
#include "services/feedback_mailer.h"
#include "services/smtp_settings_reader.h"
#include "skarvel_build_settings.h"
#include "skarvel_test_main.h"
#include "test_report_mail_relay.h"

using pkg_core::ZMBuildVersion;
using skarvel::FeedbackMailer;
using skarvel::programSmtpSettings;

namespace {

// Relative to rootPath(), and deep enough for a file two levels up, in "top", to be still inside
// the temporary root.
const QString kWork = QStringLiteral("top/mid/work");
const ZMBuildVersion kVersion(QStringLiteral("skarvel"), QString(), QString(),
                              QStringLiteral("Version 1.1.19"));

// Selects the SMTP_CA_FILE line that send() writes. None leaves the line out; Missing, Folder and
// NotPem name something from which no certificate can be read.
enum class Authority { Test, Other, None, Missing, Folder, NotPem };

}  // namespace

// The relay named in dart_zm.env instead of the build's: read from real folders with the
// working folder at root/top/mid/work, and used to send through the local STARTTLS relay.
class TestSmtpEnvironment : public QObject {
    Q_OBJECT

    ReportMailRelay relay_;
    QString previousCurrent_;
    std::unique_ptr<QTemporaryDir> root_;

    // The temporary folder can lie behind a symbolic link, as it does on macOS, while the current
    // folder is reported with links resolved. Paths are compared as text here, so the root is
    // resolved too.
    QString rootPath() const { return QDir(root_->path()).canonicalPath(); }

    // The folder must exist already, since opening a file for writing does not create it. An
    // earlier file of the same name is replaced.
    void writeFile(const QString& relativePath, const QByteArray& content) {
        QFile file(rootPath() + u'/' + relativePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

private slots:
    void initTestCase() {
        // Done once for all rows. If it fails, Qt Test skips the test functions, so the reason is
        // given here.
        QVERIFY2(relay_.prepare(), "openssl, /usr/bin/python3 or the relay script is missing");
        previousCurrent_ = QDir::currentPath();
        qputenv("USER", "tester");
        pkg_core_ui::PlatformUtil::resetForTesting();
    }

    void init() {
        // send() counts the mails of its own row and expects one or none, so records of earlier
        // rows must be gone.
        relay_.clear();
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        QVERIFY(QDir(rootPath()).mkpath(kWork));
        QVERIFY(QDir::setCurrent(rootPath() + u'/' + kWork));
    }

    // Leaves the temporary folder before the next init() replaces root_ and so deletes it.
    void cleanup() { QDir::setCurrent(previousCurrent_); }

    void settings_data() {
        QTest::addColumn<QString>("folder");  // of the file; empty for none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("host");     // empty: the build's
        QTest::addColumn<int>("port");         // 0: the build's
        QTest::addColumn<QString>("caFile");   // relative to the root; "/" first: as it stands
        QTest::addColumn<QString>("problem");  // ROOT for the root's path

        const QString build;
        QTest::newRow("no file") << "" << QByteArray() << build << 0 << ""
                                 << "";
        QTest::newRow("file without the keys")
            << kWork << QByteArray("PUBLISH_TO=http://127.0.0.1:1\n") << build << 0 << ""
            << "";
        // Covers the notation a line may use: a leading export, quotes around the value and a
        // comment after it. An absolute path is taken as it stands.
        QTest::newRow("all three") << kWork
                                   << QByteArray(
                                          "SMTP_HOST=relay.example\nexport SMTP_PORT=\"2525\"\n"
                                          "SMTP_CA_FILE=/etc/org/ca.pem # the organisation's\n")
                                   << "relay.example" << 2525 << "/etc/org/ca.pem"
                                   << "";
        QTest::newRow("JSON, port as a number")
            << kWork << QByteArray("{\"SMTP_HOST\": \"relay.example\", \"SMTP_PORT\": 587}")
            << "relay.example" << 587 << ""
            << "";
        QTest::newRow("host only")
            << kWork << QByteArray("SMTP_HOST=relay.example") << "relay.example" << 0 << ""
            << "";
        // A key with an empty value counts as not given, so it cannot wipe out the build's host or
        // port.
        QTest::newRow("empty values keep the build's")
            << kWork << QByteArray("SMTP_HOST=\nSMTP_PORT=\nSMTP_CA_FILE=''\n") << build << 0 << ""
            << "";
        // The file lies in "top" while the process works in "top/mid/work". The relative path
        // counts from the file's folder, giving top/certs/ca.pem under the root and not a path
        // below the working folder.
        QTest::newRow("two levels up, CA path from the file's folder")
            << "top" << QByteArray("SMTP_CA_FILE=certs/ca.pem\nSMTP_PORT=1") << build << 1
            << "top/certs/ca.pem"
            << "";
        QTest::newRow("highest port")
            << kWork << QByteArray("SMTP_PORT=65535") << build << 65535 << ""
            << "";
        // A bad port does not discard the rest of the file: the host is still taken, the port
        // stays the build's and the problem says why. 0 and 65536 lie just outside the range, and
        // 99999999999 does not fit a 32-bit int.
        for (const char* port : {"0", "65536", "-25", "25x", "2.5", "twenty-five", "99999999999"}) {
            QTest::addRow("bad port %s", port)
                << kWork << QByteArray("SMTP_HOST=relay.example\nSMTP_PORT=") + port
                << "relay.example" << 0 << ""
                << QStringLiteral(
                       "SMTP_PORT in ROOT/%1/dart_zm.env must be a number from 1 to 65535, "
                       "not \"%2\"")
                       .arg(kWork, QString::fromLatin1(port));
        }
        // Nothing can be taken from a file that does not parse, so the values stay the build's.
        // The text is compared by its start, as the details of the parse error follow.
        QTest::newRow("broken JSON") << kWork << QByteArray("{\"SMTP_HOST\": }") << build << 0 << ""
                                     << "Cannot read the SMTP settings: FormatException";
    }
    void settings() {
        QFETCH(QString, folder);
        QFETCH(QByteArray, content);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, caFile);
        QFETCH(QString, problem);
        if (!folder.isEmpty()) {
            writeFile(folder + "/dart_zm.env", content);
        }
        const pkg_platform::SmtpSettings settings = programSmtpSettings();
        QCOMPARE(settings.host,
                 host.isEmpty() ? QString::fromUtf8(build_settings::kSmtpHost) : host);
        QCOMPARE(settings.port, port == 0 ? build_settings::kSmtpPort : port);
        // An empty or absolute expectation is compared as it is; a relative one is completed with
        // the root, which differs from row to row.
        QCOMPARE(settings.caFile,
                 caFile.isEmpty() || caFile.startsWith(u'/') ? caFile : rootPath() + u'/' + caFile);
        QCOMPARE(settings.replyTimeoutMs, 10000);
        // The rows are made before init() creates their root, so they hold the word ROOT until
        // here.
        problem.replace("ROOT", rootPath());
        // With no problem expected the text must be empty. startsWith() alone would accept any
        // problem then, because every text starts with the empty one.
        QVERIFY2(
            problem.isEmpty() ? settings.problem.isEmpty() : settings.problem.startsWith(problem),
            qPrintable(settings.problem));
    }

    // A feedback mail sent with the settings of the file: delivered when they name the relay
    // and an authority it trusts; otherwise the reason, and the mail waits in the outbox.
    void send_data() {
        QTest::addColumn<Authority>("authority");
        QTest::addColumn<QString>("port");   // "" for the relay's
        QTest::addColumn<QString>("error");  // "" for success

        QTest::newRow("relay named by the file") << Authority::Test << ""
                                                 << "";
        // 70000 is above 65535, so the settings carry a problem. The mail must fail with that
        // reason instead of going out on the build's port.
        QTest::newRow("bad port") << Authority::Test << "70000"
                                  << "SMTP_PORT in ";
        QTest::newRow("CA file missing") << Authority::Missing << ""
                                         << "Cannot read the certificate authorities ";
        QTest::newRow("CA file is a folder") << Authority::Folder << ""
                                             << "Cannot read the certificate authorities ";
        QTest::newRow("CA file not PEM") << Authority::NotPem << ""
                                         << "hold no PEM certificate";
        // Looks for one word, in either case, because the rest of the sentence comes from the
        // failed TLS handshake.
        QTest::newRow("CA that did not sign the relay's certificate") << Authority::Other << ""
                                                                      << "certificate";
        QTest::newRow("no CA file: the system's alone") << Authority::None << ""
                                                        << "certificate";
    }
    void send() {
        QFETCH(Authority, authority);
        QFETCH(QString, port);
        QFETCH(QString, error);
        ServerProcess relay;
        // Port 0 lets the relay take a free one, which then goes into the file. Rows that expect
        // an error also have a relay running, so the cause is the settings and not a closed port.
        const quint16 relayPort = relay_.start(relay);
        QVERIFY2(relayPort != 0, qPrintable(relay.errorOutput()));

        QByteArray env = "SMTP_HOST=127.0.0.1\nSMTP_PORT=" +
                         (port.isEmpty() ? QByteArray::number(relayPort) : port.toUtf8()) + "\n";
        switch (authority) {
            case Authority::Test:
                env += "SMTP_CA_FILE=" + relay_.authority("test-ca.pem").toUtf8() + "\n";
                break;
            case Authority::Other:
                env += "SMTP_CA_FILE=" + relay_.authority("other-ca.pem").toUtf8() + "\n";
                break;
            case Authority::None:
                break;
            case Authority::Missing:
                // This path and the two below are relative and so count from kWork, where
                // dart_zm.env is written; "." is that folder itself.
                env += "SMTP_CA_FILE=missing.pem\n";
                break;
            case Authority::Folder:
                env += "SMTP_CA_FILE=.\n";
                break;
            case Authority::NotPem:
                // The file exists and can be read, so the failure has to come from its content and
                // not from opening it.
                writeFile(kWork + "/ca.der", QByteArray("\x30\x82\x01\x0a", 4));
                env += "SMTP_CA_FILE=ca.der\n";
                break;
        }
        writeFile(kWork + "/dart_zm.env", env);

        const QString outbox = rootPath() + "/outbox";
        FeedbackMailer mailer(ReportMailRelay::addresses(), programSmtpSettings(), outbox);
        QList<FeedbackMailer::Outcome> outcomes;
        // Must be registered before the send. Qt Test also fails the test if an expected message
        // does not appear, so it is registered just for the rows that end in an error.
        if (!error.isEmpty()) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: .+"));
        }
        const QString id = mailer.send(kVersion, "hello", QByteArray("\x89PNG", 4),
                                       [&](const FeedbackMailer::Outcome& o) { outcomes << o; });
        // The outcome can arrive after send() has returned, through the event loop that this wait
        // keeps running.
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 30000);
        if (error.isEmpty()) {
            QVERIFY2(outcomes[0].succeeded, qPrintable(outcomes[0].text));
            QCOMPARE(mailer.outbox(), QStringList());
            QTRY_COMPARE(relay_.receivedCount(), 1);
            // Shows that the connection was really encrypted, which delivery alone would not
            // prove.
            QVERIFY(relay_.received()[0]["tls"].toBool());
            return;
        }
        QVERIFY(!outcomes[0].succeeded);
        QVERIFY2(outcomes[0].text.contains(error, Qt::CaseInsensitive),
                 qPrintable(outcomes[0].text));
        // A failed mail stays in the outbox under the id that send() returned, so it is not lost.
        QCOMPARE(mailer.outbox(), QStringList{id});
        // Stopped before counting, so that no mail can still arrive after the count was found to
        // be 0.
        relay.stop();
        QCOMPARE(relay_.receivedCount(), 0);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestSmtpEnvironment)
#include "test_smtp_environment.moc"
