/*
 * Runs the submit as a chain of asynchronous steps that share one promise, whose future the caller
 * holds. The receiver is fetched first, so a missing one fails before the focus is touched; then
 * come the delay, the capture, the delivery and, only once that has succeeded, the close. Capture
 * and delivery are awaited through whenFinished(), and errors leave through endWith(), which ends
 * the chain there.
 */
#include "pkg_feedback/services/feedback_submission.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <optional>

#include "pkg_feedback/exceptions/feedback_exception.h"
#include "pkg_feedback/widgets/diagnostics_consent.h"

namespace pkg_feedback {

namespace {

// Calls then(future) on the UI thread once future has finished.
template <typename T, typename F>
void whenFinished(QObject* context, const QFuture<T>& future, F then) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, then = std::move(then)]() mutable {
                         const QFuture<T> done = watcher->future();
                         watcher->deleteLater();
                         then(done);
                     });
    // Set only after the connection is made, so that the finished signal of a future that is
    // already done is not missed.
    watcher->setFuture(future);
}

// Fails the sequence with error.
void endWith(QPromise<void>& promise, std::exception_ptr error) {
    promise.setException(error);
    promise.finish();
}

}  // namespace

FeedbackSubmission::FeedbackSubmission(Steps steps, QObject* parent)
    : QObject(parent), steps_(std::move(steps)) {}

QFuture<void> FeedbackSubmission::submit(const QString& text, const QVariantMap& extras) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();

    // This copy travels through the whole chain, so a show() with another callback in the meantime
    // does not redirect a submit under way.
    const FeedbackController::FeedbackCallback onFeedback = steps_.receiver();
    if (!onFeedback) {
        endWith(*promise, std::make_exception_ptr(FeedbackException(
                              QStringLiteral("No onFeedback: the overlay opens only with show"))));
        return future;
    }
    // The system details the sheet showed, when the user agreed to send them.
    std::optional<QString> diagnostics;
    if (const QVariant attached = extras.value(kDiagnosticsExtra); attached.isValid()) {
        diagnostics = attached.toString();
    }
    steps_.dropFocus();
    QTimer::singleShot(kDelayMs, this, [this, promise, onFeedback, text, diagnostics] {
        whenFinished(
            this, steps_.capture(),
            [this, promise, onFeedback, text, diagnostics](const QFuture<QByteArray>& shot) {
                QFuture<void> delivered;
                try {
                    // result() rethrows the error of a failed capture, so this one try covers both
                    // the capture and an exception thrown by the receiver itself.
                    delivered = onFeedback(UserFeedback{text, shot.result(), diagnostics});
                } catch (...) {
                    endWith(*promise, std::current_exception());
                    return;
                }
                whenFinished(this, delivered, [this, promise](QFuture<void> done) {
                    try {
                        // The future has already finished, so this does not block; it is called to
                        // rethrow the receiver's error, if there is one.
                        done.waitForFinished();
                    } catch (...) {
                        endWith(*promise, std::current_exception());
                        return;
                    }
                    steps_.close();
                    promise->finish();
                });
            });
    });
    return future;
}

}  // namespace pkg_feedback
