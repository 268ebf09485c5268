#pragma once

#include <QString>

#include <functional>
#include <vector>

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

// How tightly the column's controls are packed, along the column (across it nothing
// changes: icon buttons stay 48 wide, the mode buttons 36).
struct ControlsColumnMetrics {
    int iconButtonHeight;   // each icon button (close, undo, clear, colours, redact)
    int labelPixelSize;     // the mode labels' font
    int labelPadding;       // space at each end of a mode label
    int navigateMinLength;  // the navigate button's least length
    int drawMinLength;      // the draw button's least length
    bool operator==(const ControlsColumnMetrics&) const = default;
};

// The pieces of the column, top to bottom, for measuring it.
enum class ControlsColumnItem { icon, divider, navigateLabel, drawLabel };

// What the column holds: its pieces in order, and the length of each mode label in the
// labels' font at a pixel size.
struct ControlsColumnContent {
    std::vector<ControlsColumnItem> items;
    std::function<int(int pixelSize)> navigateLabelLength;
    std::function<int(int pixelSize)> drawLabelLength;
};

// How the column is laid out: its packing, and how many of its pieces go into each of its
// columns, in order (top to bottom, then on into the next column).
struct ControlsColumnArrangement {
    ControlsColumnMetrics packing;
    std::vector<int> itemsPerColumn;
    bool operator==(const ControlsColumnArrangement&) const = default;
};

// The width of one column of controls: that of an icon button.
inline constexpr int kControlsColumnWidth = 48;

// The packings from the roomiest to the tightest. The first is the standard one: icon buttons
// 48 high, labels of 14 px with 8 px at each end, navigate at least 64 long, draw at least 20.
// Each further one is no roomier anywhere than the one before; the tightest keeps icon
// buttons as high as their 24 px icon and labels of 11 px.
const std::vector<ControlsColumnMetrics>& controlsColumnPackings();

// The length of a mode button with this label length.
int modeButtonLength(int labelLength, int labelPadding, int minLength);

// The length of one piece with these metrics.
int controlsColumnItemLength(const ControlsColumnMetrics& metrics,
                             const ControlsColumnContent& content, ControlsColumnItem item);

// The height of all pieces in one column with these metrics.
int controlsColumnHeight(const ControlsColumnMetrics& metrics,
                         const ControlsColumnContent& content);

// The roomiest packing whose single column is at most maxHeight high; the tightest when none
// is. A screenshot area high enough for the standard column keeps it exactly.
ControlsColumnMetrics fitControlsColumn(double maxHeight, const ControlsColumnContent& content);

// The layout for a column at most maxHeight high: one column in the roomiest packing that
// fits (fitControlsColumn). Only when not even the tightest fits, the pieces flow, in their
// order and in the tightest packing, into as many columns side by side as they need, each
// filled as far as it goes (a piece higher than maxHeight stands alone).
ControlsColumnArrangement arrangeControlsColumn(double maxHeight,
                                                const ControlsColumnContent& content);

}  // namespace pkg_feedback
