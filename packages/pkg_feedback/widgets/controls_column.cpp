/*
 * Builds the overlay's control buttons, sizes them to the height available and reports clicks
 * through callbacks. render() replaces the whole set of widgets when its inputs change, and
 * fitHeight() sets the height limit; both end in applyPacking(), which chooses an arrangement,
 * sizes each control and has placeControls() position them. items_ and kinds_ run in parallel, top
 * to bottom, and arrangement_ tells how they split into columns. A click changes nothing here by
 * itself: the owner reacts and calls render() with the new state.
 */
#include "pkg_feedback/widgets/controls_column.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/utils/controls_column_rules.h"
#include "pkg_feedback/vo/feedback_theme_data.h"
#include "pkg_icons/widgets/zm_icon.h"

namespace pkg_feedback {

namespace {

// The width of an icon button; its height comes from the packing and can be less.
constexpr int kIconButtonSize = kControlsColumnWidth;
constexpr qreal kIconSize = 24;

bool isDark(const FeedbackThemeData& theme) {
    return theme.brightness() == pkg_themes::ZMBrightness::dark;
}

// Icon colours of the overlay's component theme.
QColor iconColor(const FeedbackThemeData& theme) {
    return isDark(theme) ? QColor(Qt::white) : QColor::fromRgba(0xDD000000);
}
QColor disabledColor(const FeedbackThemeData& theme) {
    return isDark(theme) ? QColor::fromRgba(0x62FFFFFF) : QColor::fromRgba(0x61000000);
}
QColor dividerColor(const FeedbackThemeData& theme) {
    return isDark(theme) ? QColor::fromRgba(0x1FFFFFFF) : QColor::fromRgba(0x1F000000);
}

// What a screen reader calls a palette colour.
QString colorName(const QColor& color) {
    // Compares the full ARGB value, so a palette colour with another alpha is no match either. The
    // fallback reads out the #rrggbb form, for example "Colour #9c27b0".
    switch (color.rgba()) {
        case 0xFFF44336:
            return QStringLiteral("Red");
        case 0xFF4CAF50:
            return QStringLiteral("Green");
        case 0xFF2196F3:
            return QStringLiteral("Blue");
        case 0xFFFFEB3B:
            return QStringLiteral("Yellow");
        default:
            return QStringLiteral("Colour %1").arg(color.name());
    }
}

// Press feedback shared by the column's buttons: a faint overlay while hovered or pressed.
void paintHighlight(QAbstractButton* button, QPainter& p, const QColor& base) {
    // A disabled button gets no overlay even under the mouse, so it does not look pressable.
    if (!button->isEnabled() || !(button->underMouse() || button->isDown())) {
        return;
    }
    QColor overlay = base;
    // Replaces the alpha of base instead of multiplying it: an icon colour of 0xDD000000 gives
    // black at 4 % when hovered and 12 % when pressed.
    overlay.setAlphaF(button->isDown() ? 0.12 : 0.04);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(overlay);
    // A 48 by 48 button gets a circle 40 across. The painter keeps this brush, the missing pen and
    // the antialiasing afterwards, so callers set what they need next.
    const QRectF r = QRectF(button->rect()).adjusted(4, 4, -4, -4);
    p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
}

// An icon centred in a button of fixed size. The colours are invalid until setColors() is called,
// so that has to happen before the first paint.
class IconButton : public QAbstractButton {
public:
    IconButton(pkg_icons::ZMIcons icon, int height, QWidget* parent)
        : QAbstractButton(parent), icon_(icon) {
        setFixedSize(kIconButtonSize, height);
        setCursor(Qt::PointingHandCursor);
        // Repaints the button when the mouse enters or leaves, which the hover overlay needs.
        setAttribute(Qt::WA_Hover);
    }
    void setColors(const QColor& enabled, const QColor& disabled) {
        enabled_ = enabled;
        disabled_ = disabled;
        update();
    }
    const QColor& enabledColor() const { return enabled_; }
    const QColor& disabledColor() const { return disabled_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintHighlight(this, p, enabled_);
        const QColor color = isEnabled() ? enabled_ : disabled_;
        const QPixmap pm = pkg_icons::ZMIcon::pixmap(icon_, kIconSize, color, devicePixelRatioF());
        // The pixmap's size is in device pixels; centring needs logical ones. A pixmap of 48 with
        // ratio 2 is 24 logical, so it starts at x = (48 - 24) / 2 = 12.
        const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
        p.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2),
                     pm);
    }

private:
    pkg_icons::ZMIcons icon_;
    QColor enabled_;
    QColor disabled_;
};

