/*
 * Draws an SVG outline and recolours it in a second step, so that one parsed outline can serve
 * many colours. Pixmaps pass through two caches: finished ones by outline and colour in
 * QPixmapCache, and uncoloured outlines in a cache of its own. The widget paints through the same
 * path.
 */
#include "pkg_icons/widgets/zm_svg_icon.h"

#include "pkg_icons/common/zm_icon_theme.h"

#include <QCache>
#include <QLocale>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtMath>

namespace pkg_icons {

ZMSvgIcon::ZMSvgIcon(ZMLucideIconsSvg svg, std::optional<QColor> color, qreal size, QWidget* parent)
    : QWidget(parent), svg_(std::move(svg)), color_(std::move(color)), size_(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(qCeil(size_), qCeil(size_));
    connect(&ZMIconTheme::instance(), &ZMIconTheme::changed, this, &ZMSvgIcon::ON_ThemeChanged);
}

QColor ZMSvgIcon::effectiveColor() const {
    if (color_) {
        return *color_;
    }
    return ZMIconTheme::of(this).color.value_or(QColor(Qt::black));
}

QString ZMSvgIcon::withStrokeWidth(const QString& svg, qreal strokeWidth) {
    if (qFuzzyCompare(strokeWidth, 2.0)) {
        return svg;
    }
    static const QString original = QStringLiteral("stroke-width=\"2\"");
    // Only the first occurrence is replaced; a source without this exact text comes back
    // unchanged.
    const qsizetype at = svg.indexOf(original);
    if (at < 0) {
        return svg;
    }
    // The shortest form that reads back as the same number, so 1.6 is written as "1.6".
    const QString width = QString::number(strokeWidth, 'g', QLocale::FloatingPointShortest);
    QString result = svg;
    result.replace(at, original.size(), QStringLiteral("stroke-width=\"%1\"").arg(width));
    return result;
}

namespace {

// The outline as the SVG draws it, in whatever colours the source names: only its coverage
// counts.
QImage drawOutline(const QByteArray& svgSource, qreal size, qreal devicePixelRatio) {
    const int side = qMax(1, qCeil(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(svgSource);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

// Keeps the drawn coverage and replaces its colours with `color`.
QImage tinted(QImage outline, const QColor& color) {
    QPainter painter(&outline);
    // SourceIn multiplies the fill by the alpha already present: a half-covered edge pixel gets
    // the colour at half its opacity, and empty pixels stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), outline.deviceIndependentSize()), color);
    painter.end();
    return outline;
}

}  // namespace

QImage ZMSvgIcon::renderTinted(const QByteArray& svgSource, qreal size, const QColor& color,
                               qreal devicePixelRatio) {
    return tinted(drawOutline(svgSource, size, devicePixelRatio), color);
}

QPixmap ZMSvgIcon::pixmap(const ZMLucideIconsSvg& svg, qreal size, const QColor& color,
                          qreal devicePixelRatio) {
    // The hash of the source keeps apart icons that share a name but not their SVG text.
    const QString outlineKey = QStringLiteral("pkg_icons/") + svg.name + u'/' +
                               QString::number(qHash(svg.svg)) + u'/' + QString::number(size) +
                               u'/' + QString::number(devicePixelRatio);
    // The colour is added with its alpha, so opaque black ends in "ff000000".
    const QString key = outlineKey + u'/' + QString::number(color.rgba(), 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    // One icon in many colours (a section per group, each in its group's colour) parses and
    // draws the SVG once; each further colour is a fill. Cost in bytes; an outline larger
    // than the whole cache is simply not kept.
    static QCache<QString, QImage> outlines(4 * 1024 * 1024);
    QImage outline;
    if (const QImage* kept = outlines.object(outlineKey)) {
        outline = *kept;
    } else {
        outline =
            drawOutline(withStrokeWidth(svg.svg, kStrokeWidth).toUtf8(), size, devicePixelRatio);
        // The cache owns the new image and may delete it at once, so the local copy is used below.
        // Tinting detaches from the shared pixels and leaves the kept outline uncoloured.
        outlines.insert(outlineKey, new QImage(outline), outline.sizeInBytes());
    }
    QPixmap drawn = QPixmap::fromImage(tinted(outline, color));
    QPixmapCache::insert(key, drawn);
    return drawn;
}

void ZMSvgIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), pixmap(svg_, size_, effectiveColor(), devicePixelRatioF()));
}

void ZMSvgIcon::ON_ThemeChanged() {
    // A repaint is enough, since only the colour comes from the theme; the size is fixed at
    // construction.
    update();
}

}  // namespace pkg_icons
