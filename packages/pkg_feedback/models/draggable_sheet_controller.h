#pragma once

#include <QObject>

class QVariantAnimation;

namespace pkg_feedback {

// The size of the draggable sheet as a fraction of the height it is given, between its
// minimum and 1.0. Outlives the sheets it is attached to: each new sheet starts at its
// initial size.
class DraggableSheetController : public QObject {
    Q_OBJECT

public:
    explicit DraggableSheetController(QObject* parent = nullptr);

    double size() const { return size_; }
    double minSize() const { return minSize_; }
    double initialSize() const { return initialSize_; }
    double maxSize() const { return 1.0; }
    bool isAttached() const { return attached_; }

    // A sheet takes the controller: sets the sizes and starts at the initial size.
    void attach(double initialSize, double minSize);
    void detach();
    // A resized screen changes the minimum; the sheet keeps its state (collapsed stays
    // collapsed, expanded stays expanded).
    void updateMinSize(double minSize);

    // Moves the sheet to size (clamped), at once or animated.
    void jumpTo(double size);
    void animateTo(double size, int durationMs = 200);
    // Settles at the nearer end, minimum or maximum.
    void snap();
    // Back to the initial size; false when no sheet is attached.
    bool reset();

signals:
    // The current and the minimum size, as fractions of the available height.
    void sizeChanged(double size, double minSize);

private:
    void setSize(double size);

    double size_ = 0.25;
    double minSize_ = 0.25;
    double initialSize_ = 0.25;
    bool attached_ = false;
    QVariantAnimation* animation_;
};

}  // namespace pkg_feedback
