#pragma once

#include <QColor>
#include <QList>

#include <optional>

#include "pkg_themes/theme_data/zm_brightness.h"
#include "pkg_themes/theme_data/zm_color_scheme.h"
#include "pkg_themes/theme_data/zm_text_style.h"

namespace pkg_feedback {

// Colours and text styles of the feedback overlay, independent of the application's theme.
// Immutable: the settable fields are given at construction, the rest are fixed.
class FeedbackThemeData {
public:
    // The settable fields; an absent one takes its default.
    struct Params {
        std::optional<QColor> background;
        std::optional<pkg_themes::ZMTextStyle> bottomSheetDescriptionStyle;
        std::optional<pkg_themes::ZMBrightness> brightness;
        std::optional<pkg_themes::ZMColorScheme> colorScheme;
        std::optional<QColor> dragHandleColor;
        std::optional<QColor> feedbackSheetColor;
    };

    FeedbackThemeData() : FeedbackThemeData(Params{}) {}
    explicit FeedbackThemeData(const Params& params);

    // The standard dark variant.
    static FeedbackThemeData dark();

    // The scheme used when none is given: the few roles that matter to the overlay, every
    // other role derived from them, surface = surface.
    static pkg_themes::ZMColorScheme defaultColorScheme(pkg_themes::ZMBrightness brightness,
                                                        const QColor& surface);

    pkg_themes::ZMBrightness brightness() const { return brightness_; }
    const QColor& background() const { return background_; }
    const QColor& feedbackSheetColor() const { return feedbackSheetColor_; }
    double sheetFraction() const { return 0.25; }
    QColor activeModeColor() const { return QColor::fromRgba(0xFF2196F3); }
    // The drawing palette in display order; the first is the initial drawing colour.
    QList<QColor> paletteColors() const;
    const pkg_themes::ZMTextStyle& bottomSheetDescriptionStyle() const {
        return bottomSheetDescriptionStyle_;
    }
    // The typed text: black on a light sheet, white at 87 % on a dark one.
    pkg_themes::ZMTextStyle inputTextStyle() const;
    bool sheetDraggable() const { return true; }
    const QColor& dragHandleColor() const { return dragHandleColor_; }
    const pkg_themes::ZMColorScheme& colorScheme() const { return colorScheme_; }

    bool operator==(const FeedbackThemeData&) const = default;

private:
    pkg_themes::ZMBrightness brightness_;
    QColor background_;
    QColor feedbackSheetColor_;
    pkg_themes::ZMTextStyle bottomSheetDescriptionStyle_;
    QColor dragHandleColor_;
    pkg_themes::ZMColorScheme colorScheme_;
};

}  // namespace pkg_feedback
