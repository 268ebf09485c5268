#pragma once

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace pkg_icons {

// The icon theme in force at one place of the widget tree.
struct ZMIconThemeData {
    std::optional<QColor> color;
    std::optional<qreal> size;

    bool operator==(const ZMIconThemeData&) const = default;
};

// Where icons find their ambient icon theme. The icon set knows nothing about themes: the
// theme layer installs a resolver (pkg_widgets::installThemeBridge) and forwards its change
// signal, on which every icon re-renders. Without a resolver the theme is empty.
class ZMIconTheme : public QObject {
    Q_OBJECT

public:
    using Resolver = std::function<ZMIconThemeData(const QWidget*)>;

    static ZMIconTheme& instance();

    static ZMIconThemeData of(const QWidget* widget);

    // Replaces the resolver (an empty function removes it) and tells every icon.
    static void setResolver(Resolver resolver);

    // Tells every icon that the themes changed.
    void notifyChanged();

signals:
    void changed();

private:
    ZMIconTheme() = default;

    Resolver resolver_;
};

}  // namespace pkg_icons
