#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "../pkg_platform/server_process.h"

// A data folder for demo-repository and the server on a free loopback port.
class RepositoryFixture {
public:
    RepositoryFixture() {
        if (!dir_.isValid()) {
            qFatal("cannot make the repository folder");
        }
    }

    QString data() const { return dir_.filePath(QStringLiteral("data")); }
    QString recordLog() const { return dir_.filePath(QStringLiteral("records.log")); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.port()); }

    // The package answer: latest.version and latest.pubspec with name, version, description;
    // an empty version leaves "latest" out.
    void publish(const QString& name, const QString& version, const QString& description) {
        // Built as JSON, so that any description (quotes, line breaks) travels as it is.
        QJsonObject answer{{QStringLiteral("name"), name}};
        if (!version.isEmpty()) {
            const QJsonObject pubspec{{QStringLiteral("name"), name},
                                      {QStringLiteral("version"), version},
                                      {QStringLiteral("description"), description}};
            answer.insert(QStringLiteral("latest"),
                          QJsonObject{{QStringLiteral("version"), version},
                                      {QStringLiteral("pubspec"), pubspec}});
        }
        write(data() + QStringLiteral("/packages/") + name + QStringLiteral(".json"),
              QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }

    // The package answer exactly as given.
    void publishRaw(const QString& name, const QByteArray& json) {
        write(data() + QStringLiteral("/packages/") + name + QStringLiteral(".json"), json);
    }

    // An installer of the package's version, for an Arm and an Intel machine.
    void addInstallers(const QString& name, const QString& version, const QString& description,
                       const QByteArray& bytes = QByteArrayLiteral("installer bytes")) {
        for (const QString& suffix :
             {QStringLiteral(" Installer (arm64)-"), QStringLiteral(" Installer-")}) {
            write(QStringLiteral("%1/installers/%2/%3/%4%5%3.dmg")
                      .arg(data(), name, version, description, suffix),
                  bytes);
        }
    }

    QStringList records() const {
        QFile log(recordLog());
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool start(const QStringList& faults = {}) {
        QDir().mkpath(data() + QStringLiteral("/packages"));
        return server_.start(
                   QStringLiteral(DEMO_REPOSITORY),
                   QStringList{"--port", "0", "--data", data(), "--record-log", recordLog()} +
                       faults,
                   QStringLiteral("127\\.0\\.0\\.1:(\\d+)")) != 0;
    }

    void stop() { server_.stop(); }

private:
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write a repository file");
        }
    }

    QTemporaryDir dir_;
    ServerProcess server_;
};
