/*
 * Lets the user decide whether system details go along with feedback, and read them first. The
 * dialog and the submit both take their text from text(), which runs the source on first use and
 * keeps the result. There is no layout object: place() positions the box and the link by hand, and
 * the size hints, heightForWidth() and place() work from the same child hints, so they have to
 * change together. render() fills in the wording, for the dialog too while one is open.
 */
#include "pkg_feedback/widgets/diagnostics_consent.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "pkg_feedback/exceptions/feedback_exception.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/widgets/feedback_overlay.h"

namespace pkg_feedback {

DiagnosticsConsent::DiagnosticsConsent(Source source, QWidget* parent)
    : QWidget(parent),
      source_(std::move(source)),
      check_(new QCheckBox(this)),
      show_(new QPushButton(this)) {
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

    // One row where it fits, else the link under the box's text (place()).
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth(), so that it reserves the second row when the
    // width is too small for one.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    render();
}

// The limit is inclusive: a box 150 wide and a link 50 wide share a row from 150 + 8 + 50 = 208
// on. heightForWidth() and place() both decide by this test; if they differed, the link could land
// outside the height granted.
bool DiagnosticsConsent::fitsOneRow(int width) const {
    return width >= check_->sizeHint().width() + kSpacing + show_->sizeHint().width();
}

int DiagnosticsConsent::linkIndent() const {
    // Under the box's text, past the box itself.
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check_) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check_);
}

QSize DiagnosticsConsent::sizeHint() const {
    const QSize check = check_->sizeHint();
    const QSize show = show_->sizeHint();
    return {check.width() + kSpacing + show.width(), std::max(check.height(), show.height())};
}

// The height here is that of a single row; the extra height at narrow widths comes from
// heightForWidth().
QSize DiagnosticsConsent::minimumSizeHint() const {
    const QSize check = check_->sizeHint();
    const QSize show = show_->sizeHint();
    return {std::max(check.width(), linkIndent() + show.width()),
            std::max(check.height(), show.height())};
}

bool DiagnosticsConsent::hasHeightForWidth() const {
    return true;
}

int DiagnosticsConsent::heightForWidth(int width) const {
    const QSize check = check_->sizeHint();
    const QSize show = show_->sizeHint();
    return fitsOneRow(width) ? std::max(check.height(), show.height())
                             : check.height() + show.height();
}

void DiagnosticsConsent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void DiagnosticsConsent::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        // These changes can alter the children's size hints or mirror the row without any resize,
        // so the parent layout is told and the children are placed again here.
        updateGeometry();
        place();
    }
}

void DiagnosticsConsent::place() {
    const QSize check = check_->sizeHint();
    const QSize show = show_->sizeHint();
    QRect checkRect;
    QRect showRect;
    if (fitsOneRow(width())) {
        const int h = std::max(check.height(), show.height());
        checkRect = QRect(QPoint(0, (h - check.height()) / 2), check);
        showRect = QRect(QPoint(check.width() + kSpacing, (h - show.height()) / 2), show);
    } else {
        // A box wider than the widget is cut to its width, while the link below keeps its full
        // size.
        checkRect = QRect(QPoint(0, 0), check.boundedTo(QSize(width(), check.height())));
        // The indent gives way before the link is cut off: with a width of 100, a link of 90 and a
        // wanted indent of 20 it becomes 10. A link wider than the widget starts at 0.
        const int indent = std::max(0, std::min(linkIndent(), width() - show.width()));
        showRect = QRect(QPoint(indent, check.height()), show);
    }
    // Right to left the row starts at the right edge.
    check_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), checkRect));
    show_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), showRect));
}

// Besides the callers' language changes, this gives a new dialog its wording: showDetails() calls
// it once dialog_ is set. New texts change the size hints, hence the geometry update and the
// placing.
void DiagnosticsConsent::render() {
    const FeedbackLocalizations& texts = FeedbackLocalizations::forSystemLocale();
    check_->setText(texts.attachDiagnosticsText());
    show_->setText(texts.showDiagnosticsText());
    updateGeometry();
    place();
    if (dialog_) {
        dialog_->setWindowTitle(texts.diagnosticsTitleText());
        dialog_->setAccessibleName(texts.diagnosticsTitleText());
        if (auto* view = dialog_->findChild<QPlainTextEdit*>(QStringLiteral("diagnostics_text"))) {
            view->setAccessibleName(texts.diagnosticsTitleText());
        }
        if (auto* buttons = dialog_->findChild<QDialogButtonBox*>()) {
            buttons->button(QDialogButtonBox::Close)->setText(texts.closeDiagnosticsText());
        }
    }
}

// The optional tells "not made yet" from "made but empty", so an empty result is kept as well and
// the source is not asked again. Without a source the text is empty. The reference points into
// this widget and must not outlive it.
const QString& DiagnosticsConsent::text() {
    if (!text_) {
        text_ = source_ ? source_() : QString();
    }
    return *text_;
}

// The box is read at the time of the call. A checked box with an empty text still gives a value,
// so extras() then carries the key with an empty string.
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
    // One dialog at a time: a further click brings the open one to the front.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    // The window is the parent and owns the dialog; dialog_ merely watches it and turns null once
    // the dialog is deleted after closing, so that the next click builds a new one.
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("diagnostics_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The overlay's language, like the sheet it opens from.
    dialog->setLayoutDirection(layoutDirection());
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("diagnostics_text"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(text());
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("close_diagnostics"));
    // The Close button has the reject role, so a click on it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(640, 480);
    // Has to be set before render(), which finds the dialog through dialog_ and gives it its
    // title, accessible names and button text.
    dialog_ = dialog;
    render();
    // Only to read: it need not hold up the sheet.
    dialog->show();
}

DiagnosticsConsent::Source DiagnosticsConsent::sourceAbove(const QWidget* context) {
    try {
        return FeedbackOverlay::of(context)->diagnosticsSource();
    } catch (const FeedbackException&) {
        // An empty function is a valid source here: text() checks for it and yields an empty
        // string.
        return {};
    }
}

// Sets both roles, so the label follows whichever of the two the style paints with, and covers the
// active, inactive and disabled states alike.
void DiagnosticsConsent::setTextColor(const QColor& color) {
    QPalette p = check_->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    check_->setPalette(p);
}

}  // namespace pkg_feedback
