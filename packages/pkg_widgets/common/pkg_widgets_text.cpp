/*
 * Finds the text table for a widget or a locale. of() resolves the widget's locale, asks the
 * delegate whether it is supported and then loads through lookupPkgWidgetsText(), which owns the
 * two tables as static objects. The language codes appear in both isSupported() and the lookup, so
 * a new language must be added to both.
 */
#include "pkg_widgets/common/pkg_widgets_text.h"

#include "pkg_locale/common/zm_locale_scope.h"
#include "pkg_locale/exceptions/zm_localization_error.h"
#include "pkg_widgets/common/pkg_widgets_text_en.h"
#include "pkg_widgets/common/pkg_widgets_text_nl.h"

namespace pkg_widgets {

using pkg_locale::ZMLocaleScope;
using pkg_locale::ZMLocalizationError;

namespace {

class PkgWidgetsTextDelegate final : public pkg_locale::ZMLocalizationsDelegate<PkgWidgetsText> {
public:
    bool isSupported(const QLocale& locale) const override {
        const QString code = ZMLocaleScope::languageCode(locale);
        return code == QLatin1String("en") || code == QLatin1String("nl");
    }

    const PkgWidgetsText& load(const QLocale& locale) const override {
        return lookupPkgWidgetsText(locale);
    }

    // The delegate has no state and its tables never change, so a replacement delegate gives no
    // reason to load again.
    bool shouldReload(const pkg_locale::ZMLocalizationsDelegate<PkgWidgetsText>&) const override {
        return false;
    }
};

}  // namespace

const PkgWidgetsText& lookupPkgWidgetsText(const QLocale& locale) {
    // Both tables are created on the first call and live until the program ends, so callers may
    // keep the returned reference.
    static const PkgWidgetsTextEn en;
    static const PkgWidgetsTextNl nl;
    const QString code = ZMLocaleScope::languageCode(locale);
    if (code == QLatin1String("en")) {
        return en;
    }
    if (code == QLatin1String("nl")) {
        return nl;
    }
    throw ZMLocalizationError::unsupportedLocale(QStringLiteral("PkgWidgetsText"), locale);
}

const pkg_locale::ZMLocalizationsDelegate<PkgWidgetsText>& PkgWidgetsText::delegate() {
    static const PkgWidgetsTextDelegate instance;
    return instance;
}

const PkgWidgetsText& PkgWidgetsText::of(const QWidget* widget) {
    const QLocale locale = ZMLocaleScope::of(widget);
    // Tested before loading so that a widget in an unsupported locale gets this message instead of
    // the one thrown by the lookup.
    if (!delegate().isSupported(locale)) {
        throw ZMLocalizationError(QStringLiteral("No PkgWidgetsText is loaded for locale \"") +
                                  locale.name() + QStringLiteral("\"."));
    }
    return delegate().load(locale);
}

}  // namespace pkg_widgets
