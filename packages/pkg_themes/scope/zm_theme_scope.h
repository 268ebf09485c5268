#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>
#include <unordered_map>

#include "pkg_themes/theme_data/zm_theme_data.h"

class QWidget;

namespace pkg_themes {

// The ambient theme of the widget tree: the application's theme, and subtree overrides
// attached to host widgets. Kit widgets read it with of() and re-render on themeChanged().
// UI thread only.
class ZMThemeScope : public QObject {
    Q_OBJECT

public:
    static ZMThemeScope& instance();

    // The override of w or of its nearest ancestor that has one, else the application theme;
    // the light Zelmor theme before any application theme is set. The reference is valid
    // until the next change of that theme; copy the theme to keep it.
    static const ZMThemeData& of(const QWidget* w);

    // Gives host and everything below it its own theme; replaces an earlier override of host.
    // The override goes away with host.
    static void setOverride(QWidget* host, ZMThemeData theme);
    static void clearOverride(QWidget* host);
    static bool hasOverride(const QWidget* host);

    void setApplicationTheme(const ZMThemeData& theme);
    const ZMThemeData& applicationTheme() const;

    // Maps the theme onto Qt: palette, default font size (body medium) and the tooltip rule
    // of the style sheet; the rest of w's style sheet is kept.
    static void applyToWidget(QWidget* w, const ZMThemeData& theme);
    // Only the palette and the default font size, no style sheet: below a style sheet Qt
    // stops passing the palette on, so a window whose children follow the theme uses this.
    static void applyPaletteAndFont(QWidget* w, const ZMThemeData& theme);

    static QPalette paletteFor(const ZMThemeData& theme);
    static QString toolTipStyleSheet(const ZMThemeData& theme);

signals:
    // After the application theme or an override was set or cleared.
    void themeChanged();

private:
    ZMThemeScope();

    std::unordered_map<const QObject*, ZMThemeData> overrides_;
    std::optional<ZMThemeData> applicationTheme_;
};

}  // namespace pkg_themes
