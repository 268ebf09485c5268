#include "pkg_widgets/widgets/zm_disabled.h"

#include <QVBoxLayout>

namespace pkg_widgets {

ZMDisabled::ZMDisabled(bool disabled, QWidget* child, QWidget* parent)
    : QWidget(parent), disabled_(false), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_ != nullptr) {
        layout->addWidget(child_);
    }
    setInputDisabled(disabled);
}

void ZMDisabled::setInputDisabled(bool disabled) {
    disabled_ = disabled;
    // Qt keeps mouse events away from the widget and everything inside it.
    setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
}

}  // namespace pkg_widgets
