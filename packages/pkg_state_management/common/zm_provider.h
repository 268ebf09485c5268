#pragma once

#include "pkg_state_management/common/zm_provider_state.h"
#include "pkg_state_management/common/zm_type_name.h"
#include "pkg_state_management/exceptions/zm_provider_not_found_exception.h"

#include <QObject>

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace pkg_state_management {

namespace detail {

template <class R>
struct IsUniquePtr : std::false_type {};
template <class U, class D>
struct IsUniquePtr<std::unique_ptr<U, D>> : std::true_type {};

}  // namespace detail

// Offers one value of type T to a host object and everything below it. Either owned,
// made by a creation function when attached and disposed when it leaves, or a ready value
// handed over, which the provider never disposes. Lookups match T exactly: a provider of
// IApplication does not answer lookups of ApplicationImpl.
//
//   auto& model = ZMProvider<DownloadModel>::provide(this, [](QObject*) {
//       return std::make_unique<DownloadModel>();
//   });
//   auto& dark = ZMProvider<ZMDarkModeModel>::of(this);
template <class T>
class ZMProvider {
public:
    // Makes the value when attached; context is the host, which sees the providers attached
    // before this one but not this one.
    using Create = std::function<std::unique_ptr<T>(QObject* context)>;
    using OnCreated = std::function<void(T&)>;

    // create returns a std::unique_ptr to T (or to a type derived from T), or a T by value.
    template <class F>
    requires std::invocable<F&, QObject*>
    explicit ZMProvider(F create, OnCreated onCreated = {})
        : create_(wrap(std::move(create))), onCreated_(std::move(onCreated)) {}

    // A ready value, not owned: it must outlive the provider.
    static ZMProvider value(T& ready) { return ZMProvider(&ready); }

    bool owned() const { return ready_ == nullptr; }

    // Makes the value (create, then onCreated) and attaches the provider to host.
    ZMProviderState<T>& attach(QObject* host) const {
        if (ready_ != nullptr) {
            return ZMProviderState<T>::attach(host, nullptr, ready_);
        }
        std::unique_ptr<T> made = create_(host);
        if (!made) {
            throw std::logic_error("ZMProvider<" + zmTypeName<T>().toStdString() +
                                   ">: create gave no value");
        }
        if (onCreated_) {
            onCreated_(*made);
        }
        return ZMProviderState<T>::attach(host, std::move(made), nullptr);
    }

    // Shorthand for ZMProvider<T>(create, onCreated).attach(host).value().
    template <class F>
    requires std::invocable<F&, QObject*>
    static T& provide(QObject* host, F create, OnCreated onCreated = {}) {
        return ZMProvider(std::move(create), std::move(onCreated)).attach(host).value();
    }

    // The nearest value of type T at or above context. Throws ZMProviderNotFoundException
    // "Provider T not found." when there is none.
    static T& of(const QObject* context) {
        if (T* found = maybeOf(context)) {
            return *found;
        }
        throw ZMProviderNotFoundException(
            zmTypeName<T>(), QStringLiteral("Provider %1 not found.").arg(zmTypeName<T>()));
    }

    // The same lookup; null when there is no provider.
    static T* maybeOf(const QObject* context) {
        auto* state =
            static_cast<ZMProviderState<T>*>(ZMProviderStateBase::nearest(context, typeid(T)));
        return state != nullptr ? &state->value() : nullptr;
    }

private:
    explicit ZMProvider(T* ready) : ready_(ready) {}

    template <class F>
    static Create wrap(F create) {
        using Result = std::invoke_result_t<F&, QObject*>;
        if constexpr (detail::IsUniquePtr<Result>::value) {
            return [create = std::move(create)](QObject* context) mutable -> std::unique_ptr<T> {
                return create(context);
            };
        } else {
            static_assert(std::is_constructible_v<T, Result>,
                          "create must return a std::unique_ptr to T or a value of T");
            return [create = std::move(create)](QObject* context) mutable {
                return std::make_unique<T>(create(context));
            };
        }
    }

    Create create_;
    OnCreated onCreated_;
    T* ready_ = nullptr;
};

}  // namespace pkg_state_management
