#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace pkg_core {

// Raised for an input of a shape the code does not handle (yet).
class NotImplementedException : public std::exception {
public:
    NotImplementedException();
    explicit NotImplementedException(QString message);

    const std::optional<QString>& message() const noexcept { return message_; }

    // "NotImplementedException: message=" followed by the message, or "null" without one.
    QString toString() const;
    const char* what() const noexcept override;

private:
    std::optional<QString> message_;
    QByteArray what_;
};

}  // namespace pkg_core
