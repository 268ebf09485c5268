/*
 * Adds drag scrolling to scroll areas without changes to their own code. An application-wide event
 * filter watches for areas being shown and hands them to apply(), which attaches the gesture; a
 * property on the object keeps either step from being done twice.
 */
#include "pkg_widgets/widgets/zm_custom_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScroller>
#include <QTextEdit>

namespace pkg_widgets {

namespace {

// Needed on areas because a Show event arrives again each time a hidden area reappears.
const char kApplied[] = "pkg_widgets.dragScrolling";

class ScrollBehaviorFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* area = qobject_cast<QAbstractScrollArea*>(watched);
            // A QTextBrowser is a QTextEdit too, so it also keeps the mouse for selecting.
            if (area != nullptr && qobject_cast<QTextEdit*>(area) == nullptr &&
                qobject_cast<QPlainTextEdit*>(area) == nullptr) {
                ZMCustomScrollBehavior::apply(area);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QList<QInputDevice::DeviceType> ZMCustomScrollBehavior::dragDevices() {
    return {QInputDevice::DeviceType::TouchScreen, QInputDevice::DeviceType::Mouse,
            QInputDevice::DeviceType::TouchPad};
}

void ZMCustomScrollBehavior::apply(QAbstractScrollArea* area) {
    if (area == nullptr || area->property(kApplied).toBool()) {
        return;
    }
    area->setProperty(kApplied, true);
    // Touch drags reach the viewport as mouse events when nothing takes them as touches, and
    // trackpads scroll with wheel events: one mouse gesture covers all three.
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
}

void ZMCustomScrollBehavior::install(QCoreApplication* application) {
    if (application == nullptr || application->property(kApplied).toBool()) {
        return;
    }
    application->setProperty(kApplied, true);
    // The application is the filter's parent and deletes it, so nobody else has to hold it.
    application->installEventFilter(new ScrollBehaviorFilter(application));
}

}  // namespace pkg_widgets
