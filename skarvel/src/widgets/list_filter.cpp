/*
 * Lays out a fixed-size search box with a text input and a clear button, and reports the text to
 * its owner after a pause. Typing goes through ON_Changed, which stores the text and drops
 * repeats, then ON_Search, which hands a delayed call to the shared Debouncer. Return enters at
 * ON_Search, while the clear button and Escape empty the input and then take the same path as
 * typing. The box has to be sized before its children, because they are placed from its width and
 * height.
 */
#include "list_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "pkg_core/logging/zm_logger.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_widgets/widgets/zm_border_decoration.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "pkg_widgets/widgets/zm_text_input.h"
#include "utils/debouncer.h"

namespace skarvel {

namespace {
const pkg_core::ZMLogger& logger() {
    return pkg_core::ZMLogger::get(QStringLiteral("ListFilter"));
}

constexpr int kInputLeft = 4;
constexpr int kInputWidth = 126;
constexpr int kInputHeight = 48;
constexpr int kClearRight = 2;
constexpr qreal kClearIconSize = 16;
}  // namespace

// The debounce key is the one passed in, else the parent, else this filter when there is no
// parent, so it is never null. Filters that share a parent and pass no key also share the key, and
// with it the single pending report.
ListFilter::ListFilter(qreal width, OnChanged onChanged, QWidget* parent, const void* debounceKey)
    : QFrame(parent),
      onChanged_(std::move(onChanged)),
      debounceKey_(debounceKey != nullptr ? debounceKey : static_cast<const void*>(parent)) {
    if (debounceKey_ == nullptr) {
        debounceKey_ = this;
    }
    setObjectName(QStringLiteral("ListFilter"));
    renderTextBox(width);
    input_ = renderTextInput();
    clearButton_ = renderClearButton();
    // Giving the filter the focus puts the cursor in the text input.
    setFocusProxy(input_);
}

void ListFilter::renderTextBox(qreal width) {
    setFixedSize(qRound(width), kHeight);
    setStyleSheet(pkg_widgets::ZMBorderDecoration::styleSheet(QStringLiteral("QFrame#ListFilter")));
}

pkg_widgets::ZMTextInput* ListFilter::renderTextInput() {
    pkg_widgets::ZMTextInput::Options options;
    options.label = [] { return QStringLiteral("Text"); };
    options.hint = [] { return QStringLiteral("text"); };
    options.decoration.isDense = true;
    options.decoration.hasBorder = false;
    options.decoration.floatingLabelBehavior = pkg_widgets::ZMFloatingLabelBehavior::never;
    options.fontSize = 14;
    options.color = Qt::black;
    options.textAlign = Qt::AlignLeading | Qt::AlignVCenter;
    options.onChanged = [this](const QString& text) { ON_Changed(text); };
    options.onSubmitted = [this] { ON_Search(); };
    auto* input = new pkg_widgets::ZMTextInput(std::move(options), this);
    // Vertically centred in the box, which it may overflow; clipped to the box like a stack.
    const int inputHeight = qMin(kInputHeight, height());
    input->setGeometry(kInputLeft, (height() - inputHeight) / 2, kInputWidth, inputHeight);
    input->field()->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    input->field()->installEventFilter(this);
    return input;
}

pkg_widgets::ZMIconButton* ListFilter::renderClearButton() {
    auto* button = new pkg_widgets::ZMIconButton(
        pkg_icons::ZMIcons::close, [this] { ON_Clear(); }, false, this);
    if (auto* icon = button->iconWidget()) {
        icon->setSize(kClearIconSize);
        icon->setColor(QColor::fromRgbF(0, 0, 0, 0.87f));
    }
    button->setToolTip(QStringLiteral("Clear"));
    button->setAccessibleName(QStringLiteral("Clear filter"));
    button->adjustSize();
    // The button is held to a square as high as the box. A size hint of 40 by 40 becomes 25 by 25,
    // and in a box 200 wide its left edge is 200 - 2 - 25 = 173. The position is set once, which
    // is enough as the box has a fixed size.
    const QSize size = button->sizeHint().boundedTo(QSize(height(), height()));
    button->setGeometry(width() - kClearRight - size.width(), (height() - size.height()) / 2,
                        size.width(), size.height());
    return button;
}

void ListFilter::ON_Changed(const QString& text) {
    trace(logger());
    // Keeps the same text from restarting the delay, such as the second call when clearing the
    // input has already reported the empty text.
    if (text == currentText_) {
        return;
    }
    currentText_ = text;
    ON_Search();
}

void ListFilter::ON_Search() {
    trace(logger());
    const QString text = currentText_;
    // The lambda holds copies of the callback and the text and does not touch this filter, so it
    // can still run after the filter is destroyed. An empty callback is skipped when the delay
    // ends.
    Debouncer::instance().debounce(debounceKey_, kDebounceMs, [onChanged = onChanged_, text] {
        if (onChanged) {
            onChanged(text);
        }
    });
}

void ListFilter::ON_Clear() {
    trace(logger());
    if (input_ != nullptr) {
        input_->state().clear();
    }
    // Called directly so that the empty text is recorded whether or not clearing the input reports
    // a change. If the text was empty before, nothing is sent.
    ON_Changed(QString());
}

bool ListFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_->field() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (currentText_.isEmpty() && input_->state().text().isEmpty()) {
            return false;  // nothing to clear: let Escape reach the window
        }
        // Escape is used up here when there is text, so the same key press does not also act on
        // the window.
        ON_Clear();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace skarvel
