/*
 * Moves a linear value between 0 and 1 with a QVariantAnimation and applies the easing only when
 * progress() is read. Because the stored value stays linear, forward() and reverse() can turn
 * round in the middle of a run, and runTo() scales the time to the distance left. Listeners follow
 * the run through tick() and learn of its start and end through statusChanged().
 */
#include "pkg_feedback/models/feedback_animation.h"

#include <QPointF>
#include <QVariantAnimation>

#include <cmath>

namespace pkg_feedback {

FeedbackAnimation::FeedbackAnimation(QObject* parent)
    : QObject(parent), animation_(new QVariantAnimation(this)), curve_(easeInSine()) {
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toDouble();
        emit tick(progress());
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        value_ = animation_->endValue().toDouble();
        setStatus(value_ >= 1.0 ? Status::completed : Status::dismissed);
    });
}

QEasingCurve FeedbackAnimation::easeInSine() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.47, 0.0), QPointF(0.745, 0.715), QPointF(1.0, 1.0));
    return curve;
}

double FeedbackAnimation::progress() const {
    if (value_ <= 0.0) {
        return 0.0;
    }
    if (value_ >= 1.0) {
        return 1.0;
    }
    return curve_.valueForProgress(value_);
}

void FeedbackAnimation::forward() {
    runTo(1.0);
}

void FeedbackAnimation::reverse() {
    runTo(0.0);
}

void FeedbackAnimation::runTo(double target) {
    animation_->stop();
    const double remaining = std::abs(target - value_);
    // Already at the target: no animation runs, so the finished handler will not set the resting
    // status and it is set here.
    if (remaining <= 0.0) {
        setStatus(target >= 1.0 ? Status::completed : Status::dismissed);
        return;
    }
    setStatus(target >= 1.0 ? Status::forward : Status::reverse);
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    // From 0.4 towards 1.0 the distance is 0.6, which gives 180 ms. The minimum of 1 keeps a tiny
    // distance from rounding to a zero duration.
    animation_->setDuration(std::max(1, static_cast<int>(std::lround(kDurationMs * remaining))));
    animation_->start();
}

void FeedbackAnimation::setStatus(Status status) {
    if (status == status_) {
        return;
    }
    status_ = status;
    emit statusChanged(status_);
}

}  // namespace pkg_feedback
