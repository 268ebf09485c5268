#pragma once

#include "pkg_pubspec/vo/font_family.h"
#include "pkg_pubspec/vo/key_list.h"
#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/platform_asset.h"
#include "pkg_pubspec/vo/uri.h"

namespace pkg_pubspec {

// The "flutter" section. Plain assets and platform-restricted assets share the key "assets"
// and are written as one list.
class Flutter {
public:
    // "flutter" -> map, left out when none of the five entries is set.
    void toJson(Json& map) const;

    KeyValue<bool> uses_material_design{QStringLiteral("uses-material-design"), true};
    KeyValue<bool> generate{QStringLiteral("generate"), true};
    KeyList<Uri> assets{QStringLiteral("assets"), true};
    KeyList<PlatformAsset> platform_assets{QStringLiteral("assets"), true};
    KeyList<FontFamily> fonts{QStringLiteral("fonts"), true};
};

}  // namespace pkg_pubspec
