#pragma once

#include "pkg_locale/interfaces/zm_localizations_delegate.h"

#include <QLocale>
#include <QString>

class QWidget;

namespace pkg_widgets {

// The texts of the kit's widgets, one table per language (English, Dutch).
class PkgWidgetsText {
public:
    virtual ~PkgWidgetsText() = default;

    // The canonical locale name of the table, "en" or "nl".
    const QString& localeName() const { return localeName_; }

    // "About Skarvel" / "Over Skarvel" for the application name "Skarvel".
    virtual QString aboutLabel(const QString& applicationName) const = 0;
    // Shown when the latest version could not be fetched.
    virtual QString couldNotFetchVersionInfo() const = 0;

    // The table in force at `widget`: its locale resolved by pkg_locale::ZMLocaleScope.
    // Throws pkg_locale::ZMLocalizationError when that locale has no table.
    static const PkgWidgetsText& of(const QWidget* widget);

    static const pkg_locale::ZMLocalizationsDelegate<PkgWidgetsText>& delegate();

protected:
    explicit PkgWidgetsText(QString localeName) : localeName_(std::move(localeName)) {}

private:
    QString localeName_;
};

// The table for the locale's language; country and script do not matter. Throws
// pkg_locale::ZMLocalizationError for any other language.
const PkgWidgetsText& lookupPkgWidgetsText(const QLocale& locale);

}  // namespace pkg_widgets
