#include "pkg_feedback/models/painter_controller.h"

#include <QPainter>
#include <QPen>

namespace pkg_feedback {

// --- PathHistory ---

void PainterController::PathHistory::add(const QPointF& point) {
    if (dragging_) {
        return;
    }
    dragging_ = true;
    QPainterPath path;
    path.moveTo(point);
    strokes_.append(Stroke{path, paint_});
}

void PainterController::PathHistory::updateCurrent(const QPointF& point) {
    if (!dragging_ || strokes_.isEmpty()) {
        return;
    }
    strokes_.last().path.lineTo(point);
}

void PainterController::PathHistory::undo() {
    if (dragging_ || strokes_.isEmpty()) {
        return;
    }
    strokes_.removeLast();
}

void PainterController::PathHistory::clear() {
    if (dragging_) {
        return;
    }
    strokes_.clear();
}

void PainterController::PathHistory::draw(QPainter& painter) const {
    painter.save();
    for (const Stroke& stroke : strokes_) {
        const StrokePaint& p = stroke.paint;
        painter.setRenderHint(QPainter::Antialiasing, p.antiAlias);
        if (p.style == StrokePaint::Style::stroke) {
            painter.setPen(QPen(p.color, p.strokeWidth, Qt::SolidLine, p.cap, p.join));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(p.color);
        }
        painter.drawPath(stroke.path);
    }
    painter.restore();
}

// --- PainterController ---

PainterController::PainterController(QObject* parent) : QObject(parent) {}

void PainterController::setDrawColor(const QColor& color) {
    drawColor_ = color;
    updatePaint();
}

void PainterController::setThickness(double thickness) {
    thickness_ = thickness;
    updatePaint();
}

void PainterController::updatePaint() {
    StrokePaint p;
    p.color = drawColor_;
    p.style = StrokePaint::Style::stroke;
    p.strokeWidth = thickness_;
    p.cap = Qt::RoundCap;
    history_.setPaint(p);
    emit changed();
}

void PainterController::dragStart(const QPointF& point) {
    history_.add(point);
    emit changed();
}

void PainterController::dragUpdate(const QPointF& point) {
    history_.updateCurrent(point);
    emit changed();
}

void PainterController::dragEnd() {
    history_.endCurrent();
    emit changed();
}

void PainterController::undo() {
    history_.undo();
    emit changed();
}

void PainterController::clear() {
    history_.clear();
    emit changed();
}

void PainterController::draw(QPainter& painter) const {
    history_.draw(painter);
}

}  // namespace pkg_feedback