// A palette colour: a filled circle when it is the active colour, a ring otherwise.
class ColorSelectionIconButton : public QAbstractButton {
public:
    ColorSelectionIconButton(const QColor& color, bool isActive, int height, QWidget* parent)
        : QAbstractButton(parent), color_(color), isActive_(isActive) {
        setFixedSize(kIconButtonSize, height);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // The name doubles as the key for control(), alpha first and in lower case: "#fff44336"
        // for the red. Two equal colours in one palette would share a key.
        setObjectName(color.name(QColor::HexArgb));
        setProperty("isActive", isActive);
        // A screen reader tells the chosen tool by its checked state.
        setCheckable(true);
        // Has to follow setCheckable(), since QAbstractButton ignores setChecked() on a button
        // that is not checkable.
        setChecked(isActive);
    }
    void setDisabledColor(const QColor& c) { disabled_ = c; }

protected:
    // Checked shows the active tool, which only the owner changes: a click asks for it.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintHighlight(this, p, color_);
        const QColor color = isEnabled() ? color_ : disabled_;
        const QPixmap ring = pkg_icons::ZMIcon::pixmap(pkg_icons::ZMIcons::radioButtonUnchecked,
                                                       kIconSize, color, devicePixelRatioF());
        const QSizeF logical = QSizeF(ring.size()) / ring.devicePixelRatio();
        const QPointF origin((width() - logical.width()) / 2, (height() - logical.height()) / 2);
        p.drawPixmap(origin, ring);
        if (isActive_) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            // The radii are 11 of the icon's 24 units, so at 24 px the disc is 22 across and
            // leaves 1 px of the icon's box free on each side.
            p.drawEllipse(QRectF(origin, logical).center(), logical.width() * 11 / 24,
                          logical.height() * 11 / 24);
        }
    }

private:
    QColor color_;
    bool isActive_;
    QColor disabled_;
};

// The redaction box tool: a square, filled while it is the active tool.
class RedactButton : public IconButton {
public:
    RedactButton(bool isActive, int height, QWidget* parent)
        : IconButton(pkg_icons::ZMIcons::checkboxUnchecked, height, parent), isActive_(isActive) {
        setProperty("isActive", isActive);
        setCheckable(true);
        setChecked(isActive);
    }

protected:
    // Checked shows the active tool, which only the owner changes: a click asks for it.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent* event) override {
        // The base class paints the highlight and the outline first. Its painter has ended when it
        // returns, which lets a second one open on the same widget.
        IconButton::paintEvent(event);
        if (!isActive_) {
            return;
        }
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? enabledColor() : disabledColor());
        // Inside the square's outline (18 of the icon's 24 units, corner radius 2).
        const qreal side = kIconSize * 14 / 24;
        // The side is 14, which is 2 less than the outline at each edge; in a 48 by 48 button the
        // box starts at 17, 17.
        const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
        p.setRenderHint(QPainter::Antialiasing);
        p.drawRoundedRect(box, 1, 1);
    }

private:
    bool isActive_;
};

// The mode labels' font at a pixel size.
QFont labelFont(QFont base, int pixelSize) {
    // Shared by content(), which measures labels, and setPacking(), which sets the font they are
    // drawn in, so that both use the same size and weight. Changing it in one place alone would
    // let labels outgrow the room reckoned for them.
    base.setPixelSize(pixelSize);
    base.setWeight(QFont::Medium);
    return base;
}

