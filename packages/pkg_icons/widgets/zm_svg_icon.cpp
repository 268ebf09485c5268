#include "pkg_icons/widgets/zm_svg_icon.h"

#include "pkg_icons/common/zm_icon_theme.h"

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
    const qsizetype at = svg.indexOf(original);
    if (at < 0) {
        return svg;
    }
    const QString width = QString::number(strokeWidth, 'g', QLocale::FloatingPointShortest);
    QString result = svg;
    result.replace(at, original.size(), QStringLiteral("stroke-width=\"%1\"").arg(width));
    return result;
}

QImage ZMSvgIcon::renderTinted(const QByteArray& svgSource, qreal size, const QColor& color,
                               qreal devicePixelRatio) {
    const int side = qMax(1, qCeil(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(svgSource);
    renderer.render(&painter, QRectF(0, 0, size, size));
    // Keep the drawn coverage, replace whatever colours the source names.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), color);
    painter.end();
    return image;
}

QPixmap ZMSvgIcon::pixmap(const ZMLucideIconsSvg& svg, qreal size, const QColor& color,
                          qreal devicePixelRatio) {
    const QString key = QStringLiteral("pkg_icons/%1/%2/%3/%4/%5")
                            .arg(svg.name)
                            .arg(qHash(svg.svg))
                            .arg(size)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    const QByteArray source = withStrokeWidth(svg.svg, kStrokeWidth).toUtf8();
    QPixmap drawn = QPixmap::fromImage(renderTinted(source, size, color, devicePixelRatio));
    QPixmapCache::insert(key, drawn);
    return drawn;
}

void ZMSvgIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), pixmap(svg_, size_, effectiveColor(), devicePixelRatioF()));
}

void ZMSvgIcon::ON_ThemeChanged() {
    update();
}

}  // namespace pkg_icons
