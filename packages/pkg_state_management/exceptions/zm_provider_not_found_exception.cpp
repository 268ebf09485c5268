/*
 * Carries the lookup's message in two forms, as a QString and as UTF-8 bytes that what() can point
 * into for as long as the exception lives.
 */
#include "pkg_state_management/exceptions/zm_provider_not_found_exception.h"

#include <utility>

namespace pkg_state_management {

// what_ is made from the member, as the parameter is already moved from; message_ must therefore
// stay declared before what_.
ZMProviderNotFoundException::ZMProviderNotFoundException(QString typeName, QString message)
    : typeName_(std::move(typeName)), message_(std::move(message)), what_(message_.toUtf8()) {}

const char* ZMProviderNotFoundException::what() const noexcept {
    return what_.constData();
}

}  // namespace pkg_state_management
