#include "pkg_widgets/widgets/zm_text.h"

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/utils/zm_text_style_util.h"
#include "pkg_widgets/widgets/zm_disabled.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pkg_widgets {

pkg_themes::ZMTextStyle ZMText::captionStyle() {
    pkg_themes::ZMTextStyle style;
    style.color = QColor::fromRgba(0xFF9E9E9E);
    style.fontSize = 12;
    return style;
}

ZMText::ZMText(QString text, pkg_themes::ZMTextStyle style, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(std::move(style)), label_(new QLabel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(new ZMDisabled(false, label_));
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &ZMText::render);
    render();
}

void ZMText::setText(const QString& text) {
    text_ = text;
    render();
}

pkg_themes::ZMTextStyle ZMText::effectiveStyle() const {
    return ambientTextStyle(this).merge(style_);
}

void ZMText::render() {
    label_->setText(text_);
    applyTextStyle(label_, effectiveStyle());
}

void ZMText::showEvent(QShowEvent* event) {
    // Placed under another theme since the last render.
    render();
    QWidget::showEvent(event);
}

}  // namespace pkg_widgets
