#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pkg_local_services {

// A local service cannot work because the machine lacks the tool it wraps.
class LocalServiceNotPresentException : public std::exception {
public:
    explicit LocalServiceNotPresentException(QString message);

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

}  // namespace pkg_local_services
