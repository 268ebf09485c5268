#pragma once

#include "pkg_state_management/common/zm_type_name.h"
#include "pkg_state_management/models/zm_change_notifier.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <type_traits>
#include <typeindex>

namespace pkg_state_management {

template <class T>
class ZMProvider;

// The live side of a provider: the value it offers, attached to a host object. Lookups from
// the host or any object below it (QObject parent chain) find it. An owned value is disposed
// when the provider leaves: on dispose(), or when the host goes, after the host's children.
class ZMProviderStateBase : public QObject {
    Q_OBJECT

public:
    ~ZMProviderStateBase() override;

    std::type_index type() const { return type_; }
    const QString& typeName() const { return typeName_; }
    bool owned() const { return owned_; }
    // Set once an owned value has been disposed.
    bool isDisposed() const { return disposed_; }
    // False once the provider has left; lookups no longer find it.
    bool isAttached() const { return attached_; }
    const void* valueAddress() const { return address_; }
    // The value as a change notifier, or null when it is none.
    ZMChangeNotifier* notifier() const { return notifier_; }

    // Leaves: lookups stop finding the provider, dependants let go of the value, and an
    // owned value is disposed and deleted. Repeating it on an owned provider logs
    // "Already disposed" at SEVERE under "ZMProvider" and does nothing else.
    void dispose();

    // The nearest attached provider of exactly this type at or above context; the latest
    // attached wins on one host.
    static ZMProviderStateBase* nearest(const QObject* context, std::type_index type);
    // The attached providers of host, in the order they were attached.
    static QList<ZMProviderStateBase*> attachedTo(const QObject* host);

signals:
    // The provider has left; whoever holds its value lets go of it.
    void removed();

protected:
    ZMProviderStateBase(std::type_index type, QString typeName, bool owned, const void* address,
                        ZMChangeNotifier* notifier);

    // Registers state with host, whose provider list owns it from then on.
    static ZMProviderStateBase& attach(QObject* host, std::unique_ptr<ZMProviderStateBase> state);
    // Deletes an owned value.
    virtual void releaseValue() = 0;

private:
    std::type_index type_;
    QString typeName_;
    bool owned_;
    bool disposed_ = false;
    bool attached_ = false;
    const void* address_;
    ZMChangeNotifier* notifier_;
};

template <class T>
class ZMProviderState final : public ZMProviderStateBase {
public:
    // Valid while attached; an owned value is gone once the provider has left.
    T& value() const { return *value_; }

private:
    template <class>
    friend class ZMProvider;

    ZMProviderState(std::unique_ptr<T> owned, T* value)
        : ZMProviderStateBase(typeid(T), zmTypeName<T>(), owned != nullptr, value,
                              asNotifier(value)),
          ownedValue_(std::move(owned)),
          value_(value) {}

    // The value exists already: made by create (owned) or handed over ready.
    static ZMProviderState& attach(QObject* host, std::unique_ptr<T> owned, T* ready) {
        T* value = owned ? owned.get() : ready;
        std::unique_ptr<ZMProviderStateBase> state(new ZMProviderState(std::move(owned), value));
        return static_cast<ZMProviderState&>(ZMProviderStateBase::attach(host, std::move(state)));
    }

    static ZMChangeNotifier* asNotifier(T* value) {
        if constexpr (std::is_base_of_v<ZMChangeNotifier, T>) {
            return value;
        } else if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<ZMChangeNotifier*>(value);
        } else {
            return nullptr;
        }
    }

    void releaseValue() override {
        value_ = nullptr;
        ownedValue_.reset();
    }

    std::unique_ptr<T> ownedValue_;
    T* value_;
};

}  // namespace pkg_state_management