// A text button turned a quarter turn clockwise: its label runs along its height, with
// `padding` at each end.
class VerticalTextButton : public QAbstractButton {
public:
    VerticalTextButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setPacking(int pixelSize, int padding, int minLength) {
        // sizeHint() measures with this font, padding and least length, so the button's size is
        // right only after this call.
        setFont(labelFont(font(), pixelSize));
        minLength_ = minLength;
        padding_ = padding;
        // For whoever checks that the label fits: the room it has is the length less this
        // at each end.
        setProperty("labelPadding", padding);
        updateGeometry();
        update();
    }
    void setColors(const QColor& enabled, const QColor& disabled) {
        enabled_ = enabled;
        disabled_ = disabled;
        update();
    }
    QSize sizeHint() const override {
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // The width across the column stays 36 in every packing; the label only affects the
        // height.
        return {36, modeButtonLength(textWidth, padding_, minLength_)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintHighlight(this, p, enabled_);
        // Moves the origin to the top right corner, then turns clockwise, so text x runs down and
        // text y runs left. The text box therefore has height and width exchanged: in a button 36
        // by 64 it is 64 by 36, and its far corner lands at 0, 64, the bottom left.
        p.translate(width(), 0);
        p.rotate(90);
        p.setPen(isEnabled() ? enabled_ : disabled_);
        p.setFont(font());
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }

private:
    int minLength_ = 0;
    int padding_ = 0;
    QColor enabled_;
    QColor disabled_;
};

// The size a control takes in the column: its own, within its fixed limits.
QSize itemSize(const QWidget* w) {
    // Icon buttons and dividers have equal minimum and maximum sizes, which override their invalid
    // size hint of -1 by -1. The mode buttons have no such limits and get their sizeHint(). Both
    // sizeHint() and placeControls() of the column measure through here, so they agree.
    return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
}

class ColumnDivider : public QWidget {
public:
    ColumnDivider(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
        // Narrower than the column, so placeControls() centres it with a margin at each side.
        setFixedSize(35, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

}  // namespace

// The column has no controls until the first render().
ControlsColumn::ControlsColumn(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("controls_column"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Hosted as a window in the scene: its size comes from the layout of the overlay, not
    // from size constraints on the window; the controls are placed by arrangement_.
}

// Replaces every control with a new one for the given state. The active tool is fixed when a
// button is constructed, so choosing another colour or tool also goes through a rebuild.
void ControlsColumn::render(FeedbackMode mode, const QColor& activeColor,
                            const QList<QColor>& colors, const FeedbackThemeData& theme,
                            const FeedbackLocalizations& texts, bool redacting) {
    // Opening the overlay asks for the same controls three times over, and each build makes
    // a dozen widgets in the opening's first frame.
    Inputs inputs{mode,         activeColor,    colors,   theme, texts.navigate(),
                  texts.draw(), texts.redact(), redacting};
    // The label texts are among the inputs, so a change of language rebuilds the column even when
    // mode and colours stay the same.
    if (builtFrom_ == inputs) {
        return;
    }
    // Stored before the build ends, because applyPacking() reads the label texts from it and does
    // nothing while it is empty.
    builtFrom_ = std::move(inputs);
    for (QWidget* w : std::as_const(items_)) {
        w->hide();
        // A click callback can lead the owner back into render(), so one of these buttons may
        // still be emitting clicked; deleting it at once would destroy the sender under its own
        // signal. Hiding it keeps it from showing beside its replacement until the event loop
        // deletes it.
        w->deleteLater();
    }
    items_.clear();
    kinds_.clear();
    const QColor normal = iconColor(theme);
    const QColor disabled = disabledColor(theme);
    const auto enabledIn = [mode](ControlsColumnControl c) { return isControlEnabled(c, mode); };
    // Drops the pointers to the old buttons, so control() cannot hand out one that is waiting for
    // deletion.
    controls_.clear();
    // Enters a finished widget in the lists. Its object name has to be set before, because the
    // kind and the lookup key are both taken from it; a mode button added without its name would
    // count as an icon and be sized as one.
    const auto add = [this](QWidget* w) {
        items_.append(w);
        using Item = ControlsColumnItem;
        kinds_.push_back(
            dynamic_cast<ColumnDivider*>(w) != nullptr                       ? Item::divider
            : w->objectName() == controlKey(ControlsColumnControl::navigate) ? Item::navigateLabel
            : w->objectName() == controlKey(ControlsColumnControl::draw)     ? Item::drawLabel
                                                                             : Item::icon);
        // A child created after its parent became visible stays hidden until it is shown.
        w->show();
        // Dividers fail this cast and so cannot be looked up with control().
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            controls_.insert(button->objectName(), button);
        }
    };

    // A starting height from the arrangement in force; applyPacking() at the end sets the one that
    // fits the new controls.
    const int iconHeight = arrangement_.packing.iconButtonHeight;
    auto* close = new IconButton(pkg_icons::ZMIcons::close, iconHeight, this);
    close->setObjectName(controlKey(ControlsColumnControl::close));
    close->setColors(normal, disabled);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setEnabled(enabledIn(ControlsColumnControl::close));
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onClose) {
            callbacks_.onClose();
        }
    });
    add(close);
    add(new ColumnDivider(dividerColor(theme), this));

