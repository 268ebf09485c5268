#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "pkg_themes/theme_data/zm_theme_data.h"

namespace pkg_feedback {
class FeedbackOverlay;
}

namespace skarvel {

class WindowGeometryListener;

// The root of the program's own interface: applies the theme of the current dark-mode
// setting to the whole window (animated over 200 ms), holds the navigator key, shows the
// only page and remembers the window's size and position.
class MyApp : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThemeAnimationMs = 200;

    MyApp(QWidget* parent, const QString& applicationsRoot);

    WindowGeometryListener* windowListener() const { return windowListener_; }
    pkg_feedback::FeedbackOverlay* overlay() const { return overlay_; }
    const pkg_themes::ZMThemeData& shownTheme() const { return shown_; }
    bool isAnimatingTheme() const;

private:
    void render(const pkg_themes::ZMThemeData& target);
    void applyTheme(const pkg_themes::ZMThemeData& theme);
    void applyToolTips(const pkg_themes::ZMThemeData& theme);

    WindowGeometryListener* windowListener_ = nullptr;
    QWidget* application_ = nullptr;
    pkg_feedback::FeedbackOverlay* overlay_ = nullptr;
    QVariantAnimation* themeAnimation_;
    pkg_themes::ZMThemeData from_;
    pkg_themes::ZMThemeData to_;
    pkg_themes::ZMThemeData shown_;
    bool themed_ = false;
};

}  // namespace skarvel
