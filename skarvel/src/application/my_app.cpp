#include "my_app.h"

#include <QToolTip>
#include <QVBoxLayout>

#include "pages/my_page.h"
#include "pkg_core_ui/interfaces/i_application.h"
#include "pkg_core_ui/navigation/navigator_key.h"
#include "pkg_dark_mode/models/zm_dark_mode_model.h"
#include "pkg_feedback/enums/feedback_mode.h"
#include "pkg_feedback/vo/feedback_theme_data.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_state_management/common/zm_consumer2.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_themes/models/zm_theme_model.h"
#include "pkg_themes/scope/zm_theme_scope.h"
#include "window_geometry.h"

namespace skarvel {

using pkg_dark_mode::ZMDarkModeModel;
using pkg_dark_mode::ZMThemeMode;
using pkg_themes::ZMThemeData;
using pkg_themes::ZMThemeModel;
using pkg_themes::ZMThemeScope;

MyApp::MyApp(QWidget* parent, const QString& applicationsRoot) : QWidget(parent) {
    setObjectName(QStringLiteral("MyApp"));
    window()->setWindowTitle(QStringLiteral("Skarvel"));
    pkg_core_ui::NavigatorKey::attach(this);

    themeAnimation_ = new QVariantAnimation(this);
    themeAnimation_->setDuration(kThemeAnimationMs);
    themeAnimation_->setEasingCurve(QEasingCurve::Linear);
    themeAnimation_->setStartValue(0.0);
    themeAnimation_->setEndValue(1.0);
    connect(themeAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& t) { applyTheme(pkg_themes::lerp(from_, to_, t.toDouble())); });
    connect(themeAnimation_, &QVariantAnimation::finished, this, [this] { applyTheme(to_); });

    // The page must find the theme in force when it is first built.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The application widget, made below the models and then handed to the overlay, which
    // keeps it a descendant of this root.
    application_ = new QWidget(this);
    application_->setObjectName(QStringLiteral("Application"));
    auto* applicationLayout = new QVBoxLayout(application_);
    applicationLayout->setContentsMargins(0, 0, 0, 0);
    overlay_ = new pkg_feedback::FeedbackOverlay(application_, this);
    overlay_->setMode(pkg_feedback::FeedbackMode::draw);
    overlay_->setPixelRatio(3.0);
    overlay_->setDarkTheme(pkg_feedback::FeedbackThemeData::dark());
    layout->addWidget(overlay_);
    new pkg_state_management::ZMConsumer2<ZMDarkModeModel, ZMThemeModel>(
        this, [this](ZMDarkModeModel& darkMode, ZMThemeModel& themes) {
            pkg_feedback::FeedbackThemeData::Params light;
            light.colorScheme = themes.light().colorScheme;
            overlay_->setTheme(pkg_feedback::FeedbackThemeData(light));
            overlay_->setThemeMode(darkMode.themeMode());
            render(darkMode.themeMode() == ZMThemeMode::dark ? themes.dark() : themes.light());
        });
    applicationLayout->addWidget(new MyPage(application_, applicationsRoot));

    windowListener_ = new WindowGeometryListener(window(), []() -> pkg_core_ui::IApplication& {
        return pkg_state_management::ZMProvider<pkg_core_ui::IApplication>::of(
            pkg_core_ui::NavigatorKey::currentContext());
    });
}

bool MyApp::isAnimatingTheme() const {
    return themeAnimation_->state() == QAbstractAnimation::Running;
}

void MyApp::render(const ZMThemeData& target) {
    if (!themed_) {
        themed_ = true;
        to_ = target;
        applyTheme(target);
        applyToolTips(target);
        return;
    }
    if (target == to_) {
        return;
    }
    applyToolTips(target);
    // Start from what is on screen, so a switch during an animation does not jump.
    from_ = shown_;
    to_ = target;
    themeAnimation_->stop();
    themeAnimation_->start();
}

void MyApp::applyTheme(const ZMThemeData& theme) {
    shown_ = theme;
    // Palette and font reach every widget below the window. While the overlay is open the
    // application is hosted in a window of its own, which does not inherit the main window's
    // palette: it gets its own copy.
    ZMThemeScope::applyPaletteAndFont(window(), theme);
    ZMThemeScope::applyPaletteAndFont(application_, theme);
    ZMThemeScope::instance().setApplicationTheme(theme);
}

void MyApp::applyToolTips(const ZMThemeData& theme) {
    // Tooltips are windows of their own: they take the theme's tooltip colours from their
    // own palette. A style sheet would say more (padding, corners), but any style sheet
    // above the catalogue stops the theme's palette from reaching it.
    QToolTip::setPalette(ZMThemeScope::paletteFor(theme));
}

}  // namespace skarvel
