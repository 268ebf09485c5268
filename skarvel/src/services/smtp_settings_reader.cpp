/*
 * Collects the relay's settings by laying configured values over those built into the program, and
 * can run such a source on a pool thread. Failures travel as text in the settings' problem field,
 * so a receiver should look there first.
 */
#include "services/smtp_settings_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

#include "pkg_core/utils/environment.h"
#include "skarvel_build_settings.h"

namespace skarvel {

pkg_platform::SmtpSettings programSmtpSettings() {
    pkg_platform::SmtpSettings settings;
    settings.host = QString::fromUtf8(build_settings::kSmtpHost);
    settings.port = build_settings::kSmtpPort;
    settings.caFile.clear();
    settings.replyTimeoutMs = 10000;

    const QString host = QStringLiteral("SMTP_HOST");
    const QString port = QStringLiteral("SMTP_PORT");
    const QString caFile = QStringLiteral("SMTP_CA_FILE");
    QHash<QString, QString> values;
    QString file;
    try {
        values = pkg_core::valuesFromEnvironment(QStringLiteral("dart_zm.env"),
                                                 {host, port, caFile}, &file);
    } catch (const std::exception& e) {
        settings.problem =
            QStringLiteral("Cannot read the SMTP settings: %1").arg(QString::fromUtf8(e.what()));
        // The built-in host and port are still in place here, but problem is set.
        return settings;
    }
    settings.host = values.value(host, settings.host);
    if (values.contains(port)) {
        bool ok = false;
        const int number = values[port].toInt(&ok);
        // "0", "70000" and "25x" all fail this test; the built-in port then stays and problem says
        // why.
        if (ok && number >= 1 && number <= 65535) {
            settings.port = number;
        } else {
            settings.problem =
                QStringLiteral("SMTP_PORT in %1 must be a number from 1 to 65535, not \"%2\"")
                    .arg(file, values[port]);
        }
    }
    if (values.contains(caFile)) {
        // A relative path counts from the folder of the settings file, not the working directory:
        // "ca.pem" named in /etc/x.env becomes /etc/ca.pem.
        settings.caFile = QFileInfo(file).dir().absoluteFilePath(values[caFile]);
    }
    return settings;
}

void readSmtpSettings(QObject* context, const SmtpSettingsSource& source,
                      std::function<void(const pkg_platform::SmtpSettings&)> done) {
    // As a child of context the watcher dies with it, and done is then not called.
    auto* watcher = new QFutureWatcher<pkg_platform::SmtpSettings>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)] {
                         // Deletion is deferred because the watcher is still emitting its signal
                         // and its result is read next.
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    // The future is set after connecting, so a quick finish is not missed.
    watcher->setFuture(QtConcurrent::run([source] {
        try {
            return source();
        } catch (const std::exception& e) {
            pkg_platform::SmtpSettings settings;
            settings.problem = QStringLiteral("Cannot read the SMTP settings: %1")
                                   .arg(QString::fromUtf8(e.what()));
            return settings;
        }
    }));
}

}  // namespace skarvel
