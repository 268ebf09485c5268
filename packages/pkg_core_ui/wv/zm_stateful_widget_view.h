#pragma once

#include <QPointer>
#include <QWidget>

namespace pkg_core_ui {

// Base of the views of the controller/view style: the view renders what its controller C
// (the state of widget W) holds and forwards input to it; it keeps no state of its own, so a
// controller can throw its view away and build a new one at any time.
//
// C must provide `W& widget() const`.
template <class W, class C>
class ZMStatefulWidgetView : public QWidget {
public:
    ZMStatefulWidgetView(C& controller, QWidget* parent)
        : QWidget(parent), controller_(&controller) {}

    C& controller() const { return *controller_; }
    // The controller's current widget.
    W& widget() const { return controller_->widget(); }

private:
    C* controller_;
};

}  // namespace pkg_core_ui
