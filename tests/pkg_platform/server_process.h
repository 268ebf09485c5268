#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A test server started as a child process that prints its port on its first output line;
// stopped (and reaped) when the object goes.
class ServerProcess {
public:
    ~ServerProcess() { stop(); }

    // Starts program and waits for the port line; 0 when the server did not come up.
    quint16 start(const QString& program, const QStringList& arguments,
                  const QString& portPattern) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(program, arguments);
        if (!process_.waitForStarted(10000)) {
            return 0;
        }
        const QRegularExpression pattern(portPattern);
        QByteArray output;
        while (process_.waitForReadyRead(10000)) {
            output += process_.readAllStandardOutput();
            const auto match = pattern.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                port_ = match.captured(1).toUShort();
                return port_;
            }
        }
        return 0;
    }

    void stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }

    QString errorOutput() { return QString::fromUtf8(process_.readAllStandardError()); }
    quint16 port() const { return port_; }

private:
    QProcess process_;
    quint16 port_ = 0;
};
