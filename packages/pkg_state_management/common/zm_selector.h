#pragma once

#include "pkg_state_management/common/zm_consumer_base.h"
#include "pkg_state_management/common/zm_identical.h"

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

namespace pkg_state_management {

// A consumer that rebuilds only when selector(value) yields an object that is not identical
// (ZMIdentical) to the one it yielded before. A selector that builds a new list each time
// therefore rebuilds on every notification.
//
//   new ZMSelector<FrequentlyUsedModel, QList<QString>>(
//       this, [](FrequentlyUsedModel& m) { return m.get(); },
//       [this](FrequentlyUsedModel&, const QList<QString>& used) { renderList(used); });
template <class T, class S>
class ZMSelector : public ZMConsumerBase {
public:
    using Selector = std::function<S(T& value)>;
    using Builder = std::function<void(T& value, const S& selected)>;

    ZMSelector(QObject* owner, Selector selector, Builder builder)
        : ZMConsumerBase(owner, {watched<T>()}, 0),
          selector_(std::move(selector)),
          builder_(std::move(builder)) {
        start();
    }

    // The watched value; null while not watching.
    T* value() const { return valueAt<T>(0); }
    // The value handed to the builder.
    const S& selected() const { return *select_; }

protected:
    void valuesReplaced(bool) override {
        S result = selector_(*value());
        if (counter() == 0) {
            previous_ = result;
            select_ = std::move(result);
            return;
        }
        take(std::move(result));
    }

    void ON_Change() override { take(selector_(*value())); }

    void build() override { builder_(*value(), *select_); }

private:
    void take(S result) {
        if (previous_.has_value() && ZMIdentical<S>::same(*previous_, result)) {
            return;
        }
        previous_ = result;
        select_ = std::move(result);
        countChange();
        queueTriggerUpdate();
    }

    Selector selector_;
    Builder builder_;
    std::optional<S> previous_;
    std::optional<S> select_;
};

}  // namespace pkg_state_management
