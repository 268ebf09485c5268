#pragma once

#include <QColor>
#include <QPainterPath>

namespace pkg_feedback {

// How a path is drawn. The defaults are the canvas's default paint: opaque black, filled,
// hairline, flat caps, mitred joins, anti-aliased.
struct StrokePaint {
    enum class Style { fill, stroke };

    QColor color = QColor::fromRgba(0xFF000000);
    Style style = Style::fill;
    double strokeWidth = 0.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    bool antiAlias = true;

    bool operator==(const StrokePaint&) const = default;
};

// One freehand stroke: a polyline in the drawing surface's own coordinates (the application's
// unscaled logical pixels) and the paint that was current when it began. A redaction box is a
// stroke too (one undo removes it), whose path is the box; it is painted opaque black above
// every freehand stroke.
struct Stroke {
    QPainterPath path;
    StrokePaint paint;
    bool redaction = false;
};

}  // namespace pkg_feedback
