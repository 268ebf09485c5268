#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"

#include <QPainter>
#include <QtMath>

namespace pkg_widgets {

namespace {

// One cycle: the arc turns once while it grows from a short stub and shrinks again.
constexpr int kCycle = 1333;

}  // namespace

ZMCircularProgressIndicator::ZMCircularProgressIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);
    spin_.setStartValue(0.0);
    spin_.setEndValue(1.0);
    spin_.setDuration(kCycle);
    spin_.setLoopCount(-1);
    connect(&spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ZMCircularProgressIndicator::paintEvent(QPaintEvent*) {
    const qreal t = spin_.currentValue().toReal();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(kColor), kStrokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const qreal inset = kStrokeWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt angles are in 1/16 degree, counter-clockwise; the arc turns clockwise.
    const qreal sweep = 20 + 250 * qSin(t * M_PI);
    const qreal start = -t * 360 * 2;
    painter.drawArc(box, qRound(start * 16), qRound(-sweep * 16));
}

void ZMCircularProgressIndicator::showEvent(QShowEvent* event) {
    spin_.start();
    QWidget::showEvent(event);
}

void ZMCircularProgressIndicator::hideEvent(QHideEvent* event) {
    spin_.stop();
    QWidget::hideEvent(event);
}

}  // namespace pkg_widgets
