/*
 * Turns left-button drags into strokes or redaction boxes of a controller and paints the strokes
 * it holds. A press only records where it began; the first move beyond kPanSlop starts the drag,
 * later moves extend it and the release ends it. The controller's changed signal schedules the
 * repaint, so input and painting meet only in the controller.
 */
#include "pkg_feedback/widgets/painter.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include "pkg_feedback/models/painter_controller.h"

namespace pkg_feedback {

Painter::Painter(PainterController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("painter"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(controller, &PainterController::changed, this, qOverload<>(&QWidget::update));
}

PainterController* Painter::controller() const {
    return controller_.data();
}

void Painter::paintEvent(QPaintEvent*) {
    if (!controller_) {
        return;
    }
    // The redaction boxes lie on their own layer above this one.
    QPainter painter(this);
    controller_->drawStrokes(painter);
}

void Painter::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || pressed_) {
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressGlobal_ = event->globalPosition();
    pressLocal_ = event->position();
}

void Painter::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!pressed_ || !controller_) {
        return;
    }
    if (!dragging_) {
        // Travel is measured from the press, not from the last move: (1, 1) is about 1.41 and
        // still ignored, (2, 1) is about 2.24 and starts the drag.
        if (QLineF(pressGlobal_, event->globalPosition()).length() <= kPanSlop) {
            return;
        }
        dragging_ = true;
        if (controller_->isRedacting()) {
            // A box spans from the press to the pointer.
            controller_->dragStart(pressLocal_);
            controller_->dragUpdate(event->position());
        } else {
            // A stroke begins where the slop was passed, so the first few pixels after the press
            // are not part of it.
            controller_->dragStart(event->position());
        }
        return;
    }
    controller_->dragUpdate(event->position());
}

void Painter::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        if (controller_) {
            controller_->dragEnd();
        }
    }
}

void Painter::wheelEvent(QWheelEvent* event) {
    // The application below is not operated while drawing.
    event->accept();
}

}  // namespace pkg_feedback
