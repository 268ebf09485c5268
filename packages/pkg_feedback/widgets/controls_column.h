#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "pkg_feedback/enums/feedback_mode.h"
#include "pkg_feedback/utils/controls_column_rules.h"
#include "pkg_feedback/vo/feedback_theme_data.h"

class QAbstractButton;

namespace pkg_feedback {

class FeedbackLocalizations;

// The card of controls beside the shrunken application: close, the two mode buttons, undo,
// clear, one button per palette colour and the redaction box tool. Which of them can be
// pressed follows the mode. When the screenshot area is lower than the standard column, the
// controls are packed more tightly along the column (fitHeight), so that all of them show,
// in their order and at the column's width; only below the tightest packing (windows near
// the program's smallest) do they go on in a second and further column beside the first.
class ControlsColumn : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(const QColor&)> onColorChanged;
        std::function<void()> onUndo;
        std::function<void()> onClear;
        std::function<void()> onClose;
        std::function<void(FeedbackMode)> onModeChanged;
        std::function<void()> onRedact;
    };

    static constexpr double kCornerRadius = 24.0;

    ControlsColumn(Callbacks callbacks, QWidget* parent = nullptr);

    // Rebuilds the controls for mode, the active colour and the palette, in the given theme
    // and texts, unless they were built from exactly these. While redacting the box tool is
    // the active one and no colour is.
    void render(FeedbackMode mode, const QColor& activeColor, const QList<QColor>& colors,
                const FeedbackThemeData& theme, const FeedbackLocalizations& texts,
                bool redacting = false);

    // Lays the controls out for a column at most maxHeight high (arrangeControlsColumn): one
    // column in the roomiest packing that fits, or, lower than the tightest, the controls in
    // order in more columns side by side. Kept through later renders. Without it the standard
    // column.
    void fitHeight(double maxHeight);
    const ControlsColumnMetrics& packing() const { return arrangement_.packing; }
    const ControlsColumnArrangement& arrangement() const { return arrangement_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    FeedbackMode mode() const { return builtFrom_ ? builtFrom_->mode : FeedbackMode::draw; }
    QColor activeColor() const { return builtFrom_ ? builtFrom_->activeColor : QColor(); }

    // The control with this widget key ("close_controls_column", ...; a colour button by
    // QColor::name(QColor::HexArgb)); null when there is none.
    QAbstractButton* control(const QString& key) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the controls were last built from: the same again leaves them in place.
    struct Inputs {
        FeedbackMode mode;
        QColor activeColor;
        QList<QColor> colors;
        FeedbackThemeData theme;
        QString navigateText;
        QString drawText;
        QString redactText;
        bool redacting;
        bool operator==(const Inputs&) const = default;
    };

    // What the built controls are, for measuring the column.
    ControlsColumnContent content() const;
    // Sizes and places the controls for maxHeight_; rebuilt: the controls are new and take
    // the arrangement even when it is the same.
    void applyPacking(bool rebuilt);
    // Puts each control at its place of arrangement_, centred across its column.
    void placeControls();

    Callbacks callbacks_;
    std::optional<Inputs> builtFrom_;
    std::optional<double> maxHeight_;
    // The controls and dividers, top to bottom, and what each is.
    QList<QWidget*> items_;
    std::vector<ControlsColumnItem> kinds_;
    ControlsColumnArrangement arrangement_{controlsColumnPackings().front(), {}};
    QHash<QString, QAbstractButton*> controls_;
};

}  // namespace pkg_feedback
