/*
 * Builds on BaseTheme's output and swaps in its own app bar. The constructor supplies four
 * colours, create() runs build(), and from() turns a base theme into the branded one, choosing the
 * app bar by the brightness of the result.
 */
#include "pkg_themes/themes/theme_quendo.h"

#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_themes/extensions/zm_theme_data_extension.h"
#include "pkg_themes/utils/zm_lerp.h"

namespace pkg_themes {

namespace CE = pkg_core_ui::ColorExtension;

const ThemeQuendo& ThemeQuendo::instance() {
    static const std::unique_ptr<ThemeQuendo> theme = create();
    return *theme;
}

std::unique_ptr<ThemeQuendo> ThemeQuendo::create() {
    std::unique_ptr<ThemeQuendo> theme(new ThemeQuendo());
    theme->build();
    return theme;
}

ThemeQuendo::ThemeQuendo()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFF1E358C), argb(0xFF001489), argb(0xFFBEDCF9)) {}

ZMThemeData ThemeQuendo::from(const ZMThemeData& base) const {
    // The base step comes first, since the brightness test and the primary colour below are both
    // read from its result.
    ZMThemeData r = BaseTheme::from(base);
    const QColor white = argb(0xFFFFFFFF);
    // A new app bar theme: what the base theme set besides these is dropped on purpose.
    ZMAppBarTheme appBar;
    appBar.centerTitle = false;
    if (ZMThemeDataExtension::isLight(r)) {
        appBar.backgroundColor = white;
        appBar.foregroundColor = r.colorScheme.primary;
        // iconTheme is optional and empty in a new app bar theme, so it needs a value before its
        // colour can be set through the arrow.
        appBar.iconTheme = ZMIconThemeData{};
        appBar.iconTheme->color = r.colorScheme.primary;
    } else {
        const QColor onWhite = CE::mostContrastingBlackOrWhite(white);
        appBar.backgroundColor = CE::darken(white, 100);
        appBar.foregroundColor = onWhite;
        appBar.iconTheme = ZMIconThemeData{};
        appBar.iconTheme->color = onWhite;
    }
    r.appBarTheme = appBar;
    return r;
}

}  // namespace pkg_themes
