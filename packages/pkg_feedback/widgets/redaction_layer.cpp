/*
 * Paints the controller's redaction boxes on a transparent widget that takes neither mouse input
 * nor focus, and repaints whenever the controller reports a change.
 */
#include "pkg_feedback/widgets/redaction_layer.h"

#include <QPainter>

#include "pkg_feedback/models/painter_controller.h"

namespace pkg_feedback {

RedactionLayer::RedactionLayer(PainterController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("redaction_layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(controller, &PainterController::changed, this, qOverload<>(&QWidget::update));
}

void RedactionLayer::paintEvent(QPaintEvent*) {
    // The QPointer turns null once the controller is destroyed; the layer then paints nothing.
    if (!controller_) {
        return;
    }
    QPainter painter(this);
    controller_->drawRedactions(painter);
}

}  // namespace pkg_feedback
