#pragma once

#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/vo/zm_icon_glyph.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace pkg_icons {

// The kit's icon: the Lucide outline when the Lucide table has one, else the glyph's code
// point in the default font. Size and colour fall back to the ambient icon theme, then to 24
// and black; the icon re-renders when the themes change.
class ZMIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kDefaultSize = 24;

    explicit ZMIcon(ZMIcons icon, std::optional<qreal> size = std::nullopt,
                    std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    // The glyph of `icon` from the glyph table.
    static const ZMIconGlyph& iconData(ZMIcons icon);

    // A drawn icon for places that take a pixmap or a QIcon.
    static QPixmap pixmap(ZMIcons icon, qreal size, const QColor& color, qreal devicePixelRatio);

    ZMIcons icon() const { return icon_; }
    void setIcon(ZMIcons icon);
    void setSize(std::optional<qreal> size);
    void setColor(std::optional<QColor> color);

    bool isSvg() const;
    qreal effectiveSize() const;
    QColor effectiveColor() const;

    // Re-reads the ambient icon theme and redraws.
    void render();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ZMIcons icon_;
    std::optional<qreal> size_;
    std::optional<QColor> color_;
};

}  // namespace pkg_icons
