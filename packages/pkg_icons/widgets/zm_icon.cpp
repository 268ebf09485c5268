/*
 * Shows one icon as a square widget and also draws icons as pixmaps for other users. Drawing first
 * looks for a Lucide source and falls back to a font glyph. Setters, theme changes and moves in
 * the widget tree lead to render(), which fixes the widget's size and schedules a repaint; size
 * and colour are resolved again when painting.
 */
#include "pkg_icons/widgets/zm_icon.h"

#include "pkg_icons/common/zm_icon_glyphs.h"
#include "pkg_icons/common/zm_icon_theme.h"
#include "pkg_icons/common/zm_lucide_icons_svg.h"
#include "pkg_icons/widgets/zm_svg_icon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>

namespace pkg_icons {

namespace {

// The font glyphs are never shown by the program; when asked, draw the code point in the
// default font rather than ship icon fonts.
QImage renderGlyph(const ZMIconGlyph& glyph, qreal size, const QColor& color, qreal ratio) {
    // Rounds up to whole device pixels: size 24 at ratio 1.5 gives 36. The minimum of 1 avoids a
    // null image, on which no painter can work.
    const int side = qMax(1, qCeil(size * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // From here on the painter works in logical units, so the font and rectangle below use the
    // unscaled size.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(size)));
    painter.setFont(font);
    painter.setPen(color);
    const char32_t codePoint = glyph.codePoint;
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    painter.end();
    return image;
}

}  // namespace

ZMIcon::ZMIcon(ZMIcons icon, std::optional<qreal> size, std::optional<QColor> color,
               QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), color_(std::move(color)) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&ZMIconTheme::instance(), &ZMIconTheme::changed, this, &ZMIcon::render);
    render();
}

const ZMIconGlyph& ZMIcon::iconData(ZMIcons icon) {
    return zmIconGlyph(icon);
}

QPixmap ZMIcon::pixmap(ZMIcons icon, qreal size, const QColor& color, qreal devicePixelRatio) {
    if (const ZMLucideIconsSvg* svg = zmLucideIconsSvg(icon)) {
        return ZMSvgIcon::pixmap(*svg, size, color, devicePixelRatio);
    }
    return QPixmap::fromImage(renderGlyph(iconData(icon), size, color, devicePixelRatio));
}

void ZMIcon::setIcon(ZMIcons icon) {
    icon_ = icon;
    render();
}

void ZMIcon::setSize(std::optional<qreal> size) {
    size_ = size;
    render();
}

void ZMIcon::setColor(std::optional<QColor> color) {
    color_ = std::move(color);
    render();
}

bool ZMIcon::isSvg() const {
    return zmLucideIconsSvg(icon_) != nullptr;
}

qreal ZMIcon::effectiveSize() const {
    if (size_) {
        return *size_;
    }
    return ZMIconTheme::of(this).size.value_or(kDefaultSize);
}

QColor ZMIcon::effectiveColor() const {
    if (color_) {
        return *color_;
    }
    return ZMIconTheme::of(this).color.value_or(QColor(Qt::black));
}

void ZMIcon::render() {
    const int side = qCeil(effectiveSize());
    // Skips the call when nothing changed, as fixing the size can trigger a new layout of the
    // parent. A fractional size is rounded up: 20.5 gives a side of 21.
    if (size() != QSize(side, side)) {
        setFixedSize(side, side);
    }
    update();
}

void ZMIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0),
                       pixmap(icon_, effectiveSize(), effectiveColor(), devicePixelRatioF()));
}

void ZMIcon::changeEvent(QEvent* event) {
    // A new place in the tree may be under another icon theme.
    if (event->type() == QEvent::ParentChange) {
        render();
    }
    QWidget::changeEvent(event);
}

void ZMIcon::showEvent(QShowEvent* event) {
    // ParentChange reaches only the widget that was itself moved. When an ancestor moved, the new
    // theme is picked up here.
    render();
    QWidget::showEvent(event);
}

}  // namespace pkg_icons
