#include "download_widget.h"

#include <QHBoxLayout>

#include "models/download_register.h"
#include "pkg_state_management/common/zm_provider.h"
#include "widgets/download_button.h"

namespace skarvel {

DownloadWidget::DownloadWidget(const MakeButton& makeButton, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DownloadWidget"));
    using Provider = pkg_state_management::ZMProvider<DownloadRegister>;
    register_ = parent != nullptr ? Provider::maybeOf(parent) : nullptr;
    if (register_ == nullptr) {
        register_ = &Provider::provide(
            this, [this](QObject*) { return std::make_unique<DownloadRegister>(this); });
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    button_ = makeButton(this);
    row->addWidget(button_);
}

DownloadModel& DownloadWidget::model() const {
    return button_->model();
}

}  // namespace skarvel