    // The current mode's button is disabled and shows the mode in the highlight colour.
    const QColor modeLabel = isDark(theme) ? QColor(Qt::white) : QColor::fromRgba(0xDD000000);
    auto* navigate = new VerticalTextButton(texts.navigate(), this);
    navigate->setObjectName(controlKey(ControlsColumnControl::navigate));
    navigate->setColors(modeLabel, theme.activeModeColor());
    navigate->setEnabled(enabledIn(ControlsColumnControl::navigate));
    connect(navigate, &QAbstractButton::clicked, this, [this] {
        // Only passes the request on. The highlight moves when the owner calls render() with the
        // new mode.
        if (callbacks_.onModeChanged) {
            callbacks_.onModeChanged(FeedbackMode::navigate);
        }
    });
    add(navigate);
    add(new ColumnDivider(dividerColor(theme), this));

    auto* draw = new VerticalTextButton(texts.draw(), this);
    draw->setObjectName(controlKey(ControlsColumnControl::draw));
    draw->setColors(modeLabel, theme.activeModeColor());
    draw->setEnabled(enabledIn(ControlsColumnControl::draw));
    connect(draw, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onModeChanged) {
            callbacks_.onModeChanged(FeedbackMode::draw);
        }
    });
    add(draw);

    auto* undo = new IconButton(pkg_icons::ZMIcons::undo, iconHeight, this);
    undo->setObjectName(controlKey(ControlsColumnControl::undo));
    undo->setColors(normal, disabled);
    undo->setAccessibleName(QStringLiteral("Undo"));
    undo->setEnabled(enabledIn(ControlsColumnControl::undo));
    connect(undo, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onUndo) {
            callbacks_.onUndo();
        }
    });
    add(undo);

    auto* clear = new IconButton(pkg_icons::ZMIcons::trash, iconHeight, this);
    clear->setObjectName(controlKey(ControlsColumnControl::clear));
    clear->setColors(normal, disabled);
    clear->setAccessibleName(QStringLiteral("Delete the drawing"));
    clear->setEnabled(enabledIn(ControlsColumnControl::clear));
    connect(clear, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onClear) {
            callbacks_.onClear();
        }
    });
    add(clear);

    for (const QColor& color : colors) {
        // While redacting no colour is marked active, so the column shows a single chosen tool.
        // The comparison is exact, so an activeColor outside the palette marks none.
        auto* button = new ColorSelectionIconButton(color, !redacting && color == activeColor,
                                                    iconHeight, this);
        button->setDisabledColor(disabled);
        button->setAccessibleName(colorName(color));
        button->setEnabled(enabledIn(ControlsColumnControl::color));
        // The colour is captured by value, since the button outlives the caller's list.
        connect(button, &QAbstractButton::clicked, this, [this, color] {
            if (callbacks_.onColorChanged) {
                callbacks_.onColorChanged(color);
            }
        });
        add(button);
    }

    auto* redact = new RedactButton(redacting, iconHeight, this);
    redact->setObjectName(controlKey(ControlsColumnControl::redact));
    redact->setColors(normal, disabled);
    redact->setEnabled(enabledIn(ControlsColumnControl::redact));
    redact->setToolTip(texts.redact());
    redact->setAccessibleName(texts.redact());
    connect(redact, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onRedact) {
            callbacks_.onRedact();
        }
    });
    add(redact);
    // Forced, because the new widgets need their sizes and places even when the arrangement comes
    // out the same as before.
    applyPacking(true);
}

// May be called before render(): the height is kept and takes effect with the first build. A
// repeated height costs nothing, which suits a layout that asks again on each animation frame.
void ControlsColumn::fitHeight(double maxHeight) {
    if (maxHeight_ == maxHeight) {
        return;
    }
    maxHeight_ = maxHeight;
    applyPacking(false);
}

// Describes the controls for the packing rules without touching the widgets: the rules can try a
// label at several pixel sizes while the buttons keep their present font.
ControlsColumnContent ControlsColumn::content() const {
    ControlsColumnContent content;
    content.items = kinds_;
    const QFont base = font();
    const auto lengthOf = [base](const QString& text) {
        // Font and text are copied into the function, so it stays valid after this call. Before
        // the first render() both length functions are left empty and must not be called.
        return [base, text](int pixelSize) {
            return QFontMetrics(labelFont(base, pixelSize)).horizontalAdvance(text);
        };
    };
    if (builtFrom_) {
        content.navigateLabelLength = lengthOf(builtFrom_->navigateText);
        content.drawLabelLength = lengthOf(builtFrom_->drawText);
    }
    return content;
}

