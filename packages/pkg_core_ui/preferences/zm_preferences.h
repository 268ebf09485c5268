#pragma once

#include <QString>
#include <optional>

namespace pkg_core_ui {

// The one access point to the user's key-value store. Values are texts stored under the
// caller's key as given; nothing is cached here, every call goes to the store.
class ZMPreferences {
public:
    ZMPreferences() = delete;

    // The text stored under key, or nothing when the key is not set.
    static std::optional<QString> getString(const QString& key);

    // Stores value under key, replacing what was there.
    static void set(const QString& key, const QString& value);
};

}  // namespace pkg_core_ui
