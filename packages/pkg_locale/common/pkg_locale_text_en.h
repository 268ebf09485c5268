/*
 * Supplies the English texts; lookupPkgLocaleText() keeps one instance and returns it for code
 * "en".
 */
#pragma once

#include "pkg_locale/common/pkg_locale_text.h"

namespace pkg_locale {

class PkgLocaleTextEn : public PkgLocaleText {
public:
    PkgLocaleTextEn() : PkgLocaleText(QStringLiteral("en")) {}

    QString languageName() const override { return QStringLiteral("English"); }
};

}  // namespace pkg_locale
