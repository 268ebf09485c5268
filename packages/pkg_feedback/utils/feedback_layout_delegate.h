#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

#include "pkg_feedback/vo/feedback_media_data.h"

namespace pkg_feedback {

// Where the overlay's three areas go: the shrinking screenshot, the control column at its
// right and the sheet rising from the bottom. Pure geometry, so the numbers can be checked.
class FeedbackLayoutDelegate {
public:
    // The layout ids of the three areas; each area's widget carries its id as object name.
    static constexpr const char* kScreenshotId = "screenshot_id";
    static constexpr const char* kControlsColumnId = "controls_column_id";
    static constexpr const char* kSheetId = "sheet_id";

    // A child's size under loose constraints of the given maximum size.
    using Measure = std::function<QSizeF(const QSizeF& maxSize)>;

    struct Result {
        QRectF screenshot;
        std::optional<QRectF> controlsColumn;  // absent unless displayFeedback
        std::optional<QRectF> sheet;           // absent unless displayFeedback
    };

    bool displayFeedback = false;
    FeedbackMediaData query;
    double sheetFraction = 0.25;
    double animationProgress = 0.0;

    double screenHeight() const { return query.size.height(); }
    // The part of the screen height left to the screenshot: 0.75 less the top padding.
    double screenshotFraction() const;
    // A, the height of the screenshot area.
    double screenshotHeight() const;

    Result performLayout(const QSizeF& size, const Measure& controlsColumn,
                         const Measure& sheet) const;

    // The largest size with screen's aspect ratio that fits into box, never larger than
    // screen (scaling down only).
    static QSizeF fitScaleDown(const QSizeF& screen, const QSizeF& box);

    bool shouldRelayout(const FeedbackLayoutDelegate& old) const;
};

}  // namespace pkg_feedback
