#pragma once

#include <cstddef>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "pkg_themes/theme_extensions/zm_extension_lerp.h"

namespace pkg_themes {

class ZMThemeExtension;
using ZMThemeExtensionPtr = std::shared_ptr<const ZMThemeExtension>;

// A record of the kit's own that a theme carries beside its component themes; widgets find
// it by its type. Records are immutable once shared.
class ZMThemeExtension : public std::enable_shared_from_this<ZMThemeExtension> {
public:
    virtual ~ZMThemeExtension() = default;

    // A record between this one (t = 0) and other (t = 1). When other is a record of another
    // type the result is this record itself.
    virtual ZMThemeExtensionPtr lerp(const ZMThemeExtension& other, double t) const = 0;

    // Same type and equal fields.
    virtual bool equals(const ZMThemeExtension& other) const = 0;

    virtual ZMThemeExtensionPtr clone() const = 0;

protected:
    ZMThemeExtension() = default;
    ZMThemeExtension(const ZMThemeExtension&) = default;
    ZMThemeExtension& operator=(const ZMThemeExtension&) = default;

    // The shared handle of this record, or a copy when it is not shared.
    ZMThemeExtensionPtr self() const {
        if (ZMThemeExtensionPtr shared = weak_from_this().lock()) {
            return shared;
        }
        return clone();
    }
};

// The shared part of every record T: lerp dispatch by exact type, field-wise lerp, equality
// and copy-with. T lists its fields in declared order with
// `static auto tie(auto& self) { return std::tie(self.a, self.b); }`.
template <class T>
class ZMThemeExtensionOf : public ZMThemeExtension {
public:
    ZMThemeExtensionPtr lerp(const ZMThemeExtension& other, double t) const override {
        if (typeid(other) != typeid(T)) {
            return self();
        }
        return std::make_shared<const T>(lerpWith(static_cast<const T&>(other), t));
    }

    // Field by field, following the rules of zm_extension_lerp.h.
    T lerpWith(const T& other, double t) const {
        T result(other);
        auto r = T::tie(result);
        const auto a = T::tie(static_cast<const T&>(*this));
        const auto b = T::tie(other);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((std::get<I>(r) = extension_lerp::field(std::get<I>(a), std::get<I>(b), t)), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<decltype(r)>>{});
        return result;
    }

    bool equals(const ZMThemeExtension& other) const override {
        return typeid(other) == typeid(T) &&
               T::tie(static_cast<const T&>(*this)) == T::tie(static_cast<const T&>(other));
    }

    ZMThemeExtensionPtr clone() const override {
        return std::make_shared<const T>(static_cast<const T&>(*this));
    }

    // A copy with the fields that edit changes: copyWith([](auto& e) { e.spacing = 15; }).
    template <class F>
    std::shared_ptr<const T> copyWith(F&& edit) const {
        T copy(static_cast<const T&>(*this));
        std::forward<F>(edit)(copy);
        return std::make_shared<const T>(std::move(copy));
    }

    friend bool operator==(const T& a, const T& b) { return T::tie(a) == T::tie(b); }
};

}  // namespace pkg_themes
