#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace pkg_core_ui {

// The one access point to the user's key-value store. Values are texts stored under the
// caller's key as given. One settings object serves the whole run: a value set is read back
// at once, and reaches the disk at most once per kWriteIntervalMs and when the program
// ends normally (or at flush()).
class ZMPreferences {
public:
    static constexpr int kWriteIntervalMs = 1000;

    ZMPreferences() = delete;

    // The text stored under key, or nothing when the key is not set.
    static std::optional<QString> getString(const QString& key);

    // Stores value under key, replacing what was there.
    static void set(const QString& key, const QString& value);

    // Writes what is waiting to the disk now.
    static void flush();

    // How often the store has been written to the disk by the settings object of the run.
    static int writes();

    // Milliseconds from any fixed start. The write interval is measured with it; tests set
    // one of their own (an empty one restores the steady clock).
    using Clock = std::function<qint64()>;
    static void setClockForTesting(Clock clock);
};

}  // namespace pkg_core_ui
