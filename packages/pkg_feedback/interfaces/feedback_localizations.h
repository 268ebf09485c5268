#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace pkg_feedback {

// The texts of the feedback overlay in one language: the sheet's prompt and submit label,
// the labels of the two mode buttons, the name of the redaction box tool and the texts of the
// consent to attach the system details. Implementations are immutable.
class FeedbackLocalizations {
public:
    virtual ~FeedbackLocalizations() = default;

    virtual QString feedbackDescriptionText() const = 0;
    virtual QString submitButtonText() const = 0;
    virtual QString draw() const = 0;
    virtual QString navigate() const = 0;
    // Tooltip and accessible name of the redaction box tool.
    virtual QString redact() const = 0;
    // The sheet's consent row: the check box ("Attach system details") and the link that
    // opens the details ("Show"); the details dialog's title and its close button.
    virtual QString attachDiagnosticsText() const = 0;
    virtual QString showDiagnosticsText() const = 0;
    virtual QString diagnosticsTitleText() const = 0;
    virtual QString closeDiagnosticsText() const = 0;

    // The texts for locale's language, English when there are none (the miss is reported on
    // the debug console). The overlay speaks the operating system's language, whatever the
    // program's own language is set to: forSystemLocale() is what it shows.
    static const FeedbackLocalizations& forLocale(const QLocale& locale);
    static const FeedbackLocalizations& forSystemLocale();

    // The locale the overlay speaks: the operating system's primary locale, or the one a test
    // stands in for it.
    static QLocale overlayLocale();
    // For tests: the overlay speaks locale as if the operating system did, until this is
    // called again without one. The overlay reads its texts when it renders: a change shows
    // from its next opening (or the next rebuild of the column and the sheet).
    static void setOverlayLocaleForTesting(const std::optional<QLocale>& locale);
};

}  // namespace pkg_feedback
