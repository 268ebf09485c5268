#include "widgets/updates_summary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "pkg_application_scaffold/widgets/zm_app_bar.h"
#include "pkg_themes/scope/zm_theme_scope.h"

namespace skarvel {

namespace {
constexpr int kGap = 8;
constexpr int kTrailingGap = 16;
}  // namespace

UpdatesSummary::UpdatesSummary(QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(this)),
      downloadAll_(new QPushButton(QStringLiteral("Download all"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("UpdatesSummary"));
    label_->setObjectName(QStringLiteral("UpdatesCount"));
    label_->setTextFormat(Qt::PlainText);
    downloadAll_->setObjectName(QStringLiteral("DownloadAll"));
    cancel_->setObjectName(QStringLiteral("CancelDownloadAll"));
    cancel_->setAccessibleName(QStringLiteral("Cancel downloading all updates"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, kTrailingGap, 0);
    row->setSpacing(kGap);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    row->addWidget(downloadAll_, 0, Qt::AlignVCenter);
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    connect(downloadAll_, &QPushButton::clicked, this, &UpdatesSummary::downloadAllRequested);
    connect(cancel_, &QPushButton::clicked, this, &UpdatesSummary::cancelRequested);
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &UpdatesSummary::render);
    cancel_->hide();
    hide();
    render();
}

void UpdatesSummary::showCount(int updates) {
    label_->setText(QStringLiteral("%1 updates").arg(updates));
    setAccessibleName(label_->text());
    // Focus stays on the control that took the place of the one the user pressed.
    const bool focused = cancel_->hasFocus();
    downloadAll_->show();
    cancel_->hide();
    setVisible(updates >= 2);
    if (focused && downloadAll_->isVisible()) {
        downloadAll_->setFocus(Qt::OtherFocusReason);
    }
}

void UpdatesSummary::showProgress(const QString& text) {
    label_->setText(text);
    setAccessibleName(text);
    const bool focused = downloadAll_->hasFocus();
    cancel_->show();
    show();
    if (focused) {
        cancel_->setFocus(Qt::OtherFocusReason);
    }
    downloadAll_->hide();
}

void UpdatesSummary::render() {
    // The bar's own foreground, as its title has.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* bar = qobject_cast<pkg_application_scaffold::ZMAppBar*>(up)) {
            QPalette palette = label_->palette();
            palette.setColor(QPalette::WindowText, bar->foregroundColor());
            label_->setPalette(palette);
            return;
        }
    }
}

void UpdatesSummary::showEvent(QShowEvent* event) {
    render();
    QWidget::showEvent(event);
}

}  // namespace skarvel
