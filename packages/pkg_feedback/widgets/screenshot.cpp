/*
 * Wraps one child, keeps it filling the container and hands the container to the controller as the
 * area to capture. Size hints and policy are passed through from the child.
 */
#include "pkg_feedback/widgets/screenshot.h"

#include <QEvent>

#include "pkg_feedback/services/screenshot_controller.h"
#include "pkg_feedback/widgets/pass_through_sizes.h"

namespace pkg_feedback {

Screenshot::Screenshot(QWidget* child, ScreenshotController* controller, QWidget* parent)
    : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("screenshot"));
    child_->setParent(this);
    child_->show();
    setSizePolicy(child_->sizePolicy());
    controller->containerKey_ = this;
}

QSize Screenshot::sizeHint() const {
    return child_->sizeHint();
}

QSize Screenshot::minimumSizeHint() const {
    return effectiveMinimumSize(child_);
}

void Screenshot::resizeEvent(QResizeEvent* event) {
    child_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

bool Screenshot::event(QEvent* event) {
    // No layout manages the child, so its geometry changes arrive here as layout requests;
    // updateGeometry() passes them on to the outer layout.
    if (event->type() == QEvent::LayoutRequest) {
        setSizePolicy(child_->sizePolicy());
        updateGeometry();
    }
    return QWidget::event(event);
}

}  // namespace pkg_feedback
