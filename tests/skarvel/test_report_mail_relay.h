#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../pkg_platform/server_process.h"
#include "../pkg_platform/socket_fixtures.h"
#include "pkg_platform/services/smtp_client.h"
#include "pkg_platform/vo/smtp_settings.h"
#include "vo/feedback_data.h"

// The local STARTTLS relay of the pkg_platform tests (aiosmtpd), with a test authority and
// a second authority the relay's certificate does not come from. Every received mail is a
// JSON record of its envelope and MIME tree in the output folder.
class ReportMailRelay {
public:
    enum class Kind { StartTls, Plain, Refusing };

    // Makes the certificates; false when openssl or the relay's python is missing.
    bool prepare() {
        return certs_.isValid() && QFile::exists(python()) && QFile::exists(script()) &&
               makeAuthority("test-ca") && makeAuthority("other-ca") && makeServerCertificate();
    }

    // A fresh, empty output folder.
    void clear() { out_ = std::make_unique<QTemporaryDir>(); }

    // Starts a relay on port (0: a free one); the port, 0 when it did not come up.
    quint16 start(ServerProcess& relay, Kind kind = Kind::StartTls, quint16 port = 0) {
        QStringList arguments{script(), "--out", out_->path()};
        if (kind != Kind::Plain) {
            arguments << "--cert" << cert("server.pem") << "--key" << cert("server.key");
        }
        if (kind == Kind::Refusing) {
            arguments << "--refuse"
                      << "second@skarvel.test";
        }
        if (port != 0) {
            arguments << "--port" << QString::number(port);
        }
        return relay.start(python(), arguments, QStringLiteral("port (\\d+)"));
    }

    // The scripted relay (smtp_refusing_relay.py) that answers the command of stage
    // ("greeting", "starttls", "rcpt", ...) with answer, Python escapes decoded; it refuses
    // nothing with an empty stage. The port, 0 when it did not come up.
    quint16 startRefusing(ServerProcess& relay, const QString& stage, const QString& answer) {
        return relay.start(python(),
                           {qEnvironmentVariable("SKARVEL_TEST_DATA") +
                                QStringLiteral("/pkg_platform/smtp_refusing_relay.py"),
                            "--out", out_->path(), "--cert", cert("server.pem"), "--key",
                            cert("server.key"), "--refuse-at", stage, "--answer", answer},
                           QStringLiteral("port (\\d+)"));
    }

    pkg_platform::SmtpSettings settings(quint16 port, const QString& authority = "test-ca.pem",
                                        int replyTimeoutMs = 10000) const {
        return {
            QStringLiteral("127.0.0.1"), port, cert(authority), replyTimeoutMs, 30000, QString()};
    }

    // The path of one of the PEM files made by prepare(): "test-ca.pem" (the relay's
    // certificate comes from it) or "other-ca.pem".
    QString authority(const QString& name) const { return cert(name); }

    // Writes the dart_zm.env that sends the program's mail to the relay on port, as a user
    // would. The repository is a closed port, so the footer's check stays on this machine.
    bool writeEnvironment(const QString& path, quint16 port) const {
        QFile env(path);
        if (!env.open(QIODevice::WriteOnly)) {
            return false;
        }
        env.write(QStringLiteral("SMTP_HOST=127.0.0.1\nSMTP_PORT=%1\nSMTP_CA_FILE=%2\n"
                                 "PUBLISH_TO=http://127.0.0.1:%3\n")
                      .arg(port)
                      .arg(authority(QStringLiteral("test-ca.pem")))
                      .arg(socket_fixtures::closedPort())
                      .toUtf8());
        return env.error() == QFileDevice::NoError;
    }

    static skarvel::FeedbackData addresses() {
        return skarvel::FeedbackData(
            QStringLiteral("noreply@skarvel.test"), QStringLiteral("feedback@skarvel.test"),
            {QStringLiteral("first@skarvel.test"), QStringLiteral("second@skarvel.test")});
    }

    // The records received so far, in order; the marker of settle() is left out.
    QList<QJsonObject> received() const {
        QList<QJsonObject> records;
        QDir dir(out_->path());
        for (int n = 1; QFile::exists(dir.filePath(QString::number(n) + ".json")); ++n) {
            QFile file(dir.filePath(QString::number(n) + ".json"));
            if (file.open(QIODevice::ReadOnly)) {
                const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
                if (header(record["message"].toObject(), "Subject") != markerSubject()) {
                    records << record;
                }
            }
        }
        return records;
    }

    // Mail transactions the relay has under way now; -1 before it has started.
    int openSessions() const {
        QFile file(QDir(out_->path()).filePath(QStringLiteral("sessions")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : -1;
    }

    // Waits until every send started before this call has ended at the relay on port, so
    // that a count read afterwards is final: a marker mail sent now starts after all of them
    // (one worker thread drives every send, in the order they were started), so once the
    // marker is in and no transaction is under way, none of them is still on its way.
    bool settle(quint16 port) const {
        pkg_platform::MailMessage marker;
        marker.from = {QStringLiteral("noreply@skarvel.test"), QString()};
        marker.to = {{QStringLiteral("marker@skarvel.test"), QString()}};
        marker.subject = markerSubject();
        marker.textBody = QStringLiteral("marker");
        pkg_platform::SmtpClient client;
        pkg_platform::SmtpReply* reply = client.send(settings(port), marker);
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 30000) ||
            !reply->succeeded()) {
            return false;
        }
        return QTest::qWaitFor([this] { return openSessions() == 0; }, 30000);
    }
    int receivedCount() const { return static_cast<int>(received().size()); }

    static QString header(const QJsonObject& node, const QString& name) {
        for (const QJsonValue& entry : node["headers"].toArray()) {
            if (entry[0].toString().compare(name, Qt::CaseInsensitive) == 0) {
                return entry[1].toString();
            }
        }
        return QStringLiteral("<absent>");
    }

    static QByteArray payload(const QJsonValue& node) {
        return QByteArray::fromBase64(node["payload"].toString().toLatin1());
    }

private:
    static QString markerSubject() { return QStringLiteral("relay idle marker"); }
    static QString python() { return QStringLiteral("/usr/bin/python3"); }
    static QString script() {
        return qEnvironmentVariable("SKARVEL_TEST_DATA") +
               QStringLiteral("/pkg_platform/smtp_relay.py");
    }
    QString cert(const QString& name) const { return certs_.filePath(name); }

    bool openssl(const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(certs_.path());
        process.start(QStringLiteral("openssl"), arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    bool makeAuthority(const QString& name) {
        return openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "2",
                        "-subj", "/CN=" + name});
    }

    bool makeServerCertificate() {
        QFile ext(cert("server.ext"));
        if (!ext.open(QIODevice::WriteOnly)) {
            return false;
        }
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        return openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                        "/CN=localhost"}) &&
               openssl({"x509", "-req", "-in", "server.csr", "-CA", "test-ca.pem", "-CAkey",
                        "test-ca.key", "-CAcreateserial", "-out", "server.pem", "-days", "2",
                        "-extfile", "server.ext"});
    }

    QTemporaryDir certs_;
    std::unique_ptr<QTemporaryDir> out_ = std::make_unique<QTemporaryDir>();
};
