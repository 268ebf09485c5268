/*
 * Turns drags into a list of strokes and paints that list. PainterController passes its operations
 * on to PathHistory, whose dragging_ flag guards the list: while a stroke is open, no second one
 * starts and nothing is undone or cleared. Each freehand stroke keeps a copy of the paint it began
 * with, so a new colour or width touches only later ones. Strokes and redaction boxes share one
 * list, which keeps undo in drawing order, and draw() separates them into two passes.
 */
#include "pkg_feedback/models/painter_controller.h"

#include <QPainter>
#include <QPen>

#include <cmath>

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

void PainterController::PathHistory::addBox(const QPointF& point) {
    if (dragging_) {
        return;
    }
    dragging_ = true;
    // The box has no area yet. The anchor is kept because updateCurrent() rebuilds the whole path
    // from it on every move.
    boxAnchor_ = point;
    QPainterPath path;
    path.addRect(QRectF(point, point));
    // Opaque, no blending at the edges: nothing of what lies beneath may show through.
    StrokePaint black;
    black.antiAlias = false;
    strokes_.append(Stroke{path, black, true});
}

void PainterController::PathHistory::updateCurrent(const QPointF& point) {
    if (!dragging_ || strokes_.isEmpty()) {
        return;
    }
    Stroke& current = strokes_.last();
    if (current.redaction) {
        QPainterPath box;
        // normalized() keeps width and height positive when the pointer goes left of or above the
        // anchor: a drag from (10, 10) to (4, 6) gives a box 6 wide and 4 high at (4, 6).
        box.addRect(QRectF(boxAnchor_, point).normalized());
        current.path = box;
        return;
    }
    current.path.lineTo(point);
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

void PainterController::PathHistory::draw(QPainter& painter, bool redactions) const {
    // The loop changes the pen, the brush and the antialiasing hint; save() and restore() keep
    // that from reaching the caller's later painting.
    painter.save();
    for (const Stroke& stroke : strokes_) {
        if (stroke.redaction != redactions) {
            continue;
        }
        if (stroke.redaction) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(redactionRect(stroke), stroke.paint.color);
            continue;
        }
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

void PainterController::setRedacting(bool redacting) {
    // Takes effect at the next dragStart(). A stroke already open keeps its kind, since
    // updateCurrent() goes by the stroke and not by this flag.
    redacting_ = redacting;
    emit changed();
}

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
    if (redacting_) {
        history_.addBox(point);
    } else {
        history_.add(point);
    }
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
    drawStrokes(painter);
    drawRedactions(painter);
}

void PainterController::drawStrokes(QPainter& painter) const {
    history_.draw(painter, false);
}

void PainterController::drawRedactions(QPainter& painter) const {
    history_.draw(painter, true);
}

QRect PainterController::redactionRect(const Stroke& box) {
    const QRectF r = box.path.boundingRect();
    const int left = static_cast<int>(std::floor(r.left()));
    const int top = static_cast<int>(std::floor(r.top()));
    const int right = static_cast<int>(std::ceil(r.right()));
    const int bottom = static_cast<int>(std::ceil(r.bottom()));
    // This QRect constructor counts both corners as inside, hence the -1: x from 2.3 to 5.1 widens
    // to 2 and 6, and the rectangle covers the pixels 2 to 5.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace pkg_feedback
