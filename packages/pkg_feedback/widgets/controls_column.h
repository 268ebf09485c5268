#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "pkg_feedback/enums/feedback_mode.h"
#include "pkg_feedback/vo/feedback_theme_data.h"

class QAbstractButton;
class QVBoxLayout;

namespace pkg_feedback {

class FeedbackLocalizations;

// The card of controls beside the shrunken application: close, the two mode buttons, undo,
// clear, one button per palette colour and the redaction box tool. Which of them can be
// pressed follows the mode.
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

    FeedbackMode mode() const { return builtFrom_ ? builtFrom_->mode : FeedbackMode::draw; }
    QColor activeColor() const { return builtFrom_ ? builtFrom_->activeColor : QColor(); }

    // The control with this widget key ("close_controls_column", ...; a colour button by
    // QColor::name(QColor::HexArgb)); null when there is none.
    QAbstractButton* control(const QString& key) const;

protected:
    void paintEvent(QPaintEvent* event) override;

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

    Callbacks callbacks_;
    QVBoxLayout* layout_;
    std::optional<Inputs> builtFrom_;
    QHash<QString, QAbstractButton*> controls_;
};

}  // namespace pkg_feedback
