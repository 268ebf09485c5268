/*
 * Ties a builder to the values found above its owner and runs it again when they change or the
 * owner moves. start() looks the values up and builds at once; later changes pass from ON_Change()
 * through queueTriggerUpdate() to scheduleRebuild(), while a move goes through eventFilter() and
 * resolve(). resolve() fills states_ and notifiers_, detach() empties both, and a non-empty
 * states_ is what counts as watching.
 */
#include "pkg_state_management/common/zm_consumer_base.h"

#include "pkg_state_management/exceptions/zm_provider_not_found_exception.h"
#include "pkg_state_management/utils/future_wrapper.h"

#include <QEvent>
#include <QMetaObject>

#include <utility>

namespace pkg_state_management {

ZMConsumerBase::ZMConsumerBase(QObject* owner, std::vector<Watched> types, int counter)
    : QObject(owner), owner_(owner), types_(std::move(types)), counter_(counter) {
    if (owner_ != nullptr) {
        owner_->installEventFilter(this);
    }
}

ZMConsumerBase::~ZMConsumerBase() {
    detach();
}

// Kept out of the base constructor because build() is virtual and cannot reach the derived class
// from there.
void ZMConsumerBase::start() {
    resolve(true);
    valuesReplaced(true);
    build();
}

void ZMConsumerBase::queueTriggerUpdate() {
    // Captured by value, so each update carries the count at its own change. With counter and
    // trigger both at -1, the first change queues 0, which differs from -1 and leads to a rebuild.
    const int captured = counter_;
    futureWrapper([self = QPointer<ZMConsumerBase>(this), captured] {
        if (self.isNull() || self->trigger_ == captured) {
            return;
        }
        self->trigger_ = captured;
        self->scheduleRebuild();
    });
}

void ZMConsumerBase::ON_Change() {
    countChange();
    queueTriggerUpdate();
}

void ZMConsumerBase::valuesReplaced(bool) {}

bool ZMConsumerBase::eventFilter(QObject* watched, QEvent* event) {
    // resolve() stands last so that it runs only for the owner's own parent change; the event
    // itself is still passed on.
    if (watched == owner_ && event->type() == QEvent::ParentChange && resolve(false)) {
        valuesReplaced(false);
        scheduleRebuild();
    }
    return QObject::eventFilter(watched, event);
}

bool ZMConsumerBase::resolve(bool required) {
    // Collected apart from states_, so a throw for a missing type leaves the current links
    // untouched.
    std::vector<ZMProviderStateBase*> found;
    found.reserve(types_.size());
    for (const auto& type : types_) {
        ZMProviderStateBase* state = ZMProviderStateBase::nearest(owner_, type.type);
        if (state == nullptr) {
            if (required) {
                throw ZMProviderNotFoundException(
                    type.typeName, QStringLiteral("Provider not found: %1").arg(type.typeName));
            }
            detach();
            return false;
        }
        found.push_back(state);
    }

    // Compares value addresses, not providers. After detach() the sizes differ, so a new lookup
    // always links again.
    bool sameValues = states_.size() == found.size();
    for (std::size_t i = 0; sameValues && i < found.size(); ++i) {
        sameValues = !states_[i].isNull() && states_[i]->valueAddress() == found[i]->valueAddress();
    }
    if (sameValues) {
        // The same values may now come from nearer providers: follow those.
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (states_[i] != found[i]) {
                states_[i]->disconnect(this);
                states_[i] = found[i];
                connect(found[i], &ZMProviderStateBase::removed, this,
                        &ZMConsumerBase::ON_ProviderRemoved);
            }
        }
        return false;
    }

    // Old links go first, or the previous notifiers would still trigger rebuilds. states_ then
    // refills in the order of types_, which valueAt() relies on for its index.
    detach();
    for (ZMProviderStateBase* state : found) {
        states_.emplace_back(state);
        connect(state, &ZMProviderStateBase::removed, this, &ZMConsumerBase::ON_ProviderRemoved);
        if (ZMChangeNotifier* notifier = state->notifier()) {
            notifiers_.emplace_back(notifier);
            connect(notifier, &ZMChangeNotifier::changed, this, &ZMConsumerBase::ON_Change);
        }
    }
    return true;
}

void ZMConsumerBase::detach() {
    for (const auto& notifier : notifiers_) {
        if (!notifier.isNull()) {
            disconnect(notifier, &ZMChangeNotifier::changed, this, &ZMConsumerBase::ON_Change);
        }
    }
    for (const auto& state : states_) {
        if (!state.isNull()) {
            state->disconnect(this);
        }
    }
    notifiers_.clear();
    states_.clear();
}

void ZMConsumerBase::scheduleRebuild() {
    if (rebuildScheduled_) {
        return;
    }
    rebuildScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before build(), so a change made while building can schedule another run.
            // The provider may have left since queueing, hence the isWatching() test.
            rebuildScheduled_ = false;
            if (isWatching()) {
                build();
            }
        },
        Qt::QueuedConnection);
}

// One departing provider releases all the values, since build() needs every one of them.
void ZMConsumerBase::ON_ProviderRemoved() {
    detach();
}

}  // namespace pkg_state_management
