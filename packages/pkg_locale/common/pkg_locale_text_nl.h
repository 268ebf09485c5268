/*
 * Supplies the Dutch texts; lookupPkgLocaleText() keeps one instance and returns it for code "nl".
 */
#pragma once

#include "pkg_locale/common/pkg_locale_text.h"

namespace pkg_locale {

class PkgLocaleTextNl : public PkgLocaleText {
public:
    PkgLocaleTextNl() : PkgLocaleText(QStringLiteral("nl")) {}

    QString languageName() const override { return QStringLiteral("Nederlands"); }
};

}  // namespace pkg_locale
