/*
 * Maps a widget's locale onto a process-wide list of supported locales. The list starts as en_US
 * and is never left empty, which resolve() relies on when it falls back to the first entry.
 */
#include "pkg_locale/common/zm_locale_scope.h"

#include <QWidget>

namespace pkg_locale {

namespace {

QList<QLocale> defaultLocales() {
    return {QLocale(QLocale::English, QLocale::UnitedStates)};
}

QList<QLocale>& supported() {
    static QList<QLocale> locales = defaultLocales();
    return locales;
}

}  // namespace

QList<QLocale> ZMLocaleScope::supportedLocales() {
    return supported();
}

void ZMLocaleScope::setSupportedLocales(const QList<QLocale>& locales) {
    supported() = locales.isEmpty() ? defaultLocales() : locales;
}

// The exact pass runs first so that list order cannot hide a better match: with nl_NL before
// nl_BE, a request for nl_BE still gets nl_BE. A request for en_GB against en_US alone matches in
// the second pass.
QLocale ZMLocaleScope::resolve(const QLocale& requested) {
    const QList<QLocale>& locales = supported();
    for (const QLocale& locale : locales) {
        if (locale.language() == requested.language() &&
            locale.territory() == requested.territory()) {
            return locale;
        }
    }
    for (const QLocale& locale : locales) {
        if (locale.language() == requested.language()) {
            return locale;
        }
    }
    return locales.first();
}

QLocale ZMLocaleScope::of(const QWidget* widget) {
    return resolve(widget != nullptr ? widget->locale() : QLocale());
}

QString ZMLocaleScope::languageCode(const QLocale& locale) {
    return QLocale::languageToCode(locale.language());
}

}  // namespace pkg_locale
