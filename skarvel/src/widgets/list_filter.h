#pragma once

#include <QFrame>
#include <QString>

#include <functional>

#include "pkg_core/mixins/zm_tracer_mixin.h"

namespace pkg_widgets {
class ZMIconButton;
class ZMTextInput;
}  // namespace pkg_widgets

namespace skarvel {

// The search box of the app bar: reports its text to the owner 300 ms after the last change
// or Return; the clear button empties it. Escape clears it too.
class ListFilter : public QFrame, private pkg_core::ZMTracerMixin {
    Q_OBJECT

public:
    using OnChanged = std::function<void(const QString&)>;

    static constexpr int kDebounceMs = 300;
    static constexpr int kHeight = 25;

    // debounceKey: at most one report is pending per key; the owner's address by default.
    ListFilter(qreal width, OnChanged onChanged, QWidget* parent = nullptr,
               const void* debounceKey = nullptr);

    const QString& currentText() const { return currentText_; }
    const void* debounceKey() const { return debounceKey_; }
    pkg_widgets::ZMTextInput* input() const { return input_; }
    pkg_widgets::ZMIconButton* clearButton() const { return clearButton_; }

    void ON_Changed(const QString& text);
    void ON_Search();
    void ON_Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renderTextBox(qreal width);
    pkg_widgets::ZMTextInput* renderTextInput();
    pkg_widgets::ZMIconButton* renderClearButton();

    OnChanged onChanged_;
    const void* debounceKey_;
    QString currentText_;
    pkg_widgets::ZMTextInput* input_;
    pkg_widgets::ZMIconButton* clearButton_;
};

}  // namespace skarvel
