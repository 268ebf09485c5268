/*
 * Holds the Dutch wording, with the same set of texts as the English table.
 */
#pragma once

#include "pkg_widgets/common/pkg_widgets_text.h"

namespace pkg_widgets {

class PkgWidgetsTextNl : public PkgWidgetsText {
public:
    PkgWidgetsTextNl() : PkgWidgetsText(QStringLiteral("nl")) {}

    QString aboutLabel(const QString& applicationName) const override {
        // The name follows unchanged, whatever characters it contains.
        return QStringLiteral("Over ") + applicationName;
    }
    QString couldNotFetchVersionInfo() const override {
        return QStringLiteral("Kan versie informatie niet ophalen");
    }
};

}  // namespace pkg_widgets
