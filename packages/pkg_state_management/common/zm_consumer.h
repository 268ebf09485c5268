#pragma once

#include "pkg_state_management/common/zm_consumer_base.h"

#include <QObject>

#include <functional>
#include <utility>

namespace pkg_state_management {

// Calls builder with the nearest T above owner: once at construction, and again on a later
// turn of the event loop after T notifies.
//
//   new ZMConsumer<ZMDarkModeModel>(this, [this](ZMDarkModeModel& model) { render(model); });
template <class T>
class ZMConsumer : public ZMConsumerBase {
public:
    using Builder = std::function<void(T& value)>;

    ZMConsumer(QObject* owner, Builder builder)
        : ZMConsumerBase(owner, {watched<T>()}, -1), builder_(std::move(builder)) {
        start();
    }

    // The watched value; null while not watching.
    T* value() const { return valueAt<T>(0); }

protected:
    void build() override { builder_(*value()); }

private:
    Builder builder_;
};

}  // namespace pkg_state_management
