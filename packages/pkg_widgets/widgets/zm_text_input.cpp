/*
 * Builds a label above a QLineEdit and keeps both in step with the options. render() asks
 * ZMTextInputState for a decoration, which calls the text providers anew, then pushes style,
 * placeholder, accessible name and caption into the two child widgets. It runs at the end of
 * construction, on theme changes and on show events; a provider whose answer changes in between
 * needs a render() call to be seen. Edits flow the other way, from the line edit's signals to the
 * option callbacks.
 */
#include "pkg_widgets/widgets/zm_text_input.h"

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/utils/zm_text_style_util.h"
#include "pkg_widgets/widgets/zm_disabled.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pkg_widgets {

namespace {

// The label sits above the field at the size of a floating label.
constexpr double kLabelScale = 0.75;

}  // namespace

ZMTextInputState::ZMTextInputState(ZMTextInput* widget) : QObject(widget), widget_(widget) {}

ZMInputDecoration ZMTextInputState::inputDecoration() const {
    const ZMTextInput::Options& options = widget_->options();
    // A provider that was not set counts as an empty string, since calling an empty std::function
    // throws.
    const QString label = options.label ? options.label() : QString();
    const QString hint = options.hint ? options.hint() : QString();
    // Works on a copy, so options() keeps the decoration as the caller gave it.
    ZMInputDecoration decoration = options.decoration;
    decoration.isDense = true;
    decoration.alignLabelWithHint = true;
    decoration.labelLineHeight = 0.0;
    decoration.labelText = nullForEmpty(label);
    // Lower-cased first, so "NULL" is no hint either.
    decoration.hintText = nullForEmpty(hint.toLower()).value_or(QStringLiteral("--"));
    return decoration;
}

QString ZMTextInputState::text() const {
    return widget_->field_->text();
}

void ZMTextInputState::clear() {
    // QLineEdit::clear() emits textChanged only; onChanged listens to textEdited.
    widget_->field_->clear();
}

ZMTextInput::ZMTextInput(Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      state_(new ZMTextInputState(this)),
      label_(new QLabel),
      field_(new QLineEdit) {
    label_->setTextFormat(Qt::PlainText);
    // With a buddy set, an ampersand in the label text marks a shortcut key that moves the focus
    // to the field.
    label_->setBuddy(field_);
    field_->setEchoMode(QLineEdit::Normal);
    field_->setReadOnly(false);
    field_->setEnabled(true);
    field_->setClearButtonEnabled(false);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label_);
    layout->addWidget(field_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ZMDisabled(false, column));
    // Giving this widget the focus puts the cursor in the line edit.
    setFocusProxy(field_);

    connect(field_, &QLineEdit::textEdited, this, &ZMTextInput::ON_Edited);
    connect(field_, &QLineEdit::returnPressed, this, &ZMTextInput::ON_Submitted);
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            &ZMTextInput::render);
    render();
}

void ZMTextInput::render() {
    const ZMInputDecoration decoration = state_->inputDecoration();

    pkg_themes::ZMTextStyle style = pkg_themes::ZMThemeScope::of(this).textTheme.bodyMedium;
    style.color = options_.color;
    style.fontSize = options_.fontSize;
    style.fontWeight = 400;
    applyTextStyle(field_, style);
    field_->setAlignment(options_.textAlign);
    field_->setFrame(decoration.hasBorder);
    // A label that never floats sits inside the empty field in place of the hint.
    const bool inlineLabel = decoration.labelText.has_value() &&
                             decoration.floatingLabelBehavior == ZMFloatingLabelBehavior::never;
    // With label "Name" and no hint, the placeholder is "--" under a caption "Name"; with
    // floatingLabelBehavior never it is "Name" and the caption stays hidden.
    field_->setPlaceholderText(inlineLabel ? *decoration.labelText
                                           : decoration.hintText.value_or(QString()));
    field_->setAccessibleName(decoration.labelText.value_or(QString()));

    label_->setVisible(decoration.labelText.has_value() && !inlineLabel);
    label_->setText(decoration.labelText.value_or(QString()));
    pkg_themes::ZMTextStyle labelStyle = style;
    // At the default size 14 the caption gets 10.5.
    labelStyle.fontSize = options_.fontSize * kLabelScale;
    applyTextStyle(label_, labelStyle);
    // Comes after applyTextStyle(), whose style carries the field's text colour, so that the
    // caption ends up in the application's placeholder colour.
    setTextColor(label_, QApplication::palette(label_).color(QPalette::PlaceholderText));
}

void ZMTextInput::showEvent(QShowEvent* event) {
    render();
    QWidget::showEvent(event);
}

void ZMTextInput::ON_Edited(const QString& text) {
    if (options_.onChanged) {
        options_.onChanged(text);
    }
}

void ZMTextInput::ON_Submitted() {
    if (options_.onSubmitted) {
        options_.onSubmitted();
    }
}

}  // namespace pkg_widgets
