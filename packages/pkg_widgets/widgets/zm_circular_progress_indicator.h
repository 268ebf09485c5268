#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace pkg_widgets {

// An indeterminate spinner: a green arc, 4 wide, turning in a 24 x 24 box. It only animates
// while visible.
class ZMCircularProgressIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 24;
    static constexpr qreal kStrokeWidth = 4;
    static constexpr QRgb kColor = 0xFF4CAF50;

    explicit ZMCircularProgressIndicator(QWidget* parent = nullptr);

    const QVariantAnimation& animation() const { return spin_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation spin_;
};

}  // namespace pkg_widgets
