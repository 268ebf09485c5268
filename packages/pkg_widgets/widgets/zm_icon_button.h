#pragma once

#include "pkg_icons/enums/zm_icons.h"
#include "pkg_themes/theme_data/zm_theme_data.h"

#include <QList>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace pkg_icons {
class ZMIcon;
}

namespace pkg_widgets {

class ZMDisabled;

// A round, flat icon button: the icon in a row whose gap comes from the theme's
// ZMButtonThemeExtension (15 when unset), a hand cursor, a faint circle of the theme's icon
// colour under the pointer. A disabled button ignores the pointer.
class ZMIconButton : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kDefaultSpacing = 15;
    static constexpr qreal kHoverOpacity = 0.08;
    static constexpr qreal kHighlightOpacity = 0.01;

    ZMIconButton(pkg_icons::ZMIcons icon, std::function<void()> onPressed, bool disabled = false,
                 QWidget* parent = nullptr);

    pkg_icons::ZMIcons icon() const { return icon_; }
    bool disabled() const { return disabled_; }
    void setInputDisabled(bool disabled);
    void setOnPressed(std::function<void()> onPressed);

    // The gap between the row's children in force at the last render.
    qreal spacing() const { return spacing_; }
    // The icon widget, or null when it is not shown.
    pkg_icons::ZMIcon* iconWidget() const { return iconWidget_; }
    // The ink colours at the last render; invalid when the theme has no icon colour.
    QColor hoverColor() const { return hoverColor_; }
    QColor highlightColor() const { return highlightColor_; }

    void render();

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static bool showIcon(const pkg_themes::ZMThemeData& theme);
    static qreal padding(const pkg_themes::ZMThemeData& theme);
    QList<QWidget*> content(const pkg_themes::ZMThemeData& theme);
    void button(const pkg_themes::ZMThemeData& theme, const QList<QWidget*>& content);

    pkg_icons::ZMIcons icon_;
    std::function<void()> onPressed_;
    bool disabled_;
    qreal spacing_ = kDefaultSpacing;
    QColor hoverColor_;
    QColor highlightColor_;
    bool hovered_ = false;
    bool down_ = false;
    ZMDisabled* disabledWrapper_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    pkg_icons::ZMIcon* iconWidget_ = nullptr;
};

}  // namespace pkg_widgets
