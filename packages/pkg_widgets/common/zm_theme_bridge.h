#pragma once

namespace pkg_widgets {

// Lets the icon set read the ambient theme: icons take their default size and colour from
// the icon theme of pkg_themes::ZMThemeScope::of(icon) and re-render on themeChanged().
// Idempotent; kit widgets that show icons call it, the application calls it at start-up so
// that icons placed by its own code follow the theme as well.
void installThemeBridge();

}  // namespace pkg_widgets
