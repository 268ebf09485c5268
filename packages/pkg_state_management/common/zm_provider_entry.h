#pragma once

#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/common/zm_provider_state.h"

#include <QObject>

#include <functional>
#include <utility>

namespace pkg_state_management {

// A provider of any type, as a list of providers holds it.
class ZMProviderEntry {
public:
    // Implicit, so that a list can be written as { ZMProvider<A>(...), ZMProvider<B>(...) }.
    template <class T>
    ZMProviderEntry(ZMProvider<T> provider)  // NOLINT(google-explicit-constructor)
        : attach_([provider = std::move(provider)](QObject* host) -> ZMProviderStateBase& {
              return provider.attach(host);
          }) {}

    ZMProviderStateBase& attach(QObject* host) const { return attach_(host); }

private:
    std::function<ZMProviderStateBase&(QObject*)> attach_;
};

}  // namespace pkg_state_management
