#pragma once

#include "pkg_state_management/models/zm_change_notifier.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <nlohmann/json.hpp>

namespace skarvel {

// When each application was last started from the catalogue, stored under the preference
// "used" as one JSON object of integer milliseconds since the epoch, in the order the names
// were first recorded.
class FrequentlyUsedModel : public pkg_state_management::ZMChangeNotifier {
    Q_OBJECT

public:
    // Milliseconds since 1970-01-01 00:00 UTC.
    using Clock = std::function<qint64()>;

    static const QString kKey;  // "used"

    // Starts empty and loads the stored register on the next turn of the event loop; it can
    // be used at once.
    explicit FrequentlyUsedModel(QObject* parent = nullptr, Clock clock = {});

    // Records a start of the application name now.
    void launch(const QString& name);

    // The ten most recently started names, alphabetically (UTF-16 order).
    QStringList get() const;

    // Whether the stored register has been read.
    bool isLoaded() const { return loaded_; }

    // The register as stored: a compact JSON object.
    QString toJsonText() const;

private:
    void load();
    void store() const;

    Clock clock_;
    nlohmann::ordered_json used_ = nlohmann::ordered_json::object();
    bool loaded_ = false;
    // A start recorded before the load, whose store waits for the merge.
    bool pendingStore_ = false;
};

}  // namespace skarvel
