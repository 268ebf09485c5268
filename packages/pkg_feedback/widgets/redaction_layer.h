#pragma once

#include <QPointer>
#include <QWidget>

namespace pkg_feedback {

class PainterController;

// The redaction boxes over the application, above the drawing surface. Unlike the strokes
// they stay in place while navigating, so what the user blacked out never shows in the
// capture, whatever the mode. Pointer input passes through to what lies below.
class RedactionLayer : public QWidget {
    Q_OBJECT

public:
    explicit RedactionLayer(PainterController* controller, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PainterController> controller_;
};

}  // namespace pkg_feedback
