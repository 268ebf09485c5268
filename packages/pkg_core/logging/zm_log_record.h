/*
 * Carries one accepted log call, as plain values, from its logger to the ring and receiver.
 */
#pragma once

#include "pkg_core/logging/zm_log_level.h"

#include <QString>

#include <optional>

namespace pkg_core {

struct ZMLogRecord {
    QString loggerName;
    ZMLogLevel level;
    QString message;
    std::optional<QString> error;
    std::optional<QString> stackTrace;
};

}  // namespace pkg_core
