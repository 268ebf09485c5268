/*
 * Checks and trims the base address for requests, and strips user information from addresses that
 * are shown. The check runs a rejected value through the stripping before putting it into the
 * exception text.
 */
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
                                     .arg(addressWithoutCredentials(value))
                                     .toStdString());
    }
    QString address = value;
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    return address;
}

QString addressWithoutCredentials(const QString& address) {
    QUrl url(address);
    if (!url.isValid() || (url.userName().isEmpty() && url.password().isEmpty())) {
        // Not an address QUrl understands: cut anything that looks like user information
        // before the host rather than show it.
        const qsizetype scheme = address.indexOf(QLatin1String("://"));
        const qsizetype at = address.indexOf(u'@');
        const qsizetype slash = address.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
        if (scheme >= 0 && at > scheme && (slash < 0 || at < slash)) {
            return address.left(scheme + 3) + address.mid(at + 1);
        }
        return address;
    }
    url.setUserInfo(QString());
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace pkg_core
