#pragma once

#include <QFuture>
#include <QWidget>

#include <functional>

#include "pkg_feedback/vo/user_feedback.h"

namespace skarvel {

// The footer's bug button: opens the feedback overlay; what the user submits goes to the
// send function.
class FeedbackButton : public QWidget {
    Q_OBJECT

public:
    // Delivers one feedback; the overlay closes when the future finishes and stays open
    // (with the drawing) when it fails.
    using Send = std::function<QFuture<void>(const pkg_feedback::UserFeedback&)>;

    FeedbackButton(Send send, QWidget* parent);

    void ON_Pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Send send_;
};

}  // namespace skarvel
