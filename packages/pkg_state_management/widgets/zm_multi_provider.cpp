/*
 * Attaches the providers to the widget itself, then runs the builder and places the child it
 * returns in a layout without margins or spacing.
 */
#include "pkg_state_management/widgets/zm_multi_provider.h"

#include <QVBoxLayout>

#include <memory>

namespace pkg_state_management {

ZMMultiProvider::ZMMultiProvider(const std::vector<ZMProviderEntry>& providers,
                                 const Builder& builder, QWidget* parent)
    : QWidget(parent) {
    // Has to come before the builder runs, because lookups made while the child is being built
    // climb up to this widget.
    attachAll(this, providers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Calling an empty std::function throws, so a missing builder is treated as one that makes no
    // child.
    child_ = builder ? builder(this) : nullptr;
    if (child_ != nullptr) {
        layout->addWidget(child_);
    }
}

void ZMMultiProvider::attachAll(QObject* host, const std::vector<ZMProviderEntry>& providers) {
    if (providers.empty()) {
        // NullProvider is a private type, so code outside this class cannot name it in a lookup.
        ZMProvider<NullProvider>([](QObject*) {
            return std::make_unique<NullProvider>();
        }).attach(host);
        return;
    }
    for (const auto& provider : providers) {
        provider.attach(host);
    }
}

}  // namespace pkg_state_management
