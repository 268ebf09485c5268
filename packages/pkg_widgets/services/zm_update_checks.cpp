#include "pkg_widgets/services/zm_update_checks.h"

#include <exception>

#include "pkg_core/constants/zm_constants.h"
#include "pkg_widgets/services/zm_repository_reach.h"

namespace pkg_widgets {

ZMUpdateChecks::ZMUpdateChecks(QObject* parent)
    : QObject(parent), address_([] { return pkg_core::kPubHostedUrl(); }) {}

ZMUpdateChecks::~ZMUpdateChecks() = default;

QString ZMUpdateChecks::keyOf(const QString& package, const QString& installed) {
    return package + QLatin1Char('\n') + installed;
}

void ZMUpdateChecks::setRepositoryAddress(RepositoryAddress address) {
    address_ = std::move(address);
}

void ZMUpdateChecks::setReach(ZMRepositoryReach* reach) {
    if (reach_ != nullptr) {
        disconnect(reach_, nullptr, this, nullptr);
    }
    reach_ = reach;
    if (reach_ != nullptr) {
        connect(reach_, &ZMRepositoryReach::recheckRequested, this,
                &ZMUpdateChecks::retryUnanswered);
    }
}

void ZMUpdateChecks::checkAll(const std::vector<pkg_core::ZMBuildVersion>& records) {
    // Checks of the earlier round end with their entries. The answers of records that stay
    // are kept until the new ones come, so that the count does not drop in between.
    QHash<QString, ZMVersionCheckResult> earlier;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (it.value()->result.has_value() && !it.value()->result->unreachable) {
            earlier.insert(it.key(), *it.value()->result);
        }
    }
    entries_.clear();
    order_.clear();
    queue_.clear();
    running_ = 0;
    paused_ = false;
    for (const pkg_core::ZMBuildVersion& record : records) {
        const QString key = keyOf(record.name(), record.versionNumber());
        if (entries_.contains(key)) {
            continue;
        }
        auto entry = std::make_shared<Entry>(record);
        if (earlier.contains(key)) {
            entry->result = earlier.value(key);
        }
        entries_.insert(key, entry);
        order_.push_back(key);
        enqueue(*entry);
    }
    try {
        base_ = address_();
    } catch (const std::exception& e) {
        // Every check would fail alike; each record carries the reason, as its own check would.
        base_.clear();
        const QString reason = QString::fromUtf8(e.what());
        queue_.clear();
        for (const QString& key : order_) {
            Entry& entry = *entries_.value(key);
            entry.queued = false;
            entry.state = State::answered;
            ZMVersionCheckResult failed;
            failed.package = entry.record.name();
            failed.installed = entry.record.versionNumber();
            failed.error = reason;
            entry.result = failed;
            emit answered(failed);
        }
        emit idle();
        return;
    }
    startMore();
    if (running_ == 0) {
        emit idle();
    }
}

void ZMUpdateChecks::checkAgain() {
    if (base_.isEmpty()) {
        // The address could not be had for this round: the whole round again.
        std::vector<pkg_core::ZMBuildVersion> records;
        for (const QString& key : order_) {
            records.push_back(entries_.value(key)->record);
        }
        checkAll(records);
        return;
    }
    // The answers stay shown until the new ones replace them.
    paused_ = false;
    for (const QString& key : order_) {
        Entry& entry = *entries_.value(key);
        if (entry.check == nullptr) {
            enqueue(entry);
        }
    }
    startMore();
    if (running_ == 0) {
        emit idle();
    }
}

void ZMUpdateChecks::retryUnanswered() {
    paused_ = false;
    for (const QString& key : order_) {
        Entry& entry = *entries_.value(key);
        if (entry.state == State::unreachable && entry.check == nullptr) {
            entry.state = State::waiting;
            enqueue(entry);
        }
    }
    startMore();
}

void ZMUpdateChecks::enqueue(Entry& entry) {
    if (entry.queued) {
        return;
    }
    entry.queued = true;
    entry.state = State::waiting;
    queue_.push_back(keyOf(entry.record.name(), entry.record.versionNumber()));
}

