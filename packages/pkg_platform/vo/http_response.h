#pragma once

#include <QByteArray>
#include <QString>

namespace pkg_platform {

// What a server answered: status, the Content-Type header as sent, and the body's bytes.
struct HttpResponse {
    int status = 0;
    QString contentType;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
};

}  // namespace pkg_platform
