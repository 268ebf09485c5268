/*
 * Keeps one process-wide resolver that icons ask for their ambient colour and size. A new resolver
 * is stored before changed() goes out, so icons reacting to the signal already get its answers.
 */
#include "pkg_icons/common/zm_icon_theme.h"

namespace pkg_icons {

ZMIconTheme& ZMIconTheme::instance() {
    static ZMIconTheme theme;
    return theme;
}

ZMIconThemeData ZMIconTheme::of(const QWidget* widget) {
    const Resolver& resolver = instance().resolver_;
    return resolver ? resolver(widget) : ZMIconThemeData{};
}

void ZMIconTheme::setResolver(Resolver resolver) {
    instance().resolver_ = std::move(resolver);
    instance().notifyChanged();
}

void ZMIconTheme::notifyChanged() {
    emit changed();
}

}  // namespace pkg_icons
