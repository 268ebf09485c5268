#include "download_widget.h"

#include <QHBoxLayout>

#include "models/download_model.h"
#include "pkg_state_management/common/zm_provider.h"
#include "widgets/download_button.h"

namespace skarvel {

DownloadWidget::DownloadWidget(const MakeButton& makeButton, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DownloadWidget"));
    model_ = &pkg_state_management::ZMProvider<DownloadModel>::provide(
        this, [](QObject*) { return std::make_unique<DownloadModel>(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    button_ = makeButton(this);
    row->addWidget(button_);
}

}  // namespace skarvel
