#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>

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

    // Whether drags draw redaction boxes instead of freehand strokes. Choosing a colour is
    // the overlay's business: it switches this off.
    bool isRedacting() const { return redacting_; }
    void setRedacting(bool redacting);

    // Drag input in the surface's own coordinates. A drag start while a stroke is open and a
    // drag update without one are ignored. While redacting, a drag makes an axis-aligned box
    // from its start to the pointer.
    void dragStart(const QPointF& point);
    void dragUpdate(const QPointF& point);
    void dragEnd();

    // Removes the last stroke; refused while a stroke is open. Nothing to undo is no error.
    void undo();
    // Removes every stroke, for good; refused while a stroke is open.
    void clear();

    // Freehand strokes and redaction boxes together, in the order they were drawn.
    int strokeCount() const { return history_.strokes().size(); }
    const QList<Stroke>& strokes() const { return history_.strokes(); }
    bool isDragging() const { return history_.dragging(); }
    // The paint the next stroke gets.
    const StrokePaint& paint() const { return history_.paint(); }

    // Paints the whole drawing: the freehand strokes, oldest first, so later strokes cover
    // earlier ones, then the redaction boxes above all of them.
    void draw(QPainter& painter) const;
    // The freehand strokes alone, and the boxes alone: the boxes lie on a layer of their own
    // that stays over the application also while navigating.
    void drawStrokes(QPainter& painter) const;
    void drawRedactions(QPainter& painter) const;

    // A box as it is painted: widened to whole logical pixels, so that at any whole pixel
    // ratio no image pixel is only partly covered and keeps a trace of what lies beneath.
    static QRect redactionRect(const Stroke& box);

signals:
    void changed();

private:
    // The strokes oldest first, the paint for the next one and whether one is open.
    class PathHistory {
    public:
        void add(const QPointF& point);
        void addBox(const QPointF& point);
        void updateCurrent(const QPointF& point);
        void endCurrent() { dragging_ = false; }
        void undo();
        void clear();
        void draw(QPainter& painter, bool redactions) const;

        const QList<Stroke>& strokes() const { return strokes_; }
        bool dragging() const { return dragging_; }
        const StrokePaint& paint() const { return paint_; }
        void setPaint(const StrokePaint& paint) { paint_ = paint; }

    private:
        QList<Stroke> strokes_;
        StrokePaint paint_;
        bool dragging_ = false;
        // Where the open box was started.
        QPointF boxAnchor_;
    };

    void updatePaint();

    QColor drawColor_ = QColor::fromRgba(0xFF000000);
    double thickness_ = 1.0;
    bool redacting_ = false;
    PathHistory history_;
};

}  // namespace pkg_feedback
