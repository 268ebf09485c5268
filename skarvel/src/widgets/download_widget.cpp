#include "download_widget.h"

#include <QHBoxLayout>

#include <stdexcept>

#include "models/download_register.h"
#include "pkg_state_management/common/zm_provider.h"
#include "widgets/download_button.h"

namespace skarvel {

namespace {
// A download belongs to the page, never to a tile: a private register would end it with the
// tile and keep it from the page's message bar.
QWidget* belowRegister(QWidget* parent) {
    if (parent == nullptr ||
        pkg_state_management::ZMProvider<DownloadRegister>::maybeOf(parent) == nullptr) {
        throw std::logic_error(
            "A DownloadWidget needs the page's DownloadRegister above it "
            "(ZMProvider<DownloadRegister>)");
    }
    return parent;
}
}  // namespace

DownloadWidget::DownloadWidget(const MakeButton& makeButton, QWidget* parent)
    : QWidget(belowRegister(parent)) {
    setObjectName(QStringLiteral("DownloadWidget"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    button_ = makeButton(this);
    row->addWidget(button_);
}

DownloadModel& DownloadWidget::model() const {
    return button_->model();
}

}  // namespace skarvel
