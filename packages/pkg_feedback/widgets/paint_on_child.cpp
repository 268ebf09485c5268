/*
 * Stacks the application, the drawing surface and the redaction layer in one widget, all at its
 * full size. The two switches show or hide the upper layers independently, and the size policy and
 * hints are those of the application, so wrapping it does not alter how it is laid out.
 */
#include "pkg_feedback/widgets/paint_on_child.h"

#include <QEvent>

#include "pkg_feedback/widgets/painter.h"
#include "pkg_feedback/widgets/pass_through_sizes.h"
#include "pkg_feedback/widgets/redaction_layer.h"

namespace pkg_feedback {

PaintOnChild::PaintOnChild(QWidget* child, PainterController* controller, QWidget* parent)
    : QWidget(parent),
      child_(child),
      painter_(new Painter(controller, this)),
      redactionLayer_(new RedactionLayer(controller, this)) {
    setObjectName(QStringLiteral("paint_on_child"));
    child_->setParent(this);
    // setParent() hides a widget, so it has to be shown again.
    child_->show();
    painter_->hide();
    redactionLayer_->hide();
    setSizePolicy(child_->sizePolicy());
}

void PaintOnChild::setPaintingActive(bool active) {
    if (active == paintingActive_) {
        return;
    }
    paintingActive_ = active;
    painter_->setGeometry(rect());
    painter_->setVisible(active);
    if (active) {
        // The redaction layer is raised last to stay above the strokes; setRedactionsShown()
        // raises it too, so the order of the two calls does not matter.
        painter_->raise();
        redactionLayer_->raise();
    }
}

void PaintOnChild::setRedactionsShown(bool shown) {
    if (shown == redactionsShown_) {
        return;
    }
    redactionsShown_ = shown;
    redactionLayer_->setGeometry(rect());
    redactionLayer_->setVisible(shown);
    redactionLayer_->raise();
}

QSize PaintOnChild::sizeHint() const {
    return child_->sizeHint();
}

QSize PaintOnChild::minimumSizeHint() const {
    return effectiveMinimumSize(child_);
}

void PaintOnChild::resizeEvent(QResizeEvent* event) {
    child_->setGeometry(rect());
    painter_->setGeometry(rect());
    redactionLayer_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

// Takes over a changed size policy of the application and tells the parent to lay out again.
bool PaintOnChild::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        setSizePolicy(child_->sizePolicy());
        updateGeometry();
    }
    return QWidget::event(event);
}

}  // namespace pkg_feedback
