/*
 * Formats the message at construction from key_, which must be initialised before what_ because
 * toString() reads it.
 */
#include "pkg_pubspec/exceptions/missing_value_exception.h"

namespace pkg_pubspec {

MissingValueException::MissingValueException(const QString& key)
    : key_(key), what_(toString().toUtf8()) {}

QString MissingValueException::toString() const {
    return QStringLiteral("MissingValueException: the manifest has no value for \"%1\"").arg(key_);
}

}  // namespace pkg_pubspec
