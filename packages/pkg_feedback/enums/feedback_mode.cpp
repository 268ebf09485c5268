/*
 * Turns a mode into fixed text; a value outside the enumerators falls past the switch and gives a
 * null QString.
 */
#include "pkg_feedback/enums/feedback_mode.h"

namespace pkg_feedback {

QString toString(FeedbackMode mode) {
    switch (mode) {
        case FeedbackMode::draw:
            return QStringLiteral("FeedbackMode.draw");
        case FeedbackMode::navigate:
            return QStringLiteral("FeedbackMode.navigate");
    }
    return {};
}

}  // namespace pkg_feedback
