#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "pkg_feedback/models/feedback_controller.h"

namespace pkg_feedback {

// The sheet's submit sequence: drops the keyboard focus, waits 200 ms, captures the
// application area, hands text and PNG to the receiver and waits for it; then closes the
// overlay and clears the drawing. A failing step ends the sequence there, with the overlay
// open; the future fails with that step's error. The steps are the overlay's, handed in by
// FeedbackWidget.
class FeedbackSubmission : public QObject {
    Q_OBJECT

public:
    // Lets the focus go before the capture, so no caret or focus frame is in the picture.
    static constexpr int kDelayMs = 200;

    struct Steps {
        // The callback the feedback goes to; empty when the overlay was not opened with one.
        std::function<FeedbackController::FeedbackCallback()> receiver;
        std::function<void()> dropFocus;
        // The application area as a PNG.
        std::function<QFuture<QByteArray>()> capture;
        // Closes the overlay and clears the drawing, once the receiver is done.
        std::function<void()> close;
    };

    explicit FeedbackSubmission(Steps steps, QObject* parent = nullptr);

    // Of `extras` only the system details under kDiagnosticsExtra (DiagnosticsConsent) are
    // read; they go with the feedback.
    QFuture<void> submit(const QString& text, const QVariantMap& extras = {});

private:
    Steps steps_;
};

}  // namespace pkg_feedback
