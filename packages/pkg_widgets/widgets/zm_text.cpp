/*
 * Shows one plain-text label whose look comes from the ambient style merged with the widget's own.
 * The constructor, setText(), a theme change and a show event go through render(), which styles
 * the label first and then lets showText() choose the text, because shortening measures with the
 * label's font. While an elide mode is set, resizing repeats that second step alone.
 */
#include "pkg_widgets/widgets/zm_text.h"

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/utils/zm_text_style_util.h"
#include "pkg_widgets/widgets/zm_disabled.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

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

void ZMText::setElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    if (mode == Qt::ElideNone) {
        // Undoes the ellipsis-wide minimum that showText() sets while shortening.
        label_->setMinimumWidth(0);
    }
    showText();
}

pkg_themes::ZMTextStyle ZMText::effectiveStyle() const {
    return ambientTextStyle(this).merge(style_);
}

void ZMText::render() {
    applyTextStyle(label_, effectiveStyle());
    showText();
}

void ZMText::showText() {
    if (elideMode_ == Qt::ElideNone) {
        label_->setText(text_);
        return;
    }
    // Room for the ellipsis at least, in the font of the moment; without a minimum the label
    // asks for its whole text.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QChar(0x2026)));
    const QString shown = label_->fontMetrics().elidedText(text_, elideMode_, width());
    label_->setText(shown);
    // The label may hold only a shortened copy, so tooltip and accessible name are taken from
    // text_, the tooltip only when something was cut.
    label_->setToolTip(shown == text_ ? QString() : text_);
    label_->setAccessibleName(text_);
}

QSize ZMText::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    if (elideMode_ == Qt::ElideNone) {
        return hint;
    }
    // The label's own hint covers just the shortened text. With 80 pixels showing of a 200-pixel
    // text this still asks for 200, so a layout can give the room back.
    return {std::max(hint.width(), label_->fontMetrics().horizontalAdvance(text_)), hint.height()};
}

void ZMText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (elideMode_ != Qt::ElideNone) {
        showText();
    }
}

void ZMText::showEvent(QShowEvent* event) {
    // Placed under another theme since the last render.
    render();
    QWidget::showEvent(event);
}

}  // namespace pkg_widgets