ZMUpdateChecks::State ZMUpdateChecks::state(const QString& package,
                                            const QString& installed) const {
    const std::shared_ptr<Entry> entry = entries_.value(keyOf(package, installed));
    return entry == nullptr ? State::unknown : entry->state;
}

const ZMVersionCheckResult* ZMUpdateChecks::result(const QString& package,
                                                   const QString& installed) const {
    const std::shared_ptr<Entry> entry = entries_.value(keyOf(package, installed));
    return entry != nullptr && entry->result.has_value() ? &*entry->result : nullptr;
}

void ZMUpdateChecks::askNow(const QString& package, const QString& installed) {
    const std::shared_ptr<Entry> entry = entries_.value(keyOf(package, installed));
    if (entry == nullptr || entry->check != nullptr || base_.isEmpty()) {
        return;
    }
    if (entry->queued) {
        entry->queued = false;
        std::erase(queue_, keyOf(package, installed));
    }
    // One more than the batch allows: someone looks at this one.
    startCheck(*entry);
}

void ZMUpdateChecks::store(const ZMVersionCheckResult& result) {
    const QString key = keyOf(result.package, result.installed);
    const std::shared_ptr<Entry> entry = entries_.value(key);
    if (entry == nullptr || entry->check != nullptr || result.unreachable) {
        return;
    }
    if (entry->queued) {
        entry->queued = false;
        std::erase(queue_, key);
    }
    entry->state = State::answered;
    entry->result = result;
    emit answered(result);
    if (running_ == 0 && queue_.empty()) {
        emit idle();
    }
}

std::vector<ZMVersionCheckResult> ZMUpdateChecks::answers() const {
    std::vector<ZMVersionCheckResult> found;
    for (const QString& key : order_) {
        // An answer stays one while a later round cannot reach the repository.
        const Entry& entry = *entries_.value(key);
        if (entry.result.has_value() && !entry.result->unreachable) {
            found.push_back(*entry.result);
        }
    }
    return found;
}

void ZMUpdateChecks::startMore() {
    while (!paused_ && running_ < kAtOnce && !queue_.empty()) {
        const QString key = queue_.front();
        queue_.pop_front();
        const std::shared_ptr<Entry> entry = entries_.value(key);
        if (entry == nullptr || !entry->queued) {
            continue;
        }
        entry->queued = false;
        startCheck(*entry);
    }
}

void ZMUpdateChecks::startCheck(Entry& entry) {
    const QString key = keyOf(entry.record.name(), entry.record.versionNumber());
    // No usage record: the program's own start is recorded by the footer's check.
    entry.check = std::make_unique<ZMVersionCheck>(base_, entry.record, false);
    connect(entry.check.get(), &ZMVersionCheck::finished, this, [this, key] { onFinished(key); });
    ++running_;
    ++startedCount_;
    entry.check->start();
}

void ZMUpdateChecks::onFinished(const QString& key) {
    const std::shared_ptr<Entry> entry = entries_.value(key);
    if (entry == nullptr || entry->check == nullptr) {
        return;
    }
    --running_;
    const ZMVersionCheckResult result = entry->check->result();
    // Not deleted inside its own signal.
    entry->check.release()->deleteLater();
    if (result.unreachable) {
        entry->state = State::unreachable;
        // An earlier answer of the record stays the one to show.
        if (!entry->result.has_value() || entry->result->unreachable) {
            entry->result = result;
        }
        paused_ = true;
        if (reach_ != nullptr) {
            reach_->reportUnreachable(base_, result.unreachableReason);
        }
    } else {
        entry->state = State::answered;
        entry->result = result;
        if (reach_ != nullptr && result.reached) {
            reach_->reportReached();
        }
    }
    emit answered(result);
    startMore();
    if (running_ == 0) {
        emit idle();
    }
}

}  // namespace pkg_widgets
