/*
 * Wraps a child widget and shows a tip for it on its own timer instead of the toolkit's. render()
 * stores the provider's message and sets cursor and style sheet by it; event() starts the wait on
 * entry only if that message is not empty. When the wait ends, ON_Wait() asks the provider once
 * more and shows that newer text. Leaving, or pressing the mouse on the child, cancels both the
 * wait and a visible tip.
 */
#include "pkg_widgets/widgets/zm_tooltip.h"

#include "pkg_themes/scope/zm_theme_scope.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace pkg_widgets {

namespace {

QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

}  // namespace

ZMTooltip::ZMTooltip(MessageProvider message, QWidget* child, QWidget* parent)
    : QWidget(parent), provider_(std::move(message)), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child_ != nullptr) {
        layout->addWidget(child_);
        // Presses land on the child, not on this wrapper, so a filter is needed to see them.
        child_->installEventFilter(this);
    }
    wait_.setSingleShot(true);
    wait_.setInterval(kWaitDuration);
    connect(&wait_, &QTimer::timeout, this, &ZMTooltip::ON_Wait);
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &ZMTooltip::render);
    render();
}

void ZMTooltip::render() {
    message_ = provider_ ? provider_() : QString();
    if (message_.isEmpty()) {
        // Ends a wait begun under an earlier message.
        wait_.stop();
        unsetCursor();
        if (!styleSheet().isEmpty()) {
            setStyleSheet(QString());
        }
        return;
    }
    setCursor(Qt::WhatsThisCursor);
    // The tip label takes its style sheet from the widget it is shown for.
    const QColor fill = pkg_themes::ZMThemeScope::of(this).colorScheme.onSurfaceVariant;
    const QString sheet = QStringLiteral(
                              "QToolTip { background-color: %1; border: none; "
                              "border-radius: 5px; padding: 8px 12px; }")
                              .arg(cssColor(fill));
    // Setting a style sheet makes Qt polish the widget again, so an unchanged one is left alone.
    if (styleSheet() != sheet) {
        setStyleSheet(sheet);
    }
}

bool ZMTooltip::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            if (hasTooltip()) {
                wait_.start();
            }
            break;
        case QEvent::Leave:
            wait_.stop();
            QToolTip::hideText();
            break;
        case QEvent::ToolTip:
            // Shown by our own timer, with our own wait.
            return true;
        default:
            break;
    }
    return QWidget::event(event);
}

bool ZMTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == child_ && event->type() == QEvent::MouseButtonPress) {
        wait_.stop();
        QToolTip::hideText();
    }
    // The base filter returns false, so the child still receives the press.
    return QWidget::eventFilter(watched, event);
}

void ZMTooltip::showEvent(QShowEvent* event) {
    render();
    QWidget::showEvent(event);
}

void ZMTooltip::ON_Wait() {
    // Asked again, as the toolkit does for the tip itself.
    const QString text = provider_ ? provider_() : QString();
    // The message may have emptied, or the pointer moved off, during the wait.
    if (!text.isEmpty() && underMouse()) {
        QToolTip::showText(QCursor::pos(), text, this);
    }
}

}  // namespace pkg_widgets
