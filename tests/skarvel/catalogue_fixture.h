#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder of application bundles for the catalogue's tests. Each bundle has a manifest and,
// unless told otherwise, an executable script that appends its name to <root>/launches.log.
class CatalogueFixture {
public:
    enum class Executable { script, missing, notExecutable };

    CatalogueFixture() {
        if (!dir_.isValid()) {
            qFatal("cannot make the fixture folder");
        }
    }

    QString root() const { return dir_.path(); }
    QString launchLog() const { return dir_.filePath(QStringLiteral("launches.log")); }

    // Names started so far, in order.
    QStringList launches() const {
        QFile log(launchLog());
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString add(const QString& dirName, const QString& name, const QString& description,
                const QString& version = QStringLiteral("1.0.0"),
                Executable executable = Executable::script) {
        const QString bundle = root() + QLatin1Char('/') + dirName;
        write(bundle + QStringLiteral("/Contents/Resources/pubspec.yaml"),
              QStringLiteral("name: %1\nversion: %2\ndescription: %3\n")
                  .arg(name, version, description)
                  .toUtf8());
        if (executable != Executable::missing) {
            const QString program = bundle + QStringLiteral("/Contents/MacOS/") + name;
            write(program,
                  QStringLiteral("#!/bin/sh\necho %1 >> '%2'\n").arg(name, launchLog()).toUtf8());
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
            if (executable == Executable::script) {
                permissions |= QFile::ExeOwner;
            }
            QFile::setPermissions(program, permissions);
        }
        return bundle;
    }

    void removeAll() {
        QDir root(this->root());
        for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir(root.filePath(entry)).removeRecursively();
        }
    }

private:
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write a fixture file");
        }
    }

    QTemporaryDir dir_;
};
