/*
 * Gives a row its hover, press and focus looks, and turns clicks and keys into the activated
 * signal. The event handlers only record state in flags and ask for a repaint; paintEvent reads
 * the flags and draws the fill, the row's own content and the ring, in that order.
 */
#include "list_row.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "pkg_core_ui/accessibility/zm_accessibility.h"

namespace skarvel {

ListRow::ListRow(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    pkg_core_ui::ZMAccessibility::setRole(this, QAccessible::Button);
}

// Empty by default, so a row that does not override it shows just the fill and the ring.
void ListRow::paintContent(QPainter&) {}

void ListRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (pressed_ || hovered_) {
        QColor fill = palette().color(QPalette::WindowText);
        // Pressed wins over hovered: a row that is both gets 0.12, not the sum.
        fill.setAlphaF(pressed_ ? 0.12f : 0.05f);
        painter.fillRect(rect(), fill);
    }
    paintContent(painter);
    if (hasFocus() && showFocusRing_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the line, so insetting by 1 keeps the whole ring inside
        // the row. In a row of 100 by 40 the rectangle is 98 by 38, and its stroke reaches exactly
        // to the edges.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void ListRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void ListRow::mouseReleaseEvent(QMouseEvent* event) {
    // Worked out before pressed_ is cleared. A press that began elsewhere does not count, and
    // moving off the row before letting go calls the click off.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (click) {
        emit activated();
    }
    QWidget::mouseReleaseEvent(event);
}

void ListRow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit activated();
            return;
        case Qt::Key_Down:
            // Follows the tab order, not the positions on screen, so rows must be created or
            // ordered in the sequence they appear.
            focusNextChild();
            return;
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ListRow::focusInEvent(QFocusEvent* event) {
    showFocusRing_ = event->reason() != Qt::MouseFocusReason;
    QWidget::focusInEvent(event);
}

void ListRow::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void ListRow::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace skarvel
