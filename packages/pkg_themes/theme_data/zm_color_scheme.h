/*
 * Holds a brightness and the colours that go with it as a plain value that can be copied, compared
 * and blended.
 */
#pragma once

#include <QColor>

#include "pkg_themes/theme_data/zm_brightness.h"

namespace pkg_themes {

// The Material 3 colour roles. Every role is always set.
struct ZMColorScheme {
    // Starts as light, so a dark scheme has to set it; isLight() goes by this field and not by the
    // colours.
    ZMBrightness brightness = ZMBrightness::light;

    // A default-constructed QColor is invalid, so whoever fills a scheme must assign each role.
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor inversePrimary;

    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;

    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;

    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;

    QColor surface;
    QColor onSurface;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceTint;
    // paletteFor uses this pair for tooltips whose theme names no colours.
    QColor inverseSurface;
    QColor onInverseSurface;

    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;

    // QColor compares its colour model too, so the same red given as RGB and as HSV counts as
    // different.
    bool operator==(const ZMColorScheme&) const = default;
};

// Every role interpolated; brightness from b.
ZMColorScheme lerp(const ZMColorScheme& a, const ZMColorScheme& b, double t);

}  // namespace pkg_themes
