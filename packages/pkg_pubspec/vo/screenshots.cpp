/*
 * Has each screenshot fill an object of its own, where KeyList would write sorted texts; an empty
 * list still gives an empty array.
 */
#include "pkg_pubspec/vo/screenshots.h"

namespace pkg_pubspec {

void Screenshots::toJson(Json& map) const {
    if (!isPresent()) {
        return;
    }
    Json list = Json::array();
    for (const Screenshot& screenshot : *value()) {
        Json item = Json::object();
        screenshot.toJson(item);
        list.push_back(std::move(item));
    }
    map[key().toStdString()] = std::move(list);
}

}  // namespace pkg_pubspec
