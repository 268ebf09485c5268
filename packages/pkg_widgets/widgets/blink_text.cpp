#include "pkg_widgets/widgets/blink_text.h"

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/utils/zm_text_style_util.h"

#include <QEasingCurve>
#include <QLabel>
#include <QVBoxLayout>

namespace pkg_widgets {

BlinkText::BlinkText(QString text, pkg_themes::ZMTextStyle style, QColor beginColor,
                     QColor endColor, int repeat, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(std::move(style)),
      repeat_(repeat),
      label_(new QLabel) {
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);

    animation_.setStartValue(beginColor);
    animation_.setEndValue(endColor);
    animation_.setDuration(kDuration);
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this, &BlinkText::render);
    connect(&animation_, &QAbstractAnimation::stateChanged, this, &BlinkText::render);
    connect(&animation_, &QAbstractAnimation::finished, this, &BlinkText::ON_Finished);

    stop_.setSingleShot(true);
    stop_.setInterval(kDuration);
    connect(&stop_, &QTimer::timeout, &animation_, &QAbstractAnimation::stop);

    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &BlinkText::render);
    animation_.start();
    render();
}

QColor BlinkText::currentColor() const {
    return animation_.currentValue().value<QColor>();
}

void BlinkText::render() {
    label_->setText(text_);
    pkg_themes::ZMTextStyle style = ambientTextStyle(this).merge(style_);
    style.color = currentColor();
    applyTextStyle(label_, style);
}

void BlinkText::ON_Finished() {
    if (stop_.isActive()) {
        return;
    }
    if (animation_.direction() == QAbstractAnimation::Forward) {
        ++counter_;
        animation_.setDirection(QAbstractAnimation::Backward);
        if (repeat_ > 1 && counter_ >= repeat_ / 2) {
            stop_.start();
        }
    } else {
        animation_.setDirection(QAbstractAnimation::Forward);
    }
    animation_.start();
}

void BlinkText::showEvent(QShowEvent* event) {
    render();
    QWidget::showEvent(event);
}

}  // namespace pkg_widgets
