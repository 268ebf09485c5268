/*
 * Builds the error texts as UTF-8, the encoding message() expects when it turns what() back into a
 * QString.
 */
#include "pkg_locale/exceptions/zm_localization_error.h"

namespace pkg_locale {

ZMLocalizationError::ZMLocalizationError(const QString& message)
    : std::logic_error(message.toStdString()) {}

// Puts the catalogue and locale name, such as "de_DE", in front of fixed advice; it returns the
// error and leaves throwing to the caller.
ZMLocalizationError ZMLocalizationError::unsupportedLocale(const QString& catalogue,
                                                           const QLocale& locale) {
    return ZMLocalizationError(
        catalogue + QStringLiteral(".delegate failed to load unsupported locale \"") +
        locale.name() +
        QStringLiteral("\". This is likely an issue with the localizations generation tool. "
                       "Please file an issue on GitHub with a reproducible sample app and the "
                       "gen-l10n configuration that was used."));
}

}  // namespace pkg_locale
