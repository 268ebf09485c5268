/*
 * Draws a clickable icon with a round highlight behind it, styled from the ambient theme.
 * Construction, theme changes, showing and changes of the disabled state all go through render(),
 * which rebuilds the content and has button() refresh spacing, cursor and highlight colours. The
 * mouse handlers only change the hover and press flags and ask for a repaint; paintEvent() turns
 * those flags into the circle.
 */
#include "pkg_widgets/widgets/zm_icon_button.h"

#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/widgets/zm_disabled.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pkg_widgets {

using pkg_themes::ZMButtonThemeExtension;
using pkg_themes::ZMThemeData;

ZMIconButton::ZMIconButton(pkg_icons::ZMIcons icon, std::function<void()> onPressed, bool disabled,
                           QWidget* parent)
    : QWidget(parent), icon_(icon), onPressed_(std::move(onPressed)), disabled_(disabled) {
    installThemeBridge();
    setAttribute(Qt::WA_Hover);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Created without a parent: the layout inside ZMDisabled adopts it.
    auto* rowWidget = new QWidget;
    row_ = new QHBoxLayout(rowWidget);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setAlignment(Qt::AlignCenter);
    disabledWrapper_ = new ZMDisabled(disabled_, rowWidget);
    outer->addWidget(disabledWrapper_);
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &ZMIconButton::render);
    render();
}

void ZMIconButton::setInputDisabled(bool disabled) {
    disabled_ = disabled;
    render();
}

void ZMIconButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
}

bool ZMIconButton::showIcon(const ZMThemeData& theme) {
    // The extension is read, but the icon is always shown: the buttons of the kit have
    // nothing else to show.
    (void)theme.extension<ZMButtonThemeExtension>();
    return true;
}

// Falls back to the default both when the theme lacks the extension and when the extension leaves
// its spacing unset.
qreal ZMIconButton::padding(const ZMThemeData& theme) {
    const auto* extension = theme.extension<ZMButtonThemeExtension>();
    if (extension == nullptr || !extension->spacing) {
        return kDefaultSpacing;
    }
    return *extension->spacing;
}

QList<QWidget*> ZMIconButton::content(const ZMThemeData& theme) {
    QList<QWidget*> list;
    if (showIcon(theme)) {
        // The icon is made once and reused, so repeated renders do not pile up widgets in the row.
        if (iconWidget_ == nullptr) {
            iconWidget_ = new pkg_icons::ZMIcon(icon_);
        }
        list << iconWidget_;
    } else if (iconWidget_ != nullptr) {
        delete iconWidget_;
        iconWidget_ = nullptr;
    }
    return list;
}

void ZMIconButton::button(const ZMThemeData& theme, const QList<QWidget*>& content) {
    spacing_ = padding(theme);
    // Layouts take whole units, so 7.5 becomes 8 here while spacing_ keeps the exact value.
    row_->setSpacing(qRound(spacing_));
    for (int i = 0; i < content.size(); ++i) {
        // indexOf() gives -1 for a widget not yet in the row, so the first render inserts it and
        // later ones leave it in place.
        if (row_->indexOf(content[i]) != i) {
            row_->insertWidget(i, content[i]);
        }
    }
    disabledWrapper_->setInputDisabled(disabled_);
    if (disabled_) {
        // The pointer shape is then inherited from the parent again.
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
    if (const std::optional<QColor>& iconColor = theme.iconTheme.color) {
        hoverColor_ = *iconColor;
        // Scales the icon colour's own alpha instead of replacing it, so a half transparent icon
        // gets half as strong a highlight.
        hoverColor_.setAlphaF(iconColor->alphaF() * kHoverOpacity);
        highlightColor_ = *iconColor;
        highlightColor_.setAlphaF(iconColor->alphaF() * kHighlightOpacity);
    } else {
        // An invalid colour tells paintEvent() to draw no circle.
        hoverColor_ = QColor();
        highlightColor_ = QColor();
    }
}

void ZMIconButton::render() {
    const ZMThemeData& theme = pkg_themes::ZMThemeScope::of(this);
    button(theme, content(theme));
    update();
}

void ZMIconButton::paintEvent(QPaintEvent*) {
    // A press takes precedence over hovering and falls back to the hover colour if it has none of
    // its own.
    const QColor ink = down_ && highlightColor_.isValid() ? highlightColor_ : hoverColor_;
    if (!(hovered_ || down_) || !ink.isValid() || disabled_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // The shorter side sets the diameter: a 48 x 32 button gets a centred circle of radius 16.
    const qreal side = qMin(width(), height());
    painter.drawEllipse(QRectF(rect()).center(), side / 2, side / 2);
}

void ZMIconButton::mousePressEvent(QMouseEvent* event) {
    if (disabled_ || event->button() != Qt::LeftButton) {
        // Ignoring the event passes it on to the parent widget, so a disabled button does not
        // swallow clicks.
        event->ignore();
        return;
    }
    down_ = true;
    update();
}

void ZMIconButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!down_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Cleared before the signal and the callback, so that code run by them finds the button
    // already up.
    down_ = false;
    update();
    // The state is checked again because the button may have been disabled between press and
    // release. Releasing outside cancels the click; otherwise the signal comes first, then the
    // callback.
    if (!disabled_ && rect().contains(event->position().toPoint())) {
        emit pressed();
        if (onPressed_) {
            onPressed_();
        }
    }
}

void ZMIconButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void ZMIconButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    // Dropping the press here means that a release arriving later is ignored and triggers nothing.
    down_ = false;
    update();
    QWidget::leaveEvent(event);
}

void ZMIconButton::showEvent(QShowEvent* event) {
    // Reads the theme again before the widget appears, since it may have been given another parent
    // after the last render.
    render();
    QWidget::showEvent(event);
}

}  // namespace pkg_widgets
