#include "pkg_core_ui/preferences/zm_preferences.h"

#include <QSettings>

namespace pkg_core_ui {

// QSettings shares one in-memory copy of the store per process and writes it back lazily,
// so a fresh accessor per call is cheap and never blocks on disk. An unreadable or corrupt
// store reads as empty: the callers' defaults apply.
std::optional<QString> ZMPreferences::getString(const QString& key) {
    QSettings settings;
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void ZMPreferences::set(const QString& key, const QString& value) {
    QSettings settings;
    settings.setValue(key, value);
}

}  // namespace pkg_core_ui
