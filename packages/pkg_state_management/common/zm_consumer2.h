#pragma once

#include "pkg_state_management/common/zm_consumer_base.h"

#include <QObject>

#include <functional>
#include <utility>

namespace pkg_state_management {

// ZMConsumer for two values: rebuilds when either notifies.
template <class A, class B>
class ZMConsumer2 : public ZMConsumerBase {
public:
    using Builder = std::function<void(A& first, B& second)>;

    ZMConsumer2(QObject* owner, Builder builder)
        : ZMConsumerBase(owner, {watched<A>(), watched<B>()}, -1), builder_(std::move(builder)) {
        start();
    }

    // The watched values; null while not watching.
    A* first() const { return valueAt<A>(0); }
    B* second() const { return valueAt<B>(1); }

protected:
    void build() override { builder_(*first(), *second()); }

private:
    Builder builder_;
};

}  // namespace pkg_state_management
