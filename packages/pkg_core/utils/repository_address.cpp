#include "pkg_core/utils/repository_address.h"

#include <QUrl>

#include <stdexcept>

namespace pkg_core {

QString repositoryAddress(const QString& value) {
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        throw std::runtime_error(QStringLiteral("PUBLISH_TO must be an http or https address: %1")
                                     .arg(value)
                                     .toStdString());
    }
    QString address = value;
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    return address;
}

}  // namespace pkg_core
