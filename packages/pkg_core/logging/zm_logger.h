#pragma once

#include "pkg_core/logging/zm_log_level.h"

#include <QString>

#include <concepts>
#include <optional>
#include <utility>

namespace pkg_core {

// A named logger; asking twice for the same name yields the same logger, kept for the run.
class ZMLogger {
public:
    static ZMLogger& get(const QString& name);

    ZMLogger(const ZMLogger&) = delete;
    ZMLogger& operator=(const ZMLogger&) = delete;

    const QString& name() const { return name_; }

    static bool isLoggable(const ZMLogLevel& level);

    void log(const ZMLogLevel& level, const QString& message,
             const std::optional<QString>& error = std::nullopt,
             const std::optional<QString>& stackTrace = std::nullopt) const;

    // Builds the message only when the level is accepted.
    template <std::invocable MakeMessage>
    void log(const ZMLogLevel& level, MakeMessage&& makeMessage) const {
        if (isLoggable(level)) {
            log(level, QString(std::forward<MakeMessage>(makeMessage)()));
        }
    }

    void config(const QString& message) const { log(ZMLogLevel::CONFIG, message); }
    void info(const QString& message) const { log(ZMLogLevel::INFO, message); }
    void severe(const QString& message, const std::optional<QString>& error = std::nullopt,
                const std::optional<QString>& stackTrace = std::nullopt) const {
        log(ZMLogLevel::SEVERE, message, error, stackTrace);
    }

private:
    explicit ZMLogger(QString name) : name_(std::move(name)) {}

    QString name_;
};

}  // namespace pkg_core
