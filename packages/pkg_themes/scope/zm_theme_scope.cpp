/*
 * Keeps the application theme and the overrides of single widgets in one shared object, and
 * translates themes into Qt palettes, fonts and style sheets. of() climbs from a widget through
 * its parents to the nearest override and falls back to the application theme. Setting or clearing
 * a theme changes that state first and emits themeChanged() afterwards, so listeners that call
 * of() see the new theme. The translating functions use only the theme they are given, not the
 * shared state.
 */
#include "pkg_themes/scope/zm_theme_scope.h"

#include <QFont>
#include <QWidget>

#include <cmath>
#include <utility>

#include "pkg_themes/themes/theme_zelmor.h"

namespace pkg_themes {

namespace {

// Marks the part of a style sheet that belongs to the theme, so that it can be replaced
// without touching rules of the widget's own.
const QString kSheetBegin = QStringLiteral("/* pkg_themes begin */");
const QString kSheetEnd = QStringLiteral("/* pkg_themes end */");

// Opaque colours become "#rrggbb". Others are written with alpha on the 0 to 255 scale, so black
// at alpha 128 gives "rgba(0, 0, 0, 128)".
QString cssColor(const QColor& c) {
    if (c.alpha() == 255) {
        return c.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Qt lays out style-sheet boxes in whole pixels.
QString px(double v) {
    // Halves round away from zero: 2.5 gives "3px" and 0.4 gives "0px".
    return QString::number(std::lround(v)) + QStringLiteral("px");
}

// Cuts out the marked section and joins what stood before and after it. A sheet without the begin
// marker comes back unchanged, not even trimmed.
QString withoutThemeSection(const QString& sheet) {
    const qsizetype begin = sheet.indexOf(kSheetBegin);
    if (begin < 0) {
        return sheet;
    }
    const qsizetype end = sheet.indexOf(kSheetEnd, begin);
    // With no end marker there is no telling where the section stops, so everything from the begin
    // marker on is dropped.
    if (end < 0) {
        return sheet.left(begin).trimmed();
    }
    return (sheet.left(begin) + sheet.mid(end + kSheetEnd.size())).trimmed();
}

}  // namespace

ZMThemeScope::ZMThemeScope() = default;

ZMThemeScope& ZMThemeScope::instance() {
    static ZMThemeScope scope;
    return scope;
}

const ZMThemeData& ZMThemeScope::of(const QWidget* w) {
    const ZMThemeScope& scope = instance();
    // The widget itself is tried first, so its own override beats one further up. parentWidget()
    // also leads from a dialog to the window it was opened for, which lets the dialog take on that
    // window's override. A null w skips the loop and gets the application theme.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const auto it = scope.overrides_.find(p);
        if (it != scope.overrides_.end()) {
            return it->second;
        }
    }
    return scope.applicationTheme();
}

void ZMThemeScope::setOverride(QWidget* host, ZMThemeData theme) {
    if (!host) {
        return;
    }
    ZMThemeScope& scope = instance();
    const auto [it, inserted] = scope.overrides_.insert_or_assign(host, std::move(theme));
    // Connected for a new entry only. Replacing the theme of a host that already has one keeps the
    // existing connection instead of adding another.
    if (inserted) {
        // Only the pointer is used: by then the object is no longer a widget.
        connect(host, &QObject::destroyed, &scope,
                [&scope](QObject* gone) { scope.overrides_.erase(gone); });
    }
    // Nothing depends on an override once its host is gone, so that removal stays silent.
    emit scope.themeChanged();
}

void ZMThemeScope::clearOverride(QWidget* host) {
    ZMThemeScope& scope = instance();
    // Clearing a host that has no override changes nothing, so no signal goes out and listeners
    // are spared a re-render.
    if (!host || scope.overrides_.erase(host) == 0) {
        return;
    }
    // Without this, setting an override on the same host again would insert a new entry and add a
    // second connection beside the old one.
    disconnect(host, &QObject::destroyed, &scope, nullptr);
    emit scope.themeChanged();
}

bool ZMThemeScope::hasOverride(const QWidget* host) {
    return instance().overrides_.count(host) > 0;
}

void ZMThemeScope::setApplicationTheme(const ZMThemeData& theme) {
    applicationTheme_ = theme;
    emit themeChanged();
}

const ZMThemeData& ZMThemeScope::applicationTheme() const {
    return applicationTheme_ ? *applicationTheme_ : ThemeZelmor::instance().light();
}

QPalette ZMThemeScope::paletteFor(const ZMThemeData& theme) {
    const ZMColorScheme& cs = theme.colorScheme;
    // The two-colour constructor derives the bevel shades (light, mid, dark) from the button.
    QPalette p(cs.surfaceContainer, theme.scaffoldBackgroundColor);
    p.setColor(QPalette::Window, theme.scaffoldBackgroundColor);
    p.setColor(QPalette::WindowText, cs.onSurface);
    p.setColor(QPalette::Base, cs.surface);
    p.setColor(QPalette::AlternateBase, cs.surfaceContainerLow);
    p.setColor(QPalette::Text, cs.onSurface);
    p.setColor(QPalette::Button, cs.surfaceContainer);
    p.setColor(QPalette::ButtonText, cs.onSurface);
    p.setColor(QPalette::Highlight, cs.primary);
    p.setColor(QPalette::HighlightedText, cs.onPrimary);
    p.setColor(QPalette::PlaceholderText, cs.onSurfaceVariant);
    p.setColor(QPalette::Link, cs.primary);
    p.setColor(QPalette::LinkVisited, cs.primary);

    const ZMTooltipTheme& tip = theme.tooltipTheme;
    // The tooltip's own colours win. Where the theme leaves one unset, the matching colour of the
    // inverse surface pair is used instead.
    const std::optional<QColor> tipFill = tip.decoration ? tip.decoration->color : std::nullopt;
    const std::optional<QColor> tipText = tip.textStyle ? tip.textStyle->color : std::nullopt;
    p.setColor(QPalette::ToolTipBase, tipFill.value_or(cs.inverseSurface));
    p.setColor(QPalette::ToolTipText, tipText.value_or(cs.onInverseSurface));

    // Has to follow the calls above: setColor without a group writes the disabled group too and
    // would overwrite these. Only text roles are dimmed; backgrounds look the same when disabled.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText, QPalette::HighlightedText}) {
        p.setColor(QPalette::Disabled, role, theme.disabledColor);
    }
    return p;
}

// Writes a declaration only for what the theme sets. A tooltip theme with white text of size 12
// and nothing else gives "QToolTip { color: #ffffff; font-size: 12px; }". With nothing set the
// result is empty, which applyToWidget takes to mean that no section is needed.
QString ZMThemeScope::toolTipStyleSheet(const ZMThemeData& theme) {
    const ZMTooltipTheme& tip = theme.tooltipTheme;
    QStringList rules;
    if (tip.decoration) {
        const ZMBoxDecoration& d = *tip.decoration;
        if (d.color) {
            rules << QStringLiteral("background-color: %1;").arg(cssColor(*d.color));
        }
        if (d.border) {
            // The top side speaks for all four, as a single border declaration is written.
            const ZMBorderSide& side = d.border->top;
            if (side.style == ZMBorderStyle::none || side.width <= 0) {
                rules << QStringLiteral("border: none;");
            } else {
                rules << QStringLiteral("border: %1 solid %2;")
                             .arg(px(side.width), cssColor(side.color));
            }
        }
        if (d.borderRadius) {
            rules << QStringLiteral("border-radius: %1;").arg(px(*d.borderRadius));
        }
    }
    if (tip.padding) {
        const QMarginsF& m = *tip.padding;
        // Style sheets list padding clockwise from the top, while QMarginsF starts at the left:
        // QMarginsF(1, 2, 3, 4) gives "padding: 2px 3px 4px 1px;".
        rules << QStringLiteral("padding: %1 %2 %3 %4;")
                     .arg(px(m.top()), px(m.right()), px(m.bottom()), px(m.left()));
    }
    if (tip.textStyle) {
        if (tip.textStyle->color) {
            rules << QStringLiteral("color: %1;").arg(cssColor(*tip.textStyle->color));
        }
        if (tip.textStyle->fontSize) {
            rules << QStringLiteral("font-size: %1;").arg(px(*tip.textStyle->fontSize));
        }
    }
    if (rules.isEmpty()) {
        return {};
    }
    return QStringLiteral("QToolTip { ") + rules.join(QLatin1Char(' ')) + QStringLiteral(" }");
}

void ZMThemeScope::applyPaletteAndFont(QWidget* w, const ZMThemeData& theme) {
    if (!w) {
        return;
    }
    w->setPalette(paletteFor(theme));
    // An unset, zero or negative size leaves the widget's font alone, as Qt accepts only pixel
    // sizes above zero.
    if (const std::optional<double>& size = theme.textTheme.bodyMedium.fontSize;
        size && *size > 0) {
        // Starting from the widget's present font keeps its family and weight; only the size
        // changes, 14.5 becoming 15 pixels.
        QFont font = w->font();
        font.setPixelSize(static_cast<int>(std::lround(*size)));
        w->setFont(font);
    }
}

void ZMThemeScope::applyToWidget(QWidget* w, const ZMThemeData& theme) {
    if (!w) {
        return;
    }
    applyPaletteAndFont(w, theme);

    // The old section goes before a new one is added, so repeated calls do not pile up sections,
    // and a theme without tooltip rules removes the one left by an earlier theme.
    QString sheet = withoutThemeSection(w->styleSheet());
    const QString rule = toolTipStyleSheet(theme);
    if (!rule.isEmpty()) {
        if (!sheet.isEmpty()) {
            sheet += QLatin1Char('\n');
        }
        // The section is put at the end, so rules of the widget's own that stood after the old
        // section now come before it.
        sheet += kSheetBegin + QLatin1Char('\n') + rule + QLatin1Char('\n') + kSheetEnd;
    }
    // Setting a style sheet makes Qt restyle the widget and its children, so an unchanged text is
    // not set again.
    if (sheet != w->styleSheet()) {
        w->setStyleSheet(sheet);
    }
}

}  // namespace pkg_themes
