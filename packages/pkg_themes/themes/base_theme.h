#pragma once

#include <QColor>

#include <memory>
#include <optional>

#include "pkg_themes/interfaces/i_theme.h"
#include "pkg_themes/theme_data/zm_theme_data.h"
#include "pkg_themes/theme_extensions/zm_theme_extensions.h"

namespace pkg_themes {

// The options of a BaseTheme beside its four brand colours.
struct BaseThemeOptions {
    std::optional<QColor> appBar;    // app bar background; primary when unset
    std::optional<QColor> onAppBar;  // app bar foreground; by contrast when unset
    bool withDefaultButtonShapes = false;
    ZMThemeExtensions extensions;       // both variants
    ZMThemeExtensions extensionsLight;  // light variant only
    ZMThemeExtensions extensionsDark;   // dark variant only
};

// Turns four brand colours and a few options into a light and a dark theme. The dark variant
// greys every brand colour, surfaces are white (light) or black (dark) and every "on" colour
// is black or white by contrast.
//
// Construction has two phases: the constructor stores the inputs, build() derives both
// themes through the virtual from(), so that a subclass's from() takes effect (a virtual call
// inside a constructor would not reach it). Use create() or a subclass's factory.
class BaseTheme : public ITheme {
public:
    using Options = BaseThemeOptions;

    static std::unique_ptr<BaseTheme> create(const QColor& accent, const QColor& primary,
                                             const QColor& secondary, const QColor& tertiary,
                                             Options options = {});

    // Throw std::logic_error before build().
    const ZMThemeData& light() const override;
    const ZMThemeData& dark() const override;

    // The theme derived from base, one of the standard themes; its brightness picks the
    // variant.
    virtual ZMThemeData from(const ZMThemeData& base) const;

    const QColor& accent() const { return accent_; }
    const QColor& primary() const { return primary_; }
    const QColor& secondary() const { return secondary_; }
    const QColor& tertiary() const { return tertiary_; }
    const QColor& highlight() const { return highlight_; }
    const Options& options() const { return options_; }

protected:
    BaseTheme(const QColor& accent, const QColor& primary, const QColor& secondary,
              const QColor& tertiary, Options options = {});

    // Sets the light and the dark theme from the standard themes; only the first call counts.
    void build();

private:
    // The brand colours of one variant.
    struct Colors {
        QColor p, s, t, a, h, w;
        bool light;
    };

    Colors colorsFor(const ZMThemeData& base) const;
    ZMThemeExtensions extensionsFor(const Colors& c) const;

    ZMColorScheme styleColorScheme(const ZMColorScheme& base, const Colors& c) const;
    ZMTextTheme styleTextTheme(const ZMThemeData& base) const;
    ZMTextTheme stylePrimaryTextTheme(const ZMThemeData& base) const;
    ZMAppBarTheme styleAppBarTheme(const ZMThemeData& base, const Colors& c) const;
    ZMDialogTheme styleDialogTheme(const Colors& c) const;
    ZMButtonStyle styleButton(const QColor& color, const QColor& w) const;
    ZMButtonStyle styleElevatedButtonTheme(const Colors& c) const;
    ZMButtonStyle styleFilledButtonTheme(const Colors& c) const;
    ZMButtonStyle styleTextButtonTheme(const ZMThemeData& base, const QColor& w) const;
    ZMButtonStyle styleOutlinedButtonTheme(const QColor& color) const;
    ZMIconThemeData styleIconTheme(const ZMThemeData& base, const QColor& color) const;
    ZMSnackBarTheme styleSnackBarTheme(const QColor& color) const;
    ZMDatePickerTheme styleDatePickerTheme(const Colors& c) const;
    ZMFloatingActionButtonTheme styleFloatingActionButtonTheme(const QColor& accent) const;
    ZMTabBarTheme styleTabBarTheme(const Colors& c) const;
    ZMTooltipTheme styleTooltipTheme() const;
    ZMPopupMenuTheme stylePopupMenuTheme(const QColor& w) const;

    QColor accent_;
    QColor primary_;
    QColor secondary_;
    QColor tertiary_;
    QColor highlight_;
    Options options_;
    std::optional<ZMThemeData> light_;
    std::optional<ZMThemeData> dark_;
};

}  // namespace pkg_themes
