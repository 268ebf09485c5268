#pragma once

#include <QFuture>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pkg_feedback {

class DiagnosticsConsent;
class FeedbackSheetDragHandle;

// The submit function the overlay hands to the sheet: the text and extras the overlay
// ignores; the future tells when the submit sequence ended.
using OnSubmit = std::function<QFuture<void>(const QString& text, const QVariantMap& extras)>;

// The sheet's text entry: the prompt, a two-line field, the consent to attach the system
// details (when the overlay offers them) and the submit button; with a drag handle on top
// when it lives in a draggable sheet.
class StringFeedback : public QWidget {
    Q_OBJECT

public:
    StringFeedback(OnSubmit onSubmit, bool inDraggableSheet, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return field_; }
    QPushButton* submitButton() const { return submit_; }
    QLabel* prompt() const { return prompt_; }
    FeedbackSheetDragHandle* dragHandle() const { return handle_; }
    // Null when the overlay offers no system details.
    DiagnosticsConsent* diagnosticsConsent() const { return consent_; }
    int listTopPadding() const { return topPadding_; }

    // Re-reads the theme and the texts.
    void render();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    OnSubmit onSubmit_;
    QWidget* list_;
    QLabel* prompt_;
    QPlainTextEdit* field_;
    QPushButton* submit_;
    FeedbackSheetDragHandle* handle_ = nullptr;
    DiagnosticsConsent* consent_ = nullptr;
    int topPadding_;
};

// The content builder the program uses: a StringFeedback in the draggable sheet.
QWidget* simpleFeedbackBuilder(QWidget* parent, OnSubmit onSubmit, bool inDraggableSheet);

}  // namespace pkg_feedback
