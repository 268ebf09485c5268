#pragma once

#include <QString>

namespace pkg_feedback {

// What pointer input over the shrunken application does while the overlay is open.
enum class FeedbackMode { draw, navigate };

// "FeedbackMode." and the value's name.
QString toString(FeedbackMode mode);

}  // namespace pkg_feedback
