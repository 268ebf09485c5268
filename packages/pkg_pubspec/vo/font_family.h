#pragma once

#include "pkg_pubspec/vo/font_asset.h"
#include "pkg_pubspec/vo/key_list.h"
#include "pkg_pubspec/vo/key_value.h"

namespace pkg_pubspec {

// A font family and its font files.
class FontFamily {
public:
    // Fills the map given for one item: empty when the name or the font list is unset.
    void toJson(Json& map) const;
    QString toString() const { return family.toString() + QStringLiteral(", ") + fonts.toString(); }

    KeyValue<QString> family{QStringLiteral("family"), true};
    KeyList<FontAsset> fonts{QStringLiteral("fonts"), true};
};

}  // namespace pkg_pubspec
