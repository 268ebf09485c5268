#pragma once

#include <QWidget>

namespace skarvel {

// A focusable row of the catalogue (a section header, a tile): a faint fill under the
// pointer and while pressed, a ring for keyboard focus only, and activation by a click,
// Enter or Space. Up and Down move the focus like Shift+Tab and Tab.
class ListRow : public QWidget {
    Q_OBJECT

public:
    explicit ListRow(QWidget* parent = nullptr);

    // Shared by the rows so that their icons and texts line up.
    static constexpr qreal kIconSize = 24;
    static constexpr int kHorizontalPadding = 16;

signals:
    void activated();

protected:
    // Paints the row's own content over the fill; the ring goes on top.
    virtual void paintContent(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
    bool pressed_ = false;
    // The ring shows for keyboard focus only, not after a click.
    bool showFocusRing_ = false;
};

}  // namespace skarvel
