/*
 * Keeps the overlay's visibility and its receiver, and announces show() and hide() through
 * changed(). A callback that returns nothing is run on the spot and its outcome, success or
 * exception, wrapped in a finished future, so both kinds of callback look alike to the submit.
 */
#include "pkg_feedback/models/feedback_controller.h"

#include <QPromise>

#include "pkg_feedback/models/draggable_sheet_controller.h"

namespace pkg_feedback {

FeedbackController::FeedbackController(QObject* parent)
    : QObject(parent), sheetController_(new DraggableSheetController(this)) {}

void FeedbackController::show(FeedbackCallback onFeedback) {
    isVisible_ = true;
    onFeedback_ = std::move(onFeedback);
    emit changed();
}

void FeedbackController::hide() {
    isVisible_ = false;
    emit changed();
}

QFuture<void> FeedbackController::runSynchronously(const std::function<void()>& work) {
    QPromise<void> promise;
    promise.start();
    try {
        work();
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
    return promise.future();
}

}  // namespace pkg_feedback
