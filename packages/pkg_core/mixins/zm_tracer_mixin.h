#pragma once

#include "pkg_core/logging/zm_logger.h"
#include "pkg_core/mixins/zm_source_location.h"

#include <QString>

#include <optional>
#include <string_view>

namespace pkg_core {

// Mixed into classes that trace their handlers: every message starts with the calling
// class and method, "Class.method", so that a trace needs no text of its own.
class ZMTracerMixin {
public:
    // At INFO: the caller's context, then "(" message ")" when a message is given.
    static void trace(const ZMLogger& logger, const std::optional<QString>& message = {},
                      ZMSourceLocation location = ZMSourceLocation::current());

    // At SEVERE: the caller's context, then "(" message ")".
    static void error(const ZMLogger& logger, const QString& message,
                      ZMSourceLocation location = ZMSourceLocation::current());

    // "Class.method" from a compiler's function name ("void ns::Class::method(int) const");
    // lambdas count as their enclosing method; "<unknown>" when no name can be read.
    static QString contextOfApp(std::string_view functionName);

protected:
    ZMTracerMixin() = default;
    ~ZMTracerMixin() = default;
};

}  // namespace pkg_core
