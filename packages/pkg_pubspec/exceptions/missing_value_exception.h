#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pkg_pubspec {

// A manifest lacks a value an operation needs; the message names the key.
class MissingValueException : public std::exception {
public:
    explicit MissingValueException(const QString& key);

    const QString& key() const noexcept { return key_; }
    // "MissingValueException: the manifest has no value for "<key>""
    QString toString() const;
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString key_;
    QByteArray what_;
};

}  // namespace pkg_pubspec
