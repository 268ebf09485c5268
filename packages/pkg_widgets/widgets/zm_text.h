#pragma once

#include "pkg_themes/theme_data/zm_text_style.h"

#include <QWidget>

class QLabel;

namespace pkg_widgets {

// The kit's caption text: `text` in the ambient default text style merged with `style`.
class ZMText : public QWidget {
    Q_OBJECT

public:
    // Grey 0xFF9E9E9E at size 12, what every caption of the program uses.
    static pkg_themes::ZMTextStyle captionStyle();

    explicit ZMText(QString text, pkg_themes::ZMTextStyle style = captionStyle(),
                    QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // Other than Qt::ElideNone, the text may be narrower than it needs: it then shows
    // shortened with "…" on that side, and whole in its tooltip.
    void setElideMode(Qt::TextElideMode mode);
    // The ambient style merged with the widget's own.
    pkg_themes::ZMTextStyle effectiveStyle() const;
    QLabel* label() const { return label_; }

    void render();

    // The whole text's size, also while it shows shortened.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText();

    QString text_;
    Qt::TextElideMode elideMode_ = Qt::ElideNone;
    pkg_themes::ZMTextStyle style_;
    QLabel* label_;
};

}  // namespace pkg_widgets
