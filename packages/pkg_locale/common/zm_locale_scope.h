#pragma once

#include <QList>
#include <QLocale>
#include <QString>

class QWidget;

namespace pkg_locale {

// The resolved locale at a place of the widget tree: the widget's own locale (Qt hands it
// down from the parents, else the default locale) mapped onto the application's supported
// locales. The application supports en_US only, so it resolves the English tables; a test
// or a future application that also supports nl_NL gets Dutch under a Dutch widget.
class ZMLocaleScope {
public:
    static QList<QLocale> supportedLocales();
    // The application's supported locales; the first is the fallback. An empty list restores
    // the default, en_US.
    static void setSupportedLocales(const QList<QLocale>& locales);

    // The same language and territory, else the same language, else the first supported.
    static QLocale resolve(const QLocale& requested);
    static QLocale of(const QWidget* widget);

    // The current ISO 639 code of the locale's language ("he" also for the old "iw").
    static QString languageCode(const QLocale& locale);
};

}  // namespace pkg_locale
