/*
 * Lets the display name decide for the whole section: without its text, the other settings are
 * left out even when set.
 */
#include "pkg_pubspec/vo/msix_config.h"

namespace pkg_pubspec {

bool MsixConfig::isPresent() const {
    return display_name.value() && !display_name.value()->isEmpty();
}

void MsixConfig::toJson(Json& map) const {
    if (!isPresent()) {
        return;
    }
    Json config = Json::object();
    // The loop needs pointers of one type, so the bool entry is written separately after it.
    for (const KeyValue<QString>* entry :
         {&display_name, &publisher_display_name, &identity_name, &msix_version, &logo_path,
          &output_path, &output_name, &certificate_path, &certificate_password, &capabilities}) {
        entry->toJson(config);
    }
    install_certificate.toJson(config);
    map["msix_config"] = std::move(config);
}

}  // namespace pkg_pubspec
