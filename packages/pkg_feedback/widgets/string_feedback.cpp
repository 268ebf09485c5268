/*
 * Builds the feedback form and hands its text, with any consented extras, to the submit callback.
 * The constructor creates the widgets and their layout once; render() then fills in texts, colours
 * and sizes and can be called again when the theme or language changes. The prompt, field and
 * consent scroll together, while the submit button stays fixed below them.
 */
#include "pkg_feedback/widgets/string_feedback.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "pkg_feedback/common/feedback_theme.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "pkg_feedback/widgets/diagnostics_consent.h"
#include "pkg_feedback/widgets/feedback_sheet_drag_handle.h"
#include "pkg_widgets/utils/zm_text_style_util.h"

namespace pkg_feedback {

namespace {

// Exactly two lines high; longer text scrolls inside.
class TwoLineField : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // With a line spacing of 16, a document margin of 4 and no frame this is 32 + 8 + 0 + 1 = 41
    // pixels.
    int twoLineHeight() const {
        const int margin = static_cast<int>(document()->documentMargin());
        return fontMetrics().lineSpacing() * 2 + 2 * margin + 2 * frameWidth() + 1;
    }
};

}  // namespace

StringFeedback::StringFeedback(OnSubmit onSubmit, bool inDraggableSheet, QWidget* parent)
    : QWidget(parent),
      onSubmit_(std::move(onSubmit)),
      list_(new QScrollArea(this)),
      prompt_(new QLabel),
      field_(new TwoLineField),
      submit_(new QPushButton(this)),
      topPadding_(inDraggableSheet ? 20 : 16) {
    setObjectName(QStringLiteral("string_feedback"));

    auto* scroll = static_cast<QScrollArea*>(list_);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only a frame for the prompt and the field, not a stop of its own for the keyboard.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content follows the width of the viewport, so the prompt wraps instead of running out of
    // sight to the right, where no scroll bar would reach it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    // The drag handle lies over the top edge and takes no space in the layout, so the draggable
    // sheet gets a top padding of 20 instead of 16.
    contentLayout->setContentsMargins(16, topPadding_, 16, 0);
    contentLayout->setSpacing(8);
    prompt_->setWordWrap(true);
    prompt_->setObjectName(QStringLiteral("feedback_description_text"));
    contentLayout->addWidget(prompt_);
    field_->setObjectName(QStringLiteral("text_input_field"));
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of typing a tab character.
    field_->setTabChangesFocus(true);
    contentLayout->addWidget(field_);
    // Without a source the consent is not built, consent_ stays null and a submit sends an empty
    // map.
    if (DiagnosticsConsent::Source source = DiagnosticsConsent::sourceAbove(parent)) {
        consent_ = new DiagnosticsConsent(std::move(source));
        contentLayout->addWidget(consent_);
    }
    contentLayout->addStretch(1);
    // setWidget() switches the content's background fill on, so the call that switches it off has
    // to come after it.
    scroll->setWidget(content);
    // The sheet's panel paints the surface; the list lies on it.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    if (inDraggableSheet) {
        handle_ = new FeedbackSheetDragHandle(this);
    }

    submit_->setObjectName(QStringLiteral("submit_feedback_button"));
    submit_->setFlat(true);
    submit_->setCursor(Qt::PointingHandCursor);
    connect(submit_, &QPushButton::clicked, this, [this] {
        // The outcome is the overlay's business.
        if (onSubmit_) {
            // Text and extras are read at the moment of the click, so they reflect the latest
            // edits and choice. The field is not cleared here.
            onSubmit_(field_->toPlainText(), consent_ ? consent_->extras() : QVariantMap());
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(list_, 1);
    layout->addWidget(submit_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    // Comes last because it styles the widgets created above.
    render();
}

void StringFeedback::render() {
    const FeedbackThemeData theme = FeedbackTheme::of(this);
    const FeedbackLocalizations& texts = FeedbackLocalizations::forSystemLocale();

    prompt_->setText(texts.feedbackDescriptionText());
    field_->setAccessibleName(texts.feedbackDescriptionText());
    pkg_widgets::applyTextStyle(prompt_, theme.bottomSheetDescriptionStyle());
    // Measured after the style is applied, so the limit of two lines fits the new font.
    prompt_->setMaximumHeight(prompt_->fontMetrics().lineSpacing() * 2);
    if (consent_ != nullptr) {
        consent_->render();
        consent_->setTextColor(theme.bottomSheetDescriptionStyle().color.value_or(Qt::black));
    }

    pkg_widgets::applyTextStyle(field_, theme.inputTextStyle());
    const QString line = theme.colorScheme().primary.name();
    field_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none;"
                                         " border-bottom: 1px solid rgba(0, 0, 0, 107); }"
                                         "QPlainTextEdit:focus { border-bottom: 2px solid %1; }")
                              .arg(line));
    // The height depends on the font and frame width, which the text style and style sheet above
    // can change, so it is set after them. The cast holds because the constructor creates field_
    // as a TwoLineField.
    field_->setFixedHeight(static_cast<TwoLineField*>(field_)->twoLineHeight());

    submit_->setText(texts.submitButtonText());
    submit_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none;"
                                          " padding: 8px 16px; font-weight: 500; }")
                               .arg(theme.activeModeColor().name()));
}

void StringFeedback::resizeEvent(QResizeEvent* event) {
    // The handle is in no layout, so its width is set here; raising it keeps it above the
    // scrolling list.
    if (handle_ != nullptr) {
        handle_->setGeometry(0, 0, width(), FeedbackSheetDragHandle::kHeight);
        handle_->raise();
    }
    QWidget::resizeEvent(event);
}

QWidget* simpleFeedbackBuilder(QWidget* parent, OnSubmit onSubmit, bool inDraggableSheet) {
    return new StringFeedback(std::move(onSubmit), inDraggableSheet, parent);
}

}  // namespace pkg_feedback
