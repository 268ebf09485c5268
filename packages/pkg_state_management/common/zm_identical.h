#pragma once

#include <functional>
#include <memory>
#include <type_traits>

namespace pkg_state_management {

// Object identity of selected values, as a selector compares them. Pointers (raw, shared,
// reference_wrapper) are identical when they point at the same object; numbers, booleans
// and enumerators when they are equal. Any other value is a new object each time the
// selector makes it, so it is never identical: select a pointer to keep identity.
// Specialise for other handle types.
template <class S>
struct ZMIdentical {
    static bool same(const S& a, const S& b) {
        if constexpr (std::is_pointer_v<S> || std::is_arithmetic_v<S> || std::is_enum_v<S> ||
                      std::is_null_pointer_v<S>) {
            return a == b;
        } else {
            (void)a;
            (void)b;
            return false;
        }
    }
};

template <class U>
struct ZMIdentical<std::shared_ptr<U>> {
    static bool same(const std::shared_ptr<U>& a, const std::shared_ptr<U>& b) {
        return a.get() == b.get();
    }
};

template <class U>
struct ZMIdentical<std::reference_wrapper<U>> {
    static bool same(const std::reference_wrapper<U>& a, const std::reference_wrapper<U>& b) {
        return &a.get() == &b.get();
    }
};

}  // namespace pkg_state_management
