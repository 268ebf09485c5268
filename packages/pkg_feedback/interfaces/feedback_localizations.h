#pragma once

#include <QString>

class QLocale;

namespace pkg_feedback {

// The texts of the feedback overlay in one language: the sheet's prompt and submit label,
// the labels of the two mode buttons and the name of the redaction box tool. Implementations
// are immutable.
class FeedbackLocalizations {
public:
    virtual ~FeedbackLocalizations() = default;

    virtual QString feedbackDescriptionText() const = 0;
    virtual QString submitButtonText() const = 0;
    virtual QString draw() const = 0;
    virtual QString navigate() const = 0;
    // Tooltip and accessible name of the redaction box tool.
    virtual QString redact() const = 0;

    // The texts for locale's language, English when there are none (the miss is reported on
    // the debug console). The overlay speaks the operating system's language, whatever the
    // program's own language is set to: forSystemLocale() is what it shows.
    static const FeedbackLocalizations& forLocale(const QLocale& locale);
    static const FeedbackLocalizations& forSystemLocale();
};

}  // namespace pkg_feedback
