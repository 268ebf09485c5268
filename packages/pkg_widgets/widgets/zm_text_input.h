#pragma once

#include "pkg_core/mixins/zm_formatters_mixin.h"
#include "pkg_widgets/vo/zm_input_decoration.h"

#include <QColor>
#include <QObject>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace pkg_widgets {

class ZMTextInput;

// The state of a ZMTextInput: owns the text (the line edit is its controller) and computes
// the decoration from the widget's text providers at every render.
class ZMTextInputState : public QObject, public pkg_core::ZMFormattersMixin {
    Q_OBJECT

public:
    explicit ZMTextInputState(ZMTextInput* widget);

    // The widget's decoration with its label (nothing for "", "--", "null") and its
    // lower-cased hint ("--" when that is nothing), dense, label aligned with the hint.
    ZMInputDecoration inputDecoration() const;

    QString text() const;
    // Empties the field (and its selection) without calling onChanged.
    void clear();

private:
    ZMTextInput* widget_;
};

// The kit's one-line text field over QLineEdit. The hint is the placeholder text; the label,
// when there is one, is a small caption above the field and the field's accessible name.
// onChanged runs once per user edit (not for clear()), onSubmitted once per Return.
class ZMTextInput : public QWidget {
    Q_OBJECT

public:
    using TextProvider = std::function<QString()>;
    using ChangedHandler = std::function<void(const QString&)>;
    using SubmittedHandler = std::function<void()>;

    struct Options {
        TextProvider label;
        TextProvider hint;
        ZMInputDecoration decoration;
        ChangedHandler onChanged;
        SubmittedHandler onSubmitted;
        double fontSize = 14;
        QColor color = Qt::black;
        Qt::Alignment textAlign = Qt::AlignLeading;
        int maxLines = 1;
        int minLines = 1;
    };

    explicit ZMTextInput(Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    ZMTextInputState& state() { return *state_; }
    const ZMTextInputState& state() const { return *state_; }
    QLineEdit* field() const { return field_; }
    QLabel* labelWidget() const { return label_; }

    // Re-reads the providers and the theme.
    void render();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class ZMTextInputState;

    void ON_Edited(const QString& text);
    void ON_Submitted();

    Options options_;
    ZMTextInputState* state_;
    QLabel* label_;
    QLineEdit* field_;
};

}  // namespace pkg_widgets
