#pragma once

#include "pkg_locale/interfaces/zm_localizations_delegate.h"

#include <QLocale>
#include <QString>

class QWidget;

namespace pkg_locale {

// The texts of the locale package, one table per language (English, Dutch).
class PkgLocaleText {
public:
    virtual ~PkgLocaleText() = default;

    // The canonical locale name of the table, "en" or "nl".
    const QString& localeName() const { return localeName_; }

    // The language's own name: "English", "Nederlands".
    virtual QString languageName() const = 0;

    // The table in force at `widget` (see ZMLocaleScope). Throws ZMLocalizationError when
    // the resolved locale has no table.
    static const PkgLocaleText& of(const QWidget* widget);

    static const ZMLocalizationsDelegate<PkgLocaleText>& delegate();

protected:
    explicit PkgLocaleText(QString localeName) : localeName_(std::move(localeName)) {}

private:
    QString localeName_;
};

// The table for the locale's language; country and script do not matter. Throws
// ZMLocalizationError for any other language.
const PkgLocaleText& lookupPkgLocaleText(const QLocale& locale);

}  // namespace pkg_locale
