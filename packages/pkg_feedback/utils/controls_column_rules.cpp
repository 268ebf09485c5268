#include "pkg_feedback/utils/controls_column_rules.h"

namespace pkg_feedback {

bool isControlEnabled(ControlsColumnControl control, FeedbackMode mode) {
    const bool drawing = mode == FeedbackMode::draw;
    switch (control) {
        case ControlsColumnControl::close:
            return true;
        case ControlsColumnControl::draw:
            return !drawing;
        case ControlsColumnControl::navigate:
        case ControlsColumnControl::undo:
        case ControlsColumnControl::clear:
        case ControlsColumnControl::color:
        case ControlsColumnControl::redact:
            return drawing;
    }
    return false;
}

QString controlKey(ControlsColumnControl control) {
    switch (control) {
        case ControlsColumnControl::close:
            return QStringLiteral("close_controls_column");
        case ControlsColumnControl::navigate:
            return QStringLiteral("navigate_button");
        case ControlsColumnControl::draw:
            return QStringLiteral("draw_button");
        case ControlsColumnControl::undo:
            return QStringLiteral("undo_button");
        case ControlsColumnControl::clear:
            return QStringLiteral("clear_button");
        case ControlsColumnControl::color:
            return {};
        case ControlsColumnControl::redact:
            return QStringLiteral("redact_button");
    }
    return {};
}

}  // namespace pkg_feedback
