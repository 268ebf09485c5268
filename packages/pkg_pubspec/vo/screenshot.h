#pragma once

#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/uri.h"

namespace pkg_pubspec {

// A screenshot of the package: a description and the image's path.
class Screenshot {
public:
    // When the description or the path has a text.
    bool isPresent() const;
    // Fills the map given for one item of the list.
    void toJson(Json& map) const;
    QString toString() const {
        return description.toString() + QStringLiteral(", ") + path.toString();
    }

    KeyValue<QString> description{QStringLiteral("description"), true};
    KeyValue<Uri> path{QStringLiteral("path"), true};
};

}  // namespace pkg_pubspec
