#include "my_page.h"

#include <QVBoxLayout>

#include "pkg_application_scaffold/widgets/zm_app_bar.h"
#include "pkg_application_scaffold/widgets/zm_scaffold.h"
#include "pkg_dark_mode/widgets/zm_dark_mode_toggle_button.h"

namespace skarvel {

using pkg_application_scaffold::ZMAppBar;
using pkg_application_scaffold::ZMScaffold;

namespace {
constexpr qreal kToggleSize = 24;
constexpr int kToggleRightPadding = 12;
}  // namespace

MyPage::MyPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MyPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* appBar = new ZMAppBar(QStringLiteral("Skarvel"), this);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("MyPageBody"));
    scaffold_ = new ZMScaffold(appBar, body, this);
    layout->addWidget(scaffold_);

    appBar->addAction(new pkg_dark_mode::ZMDarkModeToggleButton(
        kToggleSize, QMargins(0, 0, kToggleRightPadding, 0), appBar->actionsHost()));
}

}  // namespace skarvel
