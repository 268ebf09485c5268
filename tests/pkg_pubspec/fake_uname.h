#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder holding a "uname" script that prints the given architecture, to be put first on
// PATH.
class FakeUname {
public:
    explicit FakeUname(const QString& architecture) {
        QFile script(dir_.filePath(QStringLiteral("uname")));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\necho " + architecture.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return dir_.path(); }

    // PATH with the fake first.
    QByteArray searchPath() const { return dir_.path().toUtf8() + ':' + qgetenv("PATH"); }

private:
    QTemporaryDir dir_;
};
