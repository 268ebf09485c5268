/*
 * Formats the exception text at construction, so that what() only returns a stored pointer.
 */
#include "pkg_core/exceptions/not_implemented_exception.h"

#include <utility>

namespace pkg_core {

NotImplementedException::NotImplementedException() : what_(toString().toUtf8()) {}

// message_ has to be declared before what_, because toString() reads it while what_ is being
// initialised.
NotImplementedException::NotImplementedException(QString message)
    : message_(std::move(message)), what_(toString().toUtf8()) {}

QString NotImplementedException::toString() const {
    return QStringLiteral("NotImplementedException: message=") +
           (message_ ? *message_ : QStringLiteral("null"));
}

const char* NotImplementedException::what() const noexcept {
    return what_.constData();
}

}  // namespace pkg_core
