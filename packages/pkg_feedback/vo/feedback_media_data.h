#pragma once

#include <QSizeF>

namespace pkg_feedback {

// The screen the overlay lays itself out for: on the desktop the overlay's own content area,
// with no top padding and no bottom inset unless the platform reports some.
struct FeedbackMediaData {
    QSizeF size;
    double topPadding = 0.0;
    double bottomInset = 0.0;

    bool operator==(const FeedbackMediaData&) const = default;
};

}  // namespace pkg_feedback
