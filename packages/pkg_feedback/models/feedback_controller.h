#pragma once

#include <QFuture>
#include <QObject>

#include <concepts>
#include <functional>
#include <type_traits>

#include "pkg_feedback/vo/user_feedback.h"

namespace pkg_feedback {

class DraggableSheetController;

// Opens and closes the feedback overlay and keeps the callback that receives the feedback.
// One per overlay, for the whole run. UI thread only.
class FeedbackController : public QObject {
    Q_OBJECT

public:
    // Receives the submitted feedback; the overlay closes when the returned future finishes
    // and stays open, with the drawing, when it fails.
    using FeedbackCallback = std::function<QFuture<void>(const UserFeedback&)>;
    // Makes the system details a user may attach to the feedback, as text.
    using DiagnosticsSource = std::function<QString()>;

    explicit FeedbackController(QObject* parent = nullptr);

    bool isVisible() const { return isVisible_; }
    const FeedbackCallback& onFeedback() const { return onFeedback_; }
    DraggableSheetController* sheetController() const { return sheetController_; }

    // Opens the overlay; onFeedback replaces the callback of an earlier show.
    void show(FeedbackCallback onFeedback);
    // A callback that finishes when it returns; an exception it throws fails the submit.
    template <typename F>
    requires std::invocable<F&, const UserFeedback&> &&
        std::is_void_v<std::invoke_result_t<F&, const UserFeedback&>>
    void show(F onFeedback) {
        show(FeedbackCallback([f = std::move(onFeedback)](const UserFeedback& feedback) mutable {
            return runSynchronously([&] { f(feedback); });
        }));
    }
    // Closes the overlay; the callback stays stored.
    void hide();

    // Where the sheet takes the system details from; without one it offers none.
    const DiagnosticsSource& diagnosticsSource() const { return diagnosticsSource_; }
    void setDiagnosticsSource(DiagnosticsSource source) { diagnosticsSource_ = std::move(source); }

signals:
    void changed();

private:
    static QFuture<void> runSynchronously(const std::function<void()>& work);

    bool isVisible_ = false;
    FeedbackCallback onFeedback_;
    DiagnosticsSource diagnosticsSource_;
    DraggableSheetController* sheetController_;
};

}  // namespace pkg_feedback
