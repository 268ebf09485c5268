#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pkg_state_management {

// Raised by a lookup that finds no provider of the asked type above its context.
class ZMProviderNotFoundException : public std::exception {
public:
    ZMProviderNotFoundException(QString typeName, QString message);

    const QString& typeName() const noexcept { return typeName_; }
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override;

private:
    QString typeName_;
    QString message_;
    QByteArray what_;
};

}  // namespace pkg_state_management
