#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace pkg_core {

// The entries of an environment file: "NAME=value" lines, "#" comments, "export", quotes,
// $NAME and ${NAME} substitution; a later entry for a name replaces an earlier one.
QHash<QString, QString> parseEnvironment(const QString& text);

// The repository address to start from: the build's PUBLISH_TO, else the built-in default.
QString environmentStartValue();

// The build's Ed25519 public keys for installers (SKARVEL_INSTALLER_KEYS) as written:
// comma-separated base64, possibly empty. dart_zm.env may add keys (INSTALLER_KEYS), never
// remove these.
QString builtInInstallerKeys();

// "PUBLISH_TO" from the content of an environment file: a JSON object's key, else an entry
// of the environment file, else startValue. Throws std::runtime_error for content that is
// not UTF-8 or a JSON object that does not decode; path only names the file in messages.
QString publishToFromContent(const QByteArray& content, const QString& startValue,
                             const QString& path = QString());

// The repository address: "PUBLISH_TO" of the file named fileName in the current folder or
// the nearest folder above it that has one, else environmentStartValue(). Throws
// std::runtime_error when the file's existence cannot be checked or it cannot be read or
// decoded.
QString stringFromEnvironment(const QString& fileName);

// Other settings of the same file, found, read and decoded as for stringFromEnvironment(): for
// each of names, a JSON object's key (its text form), else an entry of the environment file.
// Names without a non-empty value are left out; nothing is found without a file. *file
// receives the absolute path of the file that was read, or an empty text. Throws as
// stringFromEnvironment().
QHash<QString, QString> valuesFromEnvironment(const QString& fileName, const QStringList& names,
                                              QString* file = nullptr);

}  // namespace pkg_core
