#pragma once

class QGraphicsView;

namespace pkg_feedback {

// While the overlay is open the application and the control column are windows hosted in
// the view's scene, which Qt leaves out of the window's accessibility tree. This makes a
// screen reader find them as children of the view, which it calls "Feedback".
void exposeHostedWidgets(QGraphicsView* view);

}  // namespace pkg_feedback
