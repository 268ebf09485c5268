#pragma once

#include "pkg_icons/vo/zm_lucide_icons_svg.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace pkg_icons {

// A Lucide outline icon, drawn thinner than Lucide's own stroke and tinted in one colour.
class ZMSvgIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kStrokeWidth = 1.6;

    // `color` unset: the ambient icon theme's colour, else opaque black.
    ZMSvgIcon(ZMLucideIconsSvg svg, std::optional<QColor> color, qreal size,
              QWidget* parent = nullptr);

    const ZMLucideIconsSvg& svg() const { return svg_; }
    qreal iconSize() const { return size_; }
    QColor effectiveColor() const;

    // The source with the first `stroke-width="2"` replaced by the given width; unchanged
    // when the width is 2.
    static QString withStrokeWidth(const QString& svg, qreal strokeWidth);

    // The icon drawn at kStrokeWidth into a size x size pixmap at the device pixel ratio,
    // every drawn pixel in `color` with the SVG's own coverage. Cached by icon, size, colour
    // and ratio.
    static QPixmap pixmap(const ZMLucideIconsSvg& svg, qreal size, const QColor& color,
                          qreal devicePixelRatio);

    // The uncached drawing of any SVG source, tinted the same way.
    static QImage renderTinted(const QByteArray& svgSource, qreal size, const QColor& color,
                               qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ON_ThemeChanged();

    ZMLucideIconsSvg svg_;
    std::optional<QColor> color_;
    qreal size_;
};

}  // namespace pkg_icons
