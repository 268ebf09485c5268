#pragma once

#include <QLocale>
#include <QString>

#include <stdexcept>

namespace pkg_locale {

// A text catalogue was asked for a locale it has no table for: a programming error.
class ZMLocalizationError : public std::logic_error {
public:
    explicit ZMLocalizationError(const QString& message);

    QString message() const { return QString::fromUtf8(what()); }

    // `<catalogue>.delegate failed to load unsupported locale "<locale>". ...`
    static ZMLocalizationError unsupportedLocale(const QString& catalogue, const QLocale& locale);
};

}  // namespace pkg_locale
