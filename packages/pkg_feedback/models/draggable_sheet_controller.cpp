/*
 * Keeps a sheet's size as a fraction between a minimum and 1.0 and reports changes by signal.
 * Jumps, animation frames and resets all pass through setSize(), which clamps the value and emits
 * only when it differs. Methods that set a new size stop the running animation first, so its later
 * frames cannot overwrite it.
 */
#include "pkg_feedback/models/draggable_sheet_controller.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <algorithm>

namespace pkg_feedback {

DraggableSheetController::DraggableSheetController(QObject* parent)
    : QObject(parent), animation_(new QVariantAnimation(this)) {
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setSize(v.toDouble()); });
}

void DraggableSheetController::attach(double initialSize, double minSize) {
    animation_->stop();
    attached_ = true;
    minSize_ = std::clamp(minSize, 0.0, 1.0);
    initialSize_ = std::clamp(initialSize, minSize_, 1.0);
    // No clamped size equals -1, so setSize() is certain to emit, even when the size is the same
    // as before.
    size_ = -1.0;
    setSize(initialSize_);
}

void DraggableSheetController::detach() {
    animation_->stop();
    attached_ = false;
}

void DraggableSheetController::updateMinSize(double minSize) {
    minSize = std::clamp(minSize, 0.0, 1.0);
    if (minSize == minSize_) {
        return;
    }
    // Read before minSize_ changes. A collapsed sheet follows the minimum: at 0.2, a new minimum
    // of 0.3 moves it to 0.3, while a sheet at 0.5 stays there.
    const bool collapsed = size_ <= minSize_;
    minSize_ = minSize;
    initialSize_ = minSize;
    animation_->stop();
    const double size = collapsed ? minSize_ : std::clamp(size_, minSize_, 1.0);
    size_ = -1.0;
    setSize(size);
}

void DraggableSheetController::jumpTo(double size) {
    animation_->stop();
    setSize(size);
}

void DraggableSheetController::animateTo(double size, int durationMs) {
    animation_->stop();
    size = std::clamp(size, minSize_, 1.0);
    if (size == size_) {
        return;
    }
    animation_->setStartValue(size_);
    animation_->setEndValue(size);
    animation_->setDuration(durationMs);
    animation_->start();
}

void DraggableSheetController::snap() {
    // With a minimum of 0.2 the middle is 0.6: a sheet at 0.6 opens fully, one at 0.59 collapses.
    const double middle = (minSize_ + 1.0) / 2.0;
    animateTo(size_ >= middle ? 1.0 : minSize_);
}

bool DraggableSheetController::reset() {
    if (!attached_) {
        return false;
    }
    jumpTo(initialSize_);
    return true;
}

void DraggableSheetController::setSize(double size) {
    size = std::clamp(size, minSize_, 1.0);
    if (size == size_) {
        return;
    }
    size_ = size;
    emit sizeChanged(size_, minSize_);
}

}  // namespace pkg_feedback
