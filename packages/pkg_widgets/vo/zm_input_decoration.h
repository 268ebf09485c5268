#pragma once

#include <QString>

#include <optional>

namespace pkg_widgets {

enum class ZMFloatingLabelBehavior { never, automatic, always };

// The decoration of a text field: the part of the toolkit's input decoration the kit uses.
struct ZMInputDecoration {
    std::optional<QString> labelText;
    std::optional<QString> hintText;
    bool isDense = false;
    bool alignLabelWithHint = false;
    // Line height of the label as a multiple of its size; unset: the font's own.
    std::optional<double> labelLineHeight;
    bool hasBorder = true;
    ZMFloatingLabelBehavior floatingLabelBehavior = ZMFloatingLabelBehavior::automatic;
    bool enabled = true;

    bool operator==(const ZMInputDecoration&) const = default;
};

}  // namespace pkg_widgets
