#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>

#include "pkg_feedback/vo/stroke.h"

class QPainter;

namespace pkg_feedback {

// The drawing of the feedback overlay: the strokes, the colour and width of the next one, and
// the stroke in progress. The drawing surface only forwards its drags here and paints what
// draw() paints. Every operation notifies with changed(), also one that was refused.
class PainterController : public QObject {
    Q_OBJECT

public:
    explicit PainterController(QObject* parent = nullptr);

    // Colour and width of the strokes started from now on; setting either makes a new paint
    // for them and leaves the earlier strokes as they are.
    const QColor& drawColor() const { return drawColor_; }
    void setDrawColor(const QColor& color);
    double thickness() const { return thickness_; }
    void setThickness(double thickness);

    // Drag input in the surface's own coordinates. A drag start while a stroke is open and a
    // drag update without one are ignored.
    void dragStart(const QPointF& point);
    void dragUpdate(const QPointF& point);
    void dragEnd();

    // Removes the last stroke; refused while a stroke is open. Nothing to undo is no error.
    void undo();
    // Removes every stroke, for good; refused while a stroke is open.
    void clear();

    int strokeCount() const { return history_.strokes().size(); }
    const QList<Stroke>& strokes() const { return history_.strokes(); }
    bool isDragging() const { return history_.dragging(); }
    // The paint the next stroke gets.
    const StrokePaint& paint() const { return history_.paint(); }

    // Paints every stroke, oldest first, so later strokes cover earlier ones.
    void draw(QPainter& painter) const;

signals:
    void changed();

private:
    // The strokes oldest first, the paint for the next one and whether one is open.
    class PathHistory {
    public:
        void add(const QPointF& point);
        void updateCurrent(const QPointF& point);
        void endCurrent() { dragging_ = false; }
        void undo();
        void clear();
        void draw(QPainter& painter) const;

        const QList<Stroke>& strokes() const { return strokes_; }
        bool dragging() const { return dragging_; }
        const StrokePaint& paint() const { return paint_; }
        void setPaint(const StrokePaint& paint) { paint_ = paint; }

    private:
        QList<Stroke> strokes_;
        StrokePaint paint_;
        bool dragging_ = false;
    };

    void updatePaint();

    QColor drawColor_ = QColor::fromRgba(0xFF000000);
    double thickness_ = 1.0;
    PathHistory history_;
};

}  // namespace pkg_feedback
