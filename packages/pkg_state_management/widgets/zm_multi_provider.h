#pragma once

#include "pkg_state_management/common/zm_provider_entry.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <vector>

namespace pkg_state_management {

// Stacks a list of providers above one child. The entries are attached in list order, so
// the creation function of an entry sees the values of the entries before it and not those
// after it; a later entry of the same type hides an earlier one.
//
//   new ZMMultiProvider({ZMProvider<ZMBuildVersion>::value(version),
//                        ZMProvider<ZMDarkModeModel>([](QObject*) { ... })},
//                       [](QWidget* context) { return new MyApp(context); });
class ZMMultiProvider : public QWidget {
    Q_OBJECT

public:
    // Makes the child; create it with context as its parent, so that lookups made while it
    // is being built find the providers.
    using Builder = std::function<QWidget*(QWidget* context)>;

    ZMMultiProvider(const std::vector<ZMProviderEntry>& providers, const Builder& builder,
                    QWidget* parent = nullptr);

    // The widget the builder made, laid out to fill this one; null when it made none.
    QWidget* child() const { return child_; }

    // Attaches providers to host in order. An empty list attaches one placeholder provider,
    // so that the host still counts as a provider host.
    static void attachAll(QObject* host, const std::vector<ZMProviderEntry>& providers);

private:
    struct NullProvider {};

    QWidget* child_ = nullptr;
};

}  // namespace pkg_state_management
