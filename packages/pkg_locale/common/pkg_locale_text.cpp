/*
 * Picks the text table for a widget or a locale. PkgLocaleText::of() resolves the widget's locale
 * through ZMLocaleScope, asks the delegate whether it has a table, and loads it through
 * lookupPkgLocaleText(). With en_US and nl_NL supported, a widget set to nl_BE resolves to nl_NL,
 * whose code "nl" selects the Dutch table.
 */
#include "pkg_locale/common/pkg_locale_text.h"

#include "pkg_locale/common/pkg_locale_text_en.h"
#include "pkg_locale/common/pkg_locale_text_nl.h"
#include "pkg_locale/common/zm_locale_scope.h"
#include "pkg_locale/exceptions/zm_localization_error.h"

namespace pkg_locale {

namespace {

class PkgLocaleTextDelegate final : public ZMLocalizationsDelegate<PkgLocaleText> {
public:
    // Has to accept the same codes as lookupPkgLocaleText(), or load() throws for a locale
    // reported as supported.
    bool isSupported(const QLocale& locale) const override {
        const QString code = ZMLocaleScope::languageCode(locale);
        return code == QLatin1String("en") || code == QLatin1String("nl");
    }

    const PkgLocaleText& load(const QLocale& locale) const override {
        return lookupPkgLocaleText(locale);
    }

    bool shouldReload(const ZMLocalizationsDelegate<PkgLocaleText>&) const override {
        return false;
    }
};

}  // namespace

const PkgLocaleText& lookupPkgLocaleText(const QLocale& locale) {
    // Built on the first call and kept until exit, so the returned references stay valid.
    static const PkgLocaleTextEn en;
    static const PkgLocaleTextNl nl;
    const QString code = ZMLocaleScope::languageCode(locale);
    if (code == QLatin1String("en")) {
        return en;
    }
    if (code == QLatin1String("nl")) {
        return nl;
    }
    throw ZMLocalizationError::unsupportedLocale(QStringLiteral("PkgLocaleText"), locale);
}

const ZMLocalizationsDelegate<PkgLocaleText>& PkgLocaleText::delegate() {
    static const PkgLocaleTextDelegate instance;
    return instance;
}

const PkgLocaleText& PkgLocaleText::of(const QWidget* widget) {
    const QLocale locale = ZMLocaleScope::of(widget);
    if (!delegate().isSupported(locale)) {
        throw ZMLocalizationError(QStringLiteral("No PkgLocaleText is loaded for locale \"") +
                                  locale.name() + QStringLiteral("\"."));
    }
    return delegate().load(locale);
}

}  // namespace pkg_locale
