#include "pkg_widgets/widgets/blink_text.h"

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/utils/blink_clock.h"
#include "pkg_widgets/utils/zm_text_style_util.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace pkg_widgets {

namespace {

int interpolate(int from, int to, double progress) {
    return int(from + (to - from) * progress);
}

}  // namespace

BlinkText::BlinkText(QString text, pkg_themes::ZMTextStyle style, QColor beginColor,
                     QColor endColor, int repeat, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(std::move(style)),
      begin_(beginColor),
      end_(endColor),
      repeat_(repeat),
      start_(BlinkClock::instance().now()) {
    BlinkClock::instance().add(this);
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &BlinkText::render);
    render();
}

BlinkText::~BlinkText() {
    BlinkClock::instance().remove(this);
}

qint64 BlinkText::stopAt() const {
    // The n / 2-th swing reaches the end colour at (n / 2) * 1000 - 500 ms; the blinking
    // stops 500 ms later, back at the begin colour.
    return repeat_ > 1 ? qint64(repeat_ / 2) * 2 * kDuration : std::numeric_limits<qint64>::max();
}

qint64 BlinkText::elapsed() const {
    return std::clamp<qint64>(BlinkClock::instance().now() - start_, 0, stopAt());
}

bool BlinkText::isBlinking() const {
    return BlinkClock::instance().now() - start_ < stopAt();
}

int BlinkText::counter() const {
    const qint64 t = elapsed();
    return t < kDuration ? 0 : int((t - kDuration) / (2 * kDuration)) + 1;
}

QColor BlinkText::currentColor() const {
    const qint64 phase = elapsed() % (2 * kDuration);
    const double progress =
        double(phase <= kDuration ? phase : 2 * kDuration - phase) / double(kDuration);
    return QColor(interpolate(begin_.red(), end_.red(), progress),
                  interpolate(begin_.green(), end_.green(), progress),
                  interpolate(begin_.blue(), end_.blue(), progress),
                  interpolate(begin_.alpha(), end_.alpha(), progress));
}

void BlinkText::render() {
    pkg_themes::ZMTextStyle style = ambientTextStyle(this).merge(style_);
    style.color.reset();
    applyTextStyle(this, style);
    updateGeometry();
    update();
}

QSize BlinkText::sizeHint() const {
    return fontMetrics().size(Qt::TextSingleLine, text_);
}

QSize BlinkText::minimumSizeHint() const {
    return sizeHint();
}

void BlinkText::paintEvent(QPaintEvent*) {
    painted_ = currentColor();
    QPainter painter(this);
    painter.setPen(painted_);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void BlinkText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    BlinkClock::instance().reconsider();
}

void BlinkText::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    BlinkClock::instance().reconsider();
}

}  // namespace pkg_widgets
