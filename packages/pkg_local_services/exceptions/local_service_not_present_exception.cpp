/*
 * Stores the message and then its UTF-8 bytes, read from message_ because the parameter is already
 * moved from; message_ must stay declared before what_.
 */
#include "pkg_local_services/exceptions/local_service_not_present_exception.h"

#include <utility>

namespace pkg_local_services {

LocalServiceNotPresentException::LocalServiceNotPresentException(QString message)
    : message_(std::move(message)), what_(message_.toUtf8()) {}

}  // namespace pkg_local_services
