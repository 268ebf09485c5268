/*
 * Holds the rules of the controls column: which controls are enabled in which mode, their keys,
 * and how the items fit a given height. fitControlsColumn() tries the packings in order, and
 * arrangeControlsColumn() splits the items over several columns only when the packing it gets back
 * is still too tall. Both measure through controlsColumnItemLength(), so the choice and the split
 * agree on every size. Label lengths come from callbacks, since they change with the pixel size
 * being tried.
 */
#include "pkg_feedback/utils/controls_column_rules.h"

#include <algorithm>

namespace pkg_feedback {

bool isControlEnabled(ControlsColumnControl control, FeedbackMode mode) {
    // Exactly one of the two mode buttons is enabled at a time: navigate while drawing, draw
    // otherwise.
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

// The order counts: fitControlsColumn() takes the first entry that fits and falls back to the
// last, so the roomiest must come first and the tightest last.
const std::vector<ControlsColumnMetrics>& controlsColumnPackings() {
    // Icon buttons give up their space first, down to the icon's own 24, then the labels'
    // ends, then the labels' size.
    static const std::vector<ControlsColumnMetrics> packings{
        {48, 14, 8, 64, 20},  // the standard column
        {44, 14, 8, 20, 20}, {40, 14, 6, 20, 20}, {36, 14, 6, 20, 20}, {34, 13, 5, 20, 20},
        {32, 13, 4, 20, 20}, {30, 12, 4, 20, 20}, {28, 12, 3, 20, 20}, {28, 11, 3, 20, 20},
        {26, 11, 3, 20, 20}, {24, 11, 2, 20, 20},
    };
    return packings;
}

int modeButtonLength(int labelLength, int labelPadding, int minLength) {
    // The padding counts at both ends: with padding 8 and a minimum of 64, a label of 40 makes 56
    // and is raised to 64, while one of 60 makes 76.
    return std::max(minLength, labelLength + 2 * labelPadding);
}

int controlsColumnItemLength(const ControlsColumnMetrics& metrics,
                             const ControlsColumnContent& content, ControlsColumnItem item) {
    const int px = metrics.labelPixelSize;
    switch (item) {
        case ControlsColumnItem::icon:
            return metrics.iconButtonHeight;
        case ControlsColumnItem::divider:
            return 1;
        case ControlsColumnItem::navigateLabel:
            // Without a length callback the label counts as 0 long, which leaves padding and
            // minimum; calling an empty std::function would throw.
            return modeButtonLength(
                content.navigateLabelLength ? content.navigateLabelLength(px) : 0,
                metrics.labelPadding, metrics.navigateMinLength);
        case ControlsColumnItem::drawLabel:
            return modeButtonLength(content.drawLabelLength ? content.drawLabelLength(px) : 0,
                                    metrics.labelPadding, metrics.drawMinLength);
    }
    return 0;
}

int controlsColumnHeight(const ControlsColumnMetrics& metrics,
                         const ControlsColumnContent& content) {
    int height = 0;
    for (const ControlsColumnItem item : content.items) {
        height += controlsColumnItemLength(metrics, content, item);
    }
    return height;
}

ControlsColumnMetrics fitControlsColumn(double maxHeight, const ControlsColumnContent& content) {
    const auto& packings = controlsColumnPackings();
    for (const ControlsColumnMetrics& metrics : packings) {
        if (controlsColumnHeight(metrics, content) <= maxHeight) {
            return metrics;
        }
    }
    // Nothing fits, so the result is still too tall; a caller has to measure again, as
    // arrangeControlsColumn() does.
    return packings.back();
}

ControlsColumnArrangement arrangeControlsColumn(double maxHeight,
                                                const ControlsColumnContent& content) {
    ControlsColumnArrangement arrangement{fitControlsColumn(maxHeight, content), {}};
    const int count = static_cast<int>(content.items.size());
    if (controlsColumnHeight(arrangement.packing, content) <= maxHeight) {
        arrangement.itemsPerColumn = {count};
        return arrangement;
    }
    int inColumn = 0;
    int height = 0;
    for (const ControlsColumnItem item : content.items) {
        const int length = controlsColumnItemLength(arrangement.packing, content, item);
        // With a maxHeight of 100 and lengths 40, 40, 40 and 1, the third item would reach 120, so
        // the columns get 2 and 2 items. The check on inColumn gives an item taller than maxHeight
        // a column of its own instead of closing an empty one before it.
        if (inColumn > 0 && height + length > maxHeight) {
            arrangement.itemsPerColumn.push_back(inColumn);
            inColumn = 0;
            height = 0;
        }
        ++inColumn;
        height += length;
    }
    // The loop records a column only when the next one begins, so the last is added here. The
    // second condition keeps the list from staying empty when there are no items.
    if (inColumn > 0 || arrangement.itemsPerColumn.empty()) {
        arrangement.itemsPerColumn.push_back(inColumn);
    }
    return arrangement;
}

}  // namespace pkg_feedback
