#include "pkg_application_scaffold/widgets/zm_scaffold.h"

#include <QVBoxLayout>

#include "pkg_application_scaffold/models/zm_scaffold_model.h"
#include "pkg_application_scaffold/widgets/zm_app_bar.h"
#include "pkg_state_management/common/zm_consumer.h"

namespace pkg_application_scaffold {

ZMScaffold::ZMScaffold(ZMAppBar* appBar, QWidget* body, QWidget* parent)
    : QWidget(parent), appBar_(appBar), body_(body) {
    setObjectName(QStringLiteral("ZMScaffold"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(body_, 1);
    new pkg_state_management::ZMConsumer<ZMScaffoldModel>(
        this, [this](ZMScaffoldModel&) { renderScaffold(); });
}

void ZMScaffold::renderScaffold() {
    // The frame has nothing that depends on the model's flags yet; the rebuild keeps the
    // app bar in step with the theme.
    appBar_->render();
}

}  // namespace pkg_application_scaffold
