/*
 * Puts a bug icon with a tooltip in a row and opens the feedback overlay on a click or a key.
 * ON_Pressed is the one path for both: it gives the overlay a source for the diagnostics text,
 * then shows it with the send function.
 */
#include "feedback_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>

#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "pkg_widgets/widgets/zm_tooltip.h"
#include "services/diagnostics.h"

namespace skarvel {

FeedbackButton::FeedbackButton(Send send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("FeedbackButton"));
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Feedback"));
    pkg_core_ui::ZMAccessibility::setRole(this, QAccessible::Button);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new pkg_widgets::ZMIconButton(
        pkg_icons::ZMIcons::bugReport, [this] { ON_Pressed(); }, false, this);
    row->addWidget(
        new pkg_widgets::ZMTooltip([] { return QStringLiteral("Feedback"); }, button, this));
}

void FeedbackButton::ON_Pressed() {
    // The overlay keeps the lambda and may call it after this button is gone; the guarded pointer
    // then yields null instead of a dangling address.
    QPointer<FeedbackButton> self(this);
    pkg_feedback::FeedbackController* overlay = pkg_feedback::FeedbackOverlay::of(this);
    // The details describe the program as it is when the user looks at them or sends.
    overlay->setDiagnosticsSource(
        [self]() { return diagnostics::text(diagnostics::collect(self.data())); });
    overlay->show(send_);
}

// Tab puts the focus on this widget rather than on the icon inside it, so the usual activation
// keys are handled here.
void FeedbackButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        ON_Pressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace skarvel
