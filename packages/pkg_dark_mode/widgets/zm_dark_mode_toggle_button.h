#pragma once

#include <QAbstractButton>
#include <QMargins>

namespace pkg_icons {
class ZMIcon;
}

namespace pkg_dark_mode {

// Shows the mode a click switches to (a moon while light, a sun while dark) and flips the
// provided ZMDarkModeModel. Must be created below that model's provider.
class ZMDarkModeToggleButton : public QAbstractButton {
    Q_OBJECT

public:
    ZMDarkModeToggleButton(qreal size, QMargins padding, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal size_;
    QMargins padding_;
    pkg_icons::ZMIcon* icon_;
};

}  // namespace pkg_dark_mode
