#pragma once

#include <QString>

#include <map>
#include <vector>

#include "models/available_updates.h"

namespace skarvel {

// Which updates the system's notification tells of: each version at most once, across runs
// (the preference "updates.notified", one JSON object {package: version}), none while the
// window is active (it shows them itself; they count as told), and none that the user
// skipped (those are not available).
class UpdateNotices {
public:
    static const QString kKey;  // "updates.notified"

    UpdateNotices() = delete;

    // The updates of available not told of before; all of them are remembered as told from
    // now on. Empty while the window is active.
    static std::vector<AvailableUpdate> take(const std::vector<AvailableUpdate>& available,
                                             bool windowActive);

    // The notification's text: "Invoice approval 2.4.0 is available." or "3 updates are
    // available: …".
    static QString text(const std::vector<AvailableUpdate>& updates);

    // Package to the newest version told of, as stored; empty for a missing or unusable value.
    static std::map<QString, QString> read();
};

}  // namespace skarvel
