#pragma once

#include <QString>

#include "pkg_feedback/enums/feedback_mode.h"

namespace pkg_feedback {

// The controls of the column beside the shrunken application, top to bottom (the dividers
// left out); `color` stands for each of the palette buttons, `redact` is the box tool after
// them.
enum class ControlsColumnControl { close, navigate, draw, undo, clear, color, redact };

// Whether the control can be pressed in mode: close always; the button of the current mode
// never (it shows the mode as highlighted); undo, clear, the colours and redact only while
// drawing.
bool isControlEnabled(ControlsColumnControl control, FeedbackMode mode);

// The widget key of the control; empty for the colour buttons, which are keyed by colour.
QString controlKey(ControlsColumnControl control);

}  // namespace pkg_feedback
