/*
 * Floats a message over a host widget, one current bar per host. show picks the host, retires the
 * bar already there and creates the new one, whose constructor starts the timer and sets the first
 * position. The bar is in no layout of the host, so it watches the host's resize events and places
 * itself again on each. Timeout, action and replacement all end alike: hide at once, delete later.
 */
#include "pkg_application_scaffold/widgets/zm_message_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "pkg_application_scaffold/widgets/zm_scaffold.h"
#include "pkg_core_ui/accessibility/zm_accessibility.h"

namespace pkg_application_scaffold {

namespace {
constexpr int kMargin = 12;
constexpr int kMaxWidth = 560;
const char kBarName[] = "ZMMessageBar";

QWidget* hostOf(const QWidget* context) {
    // The search starts at context itself, so a scaffold passed as context is its own host. A null
    // context skips the loop and yields null, on which show gives up.
    for (QWidget* w = const_cast<QWidget*>(context); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<ZMScaffold*>(w) != nullptr) {
            return w;
        }
    }
    return context != nullptr ? context->window() : nullptr;
}
}  // namespace

ZMMessageBar* ZMMessageBar::show(const QWidget* context, const QString& text, int durationMs,
                                 Action action) {
    QWidget* host = hostOf(context);
    if (host == nullptr) {
        return nullptr;
    }
    if (ZMMessageBar* previous = current(host)) {
        previous->hide();
        previous->deleteLater();
        // Deletion waits for the event loop, so the old bar is still a child of the host for now.
        // Without its name, current can no longer return it in place of the new one.
        previous->setObjectName(QString());
    }
    auto* bar = new ZMMessageBar(host, text, durationMs, std::move(action));
    // Qualified because the static show of this class hides the one inherited from QWidget.
    bar->QWidget::show();
    bar->raise();
    pkg_core_ui::ZMAccessibility::announce(bar);
    return bar;
}

ZMMessageBar* ZMMessageBar::current(const QWidget* host) {
    // Only direct children count, so a bar shown over a scaffold nested deeper in the host is not
    // taken for the host's own.
    return host == nullptr ? nullptr
                           : host->findChild<ZMMessageBar*>(QLatin1String(kBarName),
                                                            Qt::FindDirectChildrenOnly);
}

ZMMessageBar::ZMMessageBar(QWidget* host, const QString& text, int durationMs, Action action)
    : QFrame(host), label_(new QLabel(text)) {
    setObjectName(QLatin1String(kBarName));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QFrame#ZMMessageBar { background: #323232; border-radius: 4px; }"
                       "QLabel { color: white; }"
                       "QPushButton { color: #8BC34A; background: transparent;"
                       " border: none; font-weight: bold; padding: 4px 8px; }"));
    // Markup in the message is shown literally, not rendered.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->addWidget(label_, 1);
    if (!action.label.isEmpty()) {
        actionButton_ = new QPushButton(action.label, this);
        actionButton_->setCursor(Qt::PointingHandCursor);
        connect(actionButton_, &QPushButton::clicked, this,
                [this, onPressed = std::move(action.onPressed)] {
                    // The bar goes before the callback runs, so the callback may show a new
                    // message. Deletion must be deferred, since this lambda and the button that
                    // emitted the signal are still in use.
                    hide();
                    deleteLater();
                    if (onPressed) {
                        onPressed();
                    }
                });
        row->addWidget(actionButton_);
    }
    setAccessibleName(text);
    pkg_core_ui::ZMAccessibility::setRole(this, QAccessible::AlertMessage);

    duration_.setSingleShot(true);
    connect(&duration_, &QTimer::timeout, this, [this] {
        hide();
        deleteLater();
    });
    duration_.start(durationMs);

    // The filter needs no removal: Qt drops it when the bar is destroyed.
    host->installEventFilter(this);
    place();
}

QString ZMMessageBar::text() const {
    return label_->text();
}

void ZMMessageBar::place() {
    QWidget* host = parentWidget();
    // A host 800 wide gives the full 560 at x = 120; one 571 wide gives 571 - 24 = 547 at x = 12.
    const int width = qMin(kMaxWidth, host->width() - 2 * kMargin);
    // The wrapped label makes the height depend on the width; where no such height is reported,
    // the size hint serves.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - kMargin, width, height);
}

bool ZMMessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The event is passed on, not consumed, so the host still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

}  // namespace pkg_application_scaffold
