#include "models/frequently_used_model.h"

#include "pkg_core_ui/preferences/zm_preferences.h"
#include "utils/utf16_order.h"

#include <QDateTime>
#include <QMetaObject>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace skarvel {

using Json = nlohmann::ordered_json;

namespace {

// An integer that fits the millisecond count; decimals, texts and the like are no time.
bool isTime(const Json& value) {
    return value.is_number_integer() &&
           !(value.is_number_unsigned() &&
             value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()));
}

}  // namespace

const QString FrequentlyUsedModel::kKey = QStringLiteral("used");

FrequentlyUsedModel::FrequentlyUsedModel(QObject* parent, Clock clock)
    : ZMChangeNotifier(parent), clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }
    QMetaObject::invokeMethod(this, &FrequentlyUsedModel::load, Qt::QueuedConnection);
}

void FrequentlyUsedModel::load() {
    loaded_ = true;
    const std::optional<QString> text = pkg_core_ui::ZMPreferences::getString(kKey);
    Json stored = text ? Json::parse(text->toStdString(), nullptr, false) : Json();
    if (!stored.is_object()) {
        // Nothing stored, or no JSON object: keep what was recorded meanwhile.
        if (pendingStore_) {
            pendingStore_ = false;
            store();
        }
        return;
    }

    // The stored order first; a name started before the load keeps the later of its times,
    // a new one goes to the end. Members that are no integer times are dropped.
    Json merged = Json::object();
    for (auto& [name, time] : stored.items()) {
        if (isTime(time)) {
            merged[name] = time.get<qint64>();
        }
    }
    for (auto& [name, time] : used_.items()) {
        auto found = merged.find(name);
        if (found == merged.end()) {
            merged[name] = time;
        } else if (found->get<qint64>() < time.get<qint64>()) {
            *found = time;
        }
    }
    used_ = std::move(merged);
    if (pendingStore_) {
        pendingStore_ = false;
        store();
    }
    notifyListeners();
}

void FrequentlyUsedModel::launch(const QString& name) {
    used_[name.toStdString()] = clock_();
    // Before the load, storing would replace the register with this start alone.
    if (loaded_) {
        store();
    } else {
        pendingStore_ = true;
    }
    notifyListeners();
}

QStringList FrequentlyUsedModel::get() const {
    std::vector<std::pair<qint64, QString>> starts;
    starts.reserve(used_.size());
    for (const auto& [name, time] : used_.items()) {
        starts.emplace_back(time.get<qint64>(), QString::fromStdString(name));
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::reverse(starts.begin(), starts.end());
    if (starts.size() > 10) {
        starts.resize(10);
    }
    QStringList names;
    names.reserve(qsizetype(starts.size()));
    for (const auto& start : starts) {
        names.append(start.second);
    }
    std::sort(names.begin(), names.end(), utf16Less);
    return names;
}

QString FrequentlyUsedModel::toJsonText() const {
    return QString::fromStdString(used_.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void FrequentlyUsedModel::store() const {
    pkg_core_ui::ZMPreferences::set(kKey, toJsonText());
}

}  // namespace skarvel
