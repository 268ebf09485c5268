#include "pkg_feedback/widgets/diagnostics_consent.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pkg_feedback/exceptions/feedback_exception.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/widgets/feedback_overlay.h"

namespace pkg_feedback {

DiagnosticsConsent::DiagnosticsConsent(Source source, QWidget* parent)
    : QWidget(parent),
      source_(std::move(source)),
      check_(new QCheckBox(QString::fromUtf8(kCheckText), this)),
      show_(new QPushButton(QString::fromUtf8(kShowText), this)) {
    setObjectName(QStringLiteral("diagnostics_consent"));
    check_->setObjectName(QStringLiteral("attach_diagnostics"));
    check_->setChecked(true);
    show_->setObjectName(QStringLiteral("show_diagnostics"));
    show_->setFlat(true);
    show_->setCursor(Qt::PointingHandCursor);
    show_->setAccessibleName(QStringLiteral("Show system details"));
    show_->setStyleSheet(
        QStringLiteral("QPushButton { color: #2196F3; border: none; padding: 0 4px; "
                       "text-decoration: underline; }"));
    connect(show_, &QPushButton::clicked, this, &DiagnosticsConsent::showDetails);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(check_);
    row->addWidget(show_);
    row->addStretch(1);
}

const QString& DiagnosticsConsent::text() {
    if (!text_) {
        text_ = source_ ? source_() : QString();
    }
    return *text_;
}

std::optional<QString> DiagnosticsConsent::attached() {
    if (!check_->isChecked()) {
        return std::nullopt;
    }
    return text();
}

QVariantMap DiagnosticsConsent::extras() {
    const std::optional<QString> details = attached();
    if (!details) {
        return {};
    }
    return {{kDiagnosticsExtra, *details}};
}

void DiagnosticsConsent::showDetails() {
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("diagnostics_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromUtf8(kDialogTitle));
    dialog->setAccessibleName(QString::fromUtf8(kDialogTitle));
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("diagnostics_text"));
    view->setAccessibleName(QString::fromUtf8(kDialogTitle));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(text());
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(640, 480);
    dialog_ = dialog;
    // Only to read: it need not hold up the sheet.
    dialog->show();
}

DiagnosticsConsent::Source DiagnosticsConsent::sourceAbove(const QWidget* context) {
    try {
        return FeedbackOverlay::of(context)->diagnosticsSource();
    } catch (const FeedbackException&) {
        return {};
    }
}

void DiagnosticsConsent::setTextColor(const QColor& color) {
    QPalette p = check_->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    check_->setPalette(p);
}

}  // namespace pkg_feedback
