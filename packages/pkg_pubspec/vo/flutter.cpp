/*
 * Gathers the five entries into one object and leaves the caller's map untouched when none of them
 * is set. Nested items each fill a fresh object, which is then moved into its list.
 */
#include "pkg_pubspec/vo/flutter.h"

namespace pkg_pubspec {

void Flutter::toJson(Json& map) const {
    // Tests for a value, not for content, so an empty asset list still produces the section.
    if (!uses_material_design.value() && !generate.value() && !assets.value() && !fonts.value() &&
        !platform_assets.value()) {
        return;
    }
    Json flutter = Json::object();
    uses_material_design.toJson(flutter);
    generate.toJson(flutter);
    if (assets.value()) {
        // operator[] inserts a null entry for a missing key; it must become an array before items
        // are added.
        Json& list = flutter["assets"];
        if (list.is_null()) {
            list = Json::array();
        }
        for (const Uri& asset : *assets.value()) {
            list.push_back(asset.toString().toStdString());
        }
    }
    if (platform_assets.value()) {
        // Picks up the array started by the plain assets, if there is one, so these follow them.
        Json& list = flutter["assets"];
        if (list.is_null()) {
            list = Json::array();
        }
        for (const PlatformAsset& asset : *platform_assets.value()) {
            Json item = Json::object();
            asset.toJson(item);
            list.push_back(std::move(item));
        }
    }
    if (fonts.value()) {
        Json list = Json::array();
        for (const FontFamily& family : *fonts.value()) {
            Json item = Json::object();
            family.toJson(item);
            list.push_back(std::move(item));
        }
        flutter["fonts"] = std::move(list);
    }
    map["flutter"] = std::move(flutter);
}

}  // namespace pkg_pubspec
