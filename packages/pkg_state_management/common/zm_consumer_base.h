#pragma once

#include "pkg_state_management/common/zm_provider_state.h"
#include "pkg_state_management/common/zm_type_name.h"
#include "pkg_state_management/models/zm_change_notifier.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <typeindex>
#include <vector>

class QEvent;

namespace pkg_state_management {

// What consumers and selectors share: attached to an owner object (usually the widget it
// renders), it looks its values up from the owner, listens to those that are change
// notifiers and calls the builder again after they change. A change only counts and queues
// a trigger update through futureWrapper; the rebuild itself runs on a later turn of the
// event loop, once for any number of changes queued together, never inside the notifying
// call. A consumer whose owner is gone ignores its queued updates.
//
// The first build runs in the constructor, so the owner must already sit below the
// providers (pass its parent when constructing it). When the owner is moved to another
// parent the values are looked up again; when a provider leaves, the consumer lets go of
// its value and stops building until a lookup finds one again.
class ZMConsumerBase : public QObject {
    Q_OBJECT

public:
    ~ZMConsumerBase() override;

    QObject* owner() const { return owner_; }
    // Changes seen so far.
    int counter() const { return counter_; }
    // The counter value of the last trigger update that ran.
    int trigger() const { return trigger_; }
    // True while the consumer holds its value(s).
    bool isWatching() const { return !states_.empty(); }

protected:
    struct Watched {
        std::type_index type;
        QString typeName;
    };

    template <class T>
    static Watched watched() {
        return {typeid(T), zmTypeName<T>()};
    }

    ZMConsumerBase(QObject* owner, std::vector<Watched> types, int counter);

    // Looks the values up, starts listening and builds once. Throws
    // ZMProviderNotFoundException "Provider not found: T" for the first type without a
    // provider. Called at the end of the derived constructor.
    void start();

    // The value of the index-th watched type; null while not watching.
    template <class T>
    T* valueAt(std::size_t index) const {
        if (index >= states_.size() || states_[index].isNull()) {
            return nullptr;
        }
        return &static_cast<ZMProviderState<T>*>(states_[index].data())->value();
    }

    void countChange() { ++counter_; }
    // Hands the current counter to futureWrapper; when that runs, the trigger takes it and,
    // if it differs, a rebuild is scheduled.
    void queueTriggerUpdate();

    // A watched notifier changed; by default counts the change and queues a trigger update.
    virtual void ON_Change();
    // The values were looked up anew and differ from those held before (first: at start).
    virtual void valuesReplaced(bool first);
    // Calls the builder with the current values.
    virtual void build() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the values changed; with required, a missing provider throws, otherwise
    // the consumer lets go of what it held.
    bool resolve(bool required);
    void detach();
    void scheduleRebuild();
    void ON_ProviderRemoved();

    QObject* owner_;
    std::vector<Watched> types_;
    int counter_;
    int trigger_ = -1;
    bool rebuildScheduled_ = false;
    std::vector<QPointer<ZMProviderStateBase>> states_;
    std::vector<QPointer<ZMChangeNotifier>> notifiers_;
};

}  // namespace pkg_state_management
