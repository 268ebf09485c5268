/*
 * Hands out one logger per name and turns accepted calls into records. A call passes the level
 * check in log and goes on to ZMLogging::publish.
 */
#include "pkg_core/logging/zm_logger.h"

#include "pkg_core/logging/zm_logging.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace pkg_core {

ZMLogger& ZMLogger::get(const QString& name) {
    // Never destroyed: objects that log from their own destructors at exit stay safe.
    static auto* mutex = new std::mutex;
    static auto* loggers = new QHash<QString, std::shared_ptr<ZMLogger>>;
    const std::lock_guard lock(*mutex);
    // A new name gets an empty slot, filled under the same lock, so two threads cannot create it
    // twice. The logger lives outside the table, so references stay valid when the table grows.
    auto& slot = (*loggers)[name];
    if (!slot) {
        slot.reset(new ZMLogger(name));
    }
    return *slot;
}

bool ZMLogger::isLoggable(const ZMLogLevel& level) {
    // The limit itself passes: INFO (800) is recorded, CONFIG (700) is not.
    return level.value >= ZMLogging::kRecordLevel;
}

void ZMLogger::log(const ZMLogLevel& level, const QString& message,
                   const std::optional<QString>& error,
                   const std::optional<QString>& stackTrace) const {
    if (!isLoggable(level)) {
        return;
    }
    ZMLogging::publish(ZMLogRecord{name_, level, message, error, stackTrace});
}

}  // namespace pkg_core