// Chooses the arrangement, applies it to each control, then sizes the column. The order matters,
// because sizeHint() adds up the sizes the loop has just set. With rebuilt false an unchanged
// arrangement ends the work early.
void ControlsColumn::applyPacking(bool rebuilt) {
    if (!builtFrom_) {
        return;
    }
    const ControlsColumnContent measured = content();
    // Without a height limit the column takes the standard packing, with all pieces in one column:
    // 12 for a palette of four colours, counting the two dividers.
    ControlsColumnArrangement arrangement =
        maxHeight_ ? arrangeControlsColumn(*maxHeight_, measured)
                   : ControlsColumnArrangement{controlsColumnPackings().front(),
                                               {static_cast<int>(items_.size())}};
    if (arrangement == arrangement_ && !rebuilt) {
        return;
    }
    arrangement_ = std::move(arrangement);
    const ControlsColumnMetrics& packing = arrangement_.packing;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        QWidget* w = items_[i];
        switch (kinds_[static_cast<std::size_t>(i)]) {
            case ControlsColumnItem::navigateLabel:
                // The cast relies on add(), which gives this kind to the widget carrying the
                // navigate key.
                static_cast<VerticalTextButton*>(w)->setPacking(
                    packing.labelPixelSize, packing.labelPadding, packing.navigateMinLength);
                break;
            case ControlsColumnItem::drawLabel:
                static_cast<VerticalTextButton*>(w)->setPacking(
                    packing.labelPixelSize, packing.labelPadding, packing.drawMinLength);
                break;
            case ControlsColumnItem::icon:
                // Fixes the height alone; the width of 48 set by the constructor stays.
                w->setFixedHeight(packing.iconButtonHeight);
                break;
            case ControlsColumnItem::divider:
                break;
        }
    }
    const QSize wanted = sizeHint();
    // Setting an equal size sends no resize event, so a rebuild at the same size has to place its
    // new controls itself. On a hidden widget Qt delivers the event before showing it.
    if (size() != wanted) {
        resize(wanted);  // places the controls
    } else {
        placeControls();
    }
    update();
}

// The width of all columns by the height of the tallest. next runs on from one column to the
// following one: with 12 pieces split 7 and 5 and icon buttons 24 high, the second column holds
// the colours and redact, 5 * 24 = 120 high, and the result is 96 wide.
QSize ControlsColumn::sizeHint() const {
    int height = 0;
    qsizetype next = 0;
    for (const int count : arrangement_.itemsPerColumn) {
        int columnHeight = 0;
        for (int i = 0; i < count && next < items_.size(); ++i, ++next) {
            columnHeight += itemSize(items_[next]).height();
        }
        height = std::max(height, columnHeight);
    }
    // At least one column is counted, so an empty arrangement still has a width of 48.
    const int columns = std::max<int>(1, static_cast<int>(arrangement_.itemsPerColumn.size()));
    return {columns * kControlsColumnWidth, height};
}

QSize ControlsColumn::minimumSizeHint() const {
    return sizeHint();
}

// Walks the pieces in the same order as sizeHint(), stacking them without gaps. Both loops stop at
// the end of items_, even if the counts add up to more.
void ControlsColumn::placeControls() {
    qsizetype next = 0;
    int column = 0;
    for (const int count : arrangement_.itemsPerColumn) {
        // Right to left, the first column is the rightmost.
        const int left = layoutDirection() == Qt::RightToLeft
                             ? width() - (column + 1) * kControlsColumnWidth
                             : column * kControlsColumnWidth;
        int top = 0;
        for (int i = 0; i < count && next < items_.size(); ++i, ++next) {
            QWidget* w = items_[next];
            const QSize size = itemSize(w);
            // Centres each piece across its column: a mode button 36 wide starts 6 in, and so does
            // a divider of 35, as 13 / 2 rounds down.
            w->setGeometry(left + (kControlsColumnWidth - size.width()) / 2, top, size.width(),
                           size.height());
            top += size.height();
        }
        ++column;
    }
}

void ControlsColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void ControlsColumn::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Changing direction mirrors the columns without changing the size, so no resize event would
    // place them again. In a width of 96 the first column moves from x = 0 to 48.
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeControls();
    }
}

// The key is a controlKey() or, for a colour, its "#aarrggbb" name; an unknown key gives nullptr.
// The pointer should not be kept, since a later render() may replace the button.
QAbstractButton* ControlsColumn::control(const QString& key) const {
    return controls_.value(key, nullptr);
}

void ControlsColumn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The widget's background is translucent, so the corners outside this rounded card show what
    // lies behind.
    card.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    p.fillPath(card, builtFrom_ ? builtFrom_->theme.feedbackSheetColor() : QColor());
}

}  // namespace pkg_feedback
