#pragma once

#include <QInputDevice>
#include <QList>

class QAbstractScrollArea;
class QCoreApplication;

namespace pkg_widgets {

// Lists and pages scroll by dragging with the mouse too, not only with touch and trackpad.
class ZMCustomScrollBehavior {
public:
    // The pointer devices that may drag a scrollable, in order: touch, mouse, trackpad.
    static QList<QInputDevice::DeviceType> dragDevices();

    // Makes the left mouse button drag `area`'s content.
    static void apply(QAbstractScrollArea* area);

    // Applies the behaviour to every item view and scroll area of the application when it is
    // first shown. Text editors keep mouse drags for selecting text. Idempotent.
    static void install(QCoreApplication* application);
};

}  // namespace pkg_widgets
