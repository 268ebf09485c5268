#pragma once

#include "pkg_pubspec/vo/key_value.h"

namespace pkg_pubspec {

// Settings of the Windows MSIX packaging tool.
class MsixConfig {
public:
    // When the display name has a text.
    bool isPresent() const;
    // "msix_config" -> map of the present entries in declared order.
    void toJson(Json& map) const;

    KeyValue<QString> display_name{QStringLiteral("display_name"), true};
    KeyValue<QString> publisher_display_name{QStringLiteral("publisher_display_name"), true};
    KeyValue<QString> identity_name{QStringLiteral("identity_name"), true};
    KeyValue<QString> msix_version{QStringLiteral("msix_version"), true};
    KeyValue<QString> logo_path{QStringLiteral("logo_path"), true};
    KeyValue<QString> output_path{QStringLiteral("output_path"), true};
    KeyValue<QString> output_name{QStringLiteral("output_name"), true};
    KeyValue<QString> certificate_path{QStringLiteral("certificate_path"), true};
    KeyValue<QString> certificate_password{QStringLiteral("certificate_password"), true};
    KeyValue<QString> capabilities{QStringLiteral("capabilities"), true};
    KeyValue<bool> install_certificate{QStringLiteral("install_certificate"), true};
};

}  // namespace pkg_pubspec
