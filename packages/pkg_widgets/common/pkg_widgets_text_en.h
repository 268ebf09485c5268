/*
 * Holds the English wording, which the lookup returns for the language code "en".
 */
#pragma once

#include "pkg_widgets/common/pkg_widgets_text.h"

namespace pkg_widgets {

class PkgWidgetsTextEn : public PkgWidgetsText {
public:
    PkgWidgetsTextEn() : PkgWidgetsText(QStringLiteral("en")) {}

    QString aboutLabel(const QString& applicationName) const override {
        // Joined directly, so a "%1" in the name stays as typed.
        return QStringLiteral("About ") + applicationName;
    }
    QString couldNotFetchVersionInfo() const override {
        return QStringLiteral("Could not fetch version info");
    }
};

}  // namespace pkg_widgets
