#pragma once

#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/uri.h"

namespace pkg_pubspec {

// One font file of a font family, with its style and weight.
class FontAsset {
public:
    // Fills the map given for one item: empty when the asset is unset.
    void toJson(Json& map) const;
    QString toString() const {
        return asset.toString() + QStringLiteral(", ") + style.toString() + QStringLiteral(", ") +
               weight.toString();
    }

    KeyValue<Uri> asset{QStringLiteral("asset"), true};
    KeyValue<QString> style{QStringLiteral("style"), true};
    KeyValue<QString> weight{QStringLiteral("weight"), true};
};

}  // namespace pkg_pubspec
