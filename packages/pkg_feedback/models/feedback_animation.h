#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;

namespace pkg_feedback {

// The overlay's open and close animation: a value from 0.0 (closed) to 1.0 (open) that runs
// over 300 ms, and its progress, the value eased by the ease-in sine curve.
class FeedbackAnimation : public QObject {
    Q_OBJECT

public:
    enum class Status { dismissed, forward, reverse, completed };

    static constexpr int kDurationMs = 300;

    explicit FeedbackAnimation(QObject* parent = nullptr);

    // The cubic Bezier (0.47, 0), (0.745, 0.715).
    static QEasingCurve easeInSine();

    double value() const { return value_; }
    double progress() const;
    Status status() const { return status_; }
    // True unless the animation rests closed.
    bool isShowing() const { return status_ != Status::dismissed; }

    // Runs towards open or closed from wherever the value is, for the remaining share of
    // the duration.
    void forward();
    void reverse();

signals:
    void tick(double progress);
    void statusChanged(FeedbackAnimation::Status status);

private:
    void runTo(double target);
    void setStatus(Status status);

    QVariantAnimation* animation_;
    QEasingCurve curve_;
    double value_ = 0.0;
    Status status_ = Status::dismissed;
};

}  // namespace pkg_feedback
