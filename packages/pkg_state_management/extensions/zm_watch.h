#pragma once

#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/common/zm_type_name.h"
#include "pkg_state_management/exceptions/zm_provider_not_found_exception.h"

#include <QObject>

namespace pkg_state_management {

// The lookup consumers use: the nearest value of type T at or above context. Throws
// ZMProviderNotFoundException "Provider not found: T" when there is none.
template <class T>
T& watch(const QObject* context) {
    if (T* found = ZMProvider<T>::maybeOf(context)) {
        return *found;
    }
    throw ZMProviderNotFoundException(
        zmTypeName<T>(), QStringLiteral("Provider not found: %1").arg(zmTypeName<T>()));
}

}  // namespace pkg_state_management
