#pragma once

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>

#include "pkg_platform/services/smtp_client.h"
#include "pkg_platform/vo/smtp_settings.h"
#include "smtp_relay.h"
#include "socket_fixtures.h"
#include "vo/feedback_data.h"

// The shared SMTP relay (SmtpRelay) as the program's mail tests use it: their addresses, the
// settings and dart_zm.env that reach it, and a way to know when it has taken everything.
class ReportMailRelay : public SmtpRelay {
public:
    enum class Kind { StartTls, Plain, Refusing };

    // Starts a relay on port (0: a free one); the port, 0 when it did not come up.
    quint16 start(ServerProcess& relay, Kind kind = Kind::StartTls, quint16 port = 0) {
        QStringList options;
        if (kind != Kind::Plain) {
            options << tls();
        }
        if (kind == Kind::Refusing) {
            options << "--refuse"
                    << "second@skarvel.test";
        }
        if (port != 0) {
            options << "--port" << QString::number(port);
        }
        return startRelay(relay, options);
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

    // The records received so far, in order.
    QList<QJsonObject> received() const {
        QList<QJsonObject> records;
        for (int n = 1; QFile::exists(QDir(out()).filePath(QString::number(n) + ".json")); ++n) {
            records << record(n);
        }
        return records;
    }

    // Mail transactions the relay has under way now; -1 before it has started.
    int openSessions() const {
        QFile file(QDir(out()).filePath(QStringLiteral("sessions")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : -1;
    }

    // Waits until no send of this process is on its way and the relay has no transaction
    // under way, so that a count read afterwards holds every mail sent so far (the relay
    // stores a mail before it accepts it), in whatever order the sends ran. A mail a mailer
    // still holds back (queued, or reading its settings) is not on its way yet: wait for its
    // outcome first.
    bool settle() const {
        return QTest::qWaitFor(
            [this] {
                return pkg_platform::SmtpClient::sendsUnderWay() == 0 && openSessions() == 0;
            },
            30000);
    }
    int receivedCount() const { return static_cast<int>(received().size()); }
};
