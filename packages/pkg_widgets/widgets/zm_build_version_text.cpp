#include "pkg_widgets/widgets/zm_build_version_text.h"

#include <QHBoxLayout>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_state_management/common/zm_consumer.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/widgets/zm_text.h"

namespace pkg_widgets {

ZMBuildVersionText::ZMBuildVersionText(QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)), text_(new ZMText(QString())) {
    setObjectName(QStringLiteral("ZMBuildVersionText"));
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // A narrow window shortens the line from the start: the version, at its end, stays.
    text_->setElideMode(Qt::ElideLeft);
    row_->addWidget(text_);
    // The program's own version check, recording this start.
    versionCheck_ = new ZMPubDevVersion(this, nullptr, true, true);
    row_->addWidget(versionCheck_);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    new pkg_state_management::ZMConsumer<pkg_core::ZMBuildVersion>(
        this, [this](pkg_core::ZMBuildVersion& version) { text_->setText(lineOf(version)); });
}

QString ZMBuildVersionText::lineOf(const pkg_core::ZMBuildVersion& version) {
    return QStringList{version.build(), version.revision(), version.version()}.join(
        QStringLiteral(" \u2022 "));
}

}  // namespace pkg_widgets
