/*
 * Keeps the settings of the feedback surface (theme choice, mode, pixel ratio) and passes them to
 * one FeedbackWidget that fills it. Visibility belongs to the controller: its changed signal, like
 * the setters here, ends in rebuild(), which hands over the whole state anew. Theme changes are
 * attached first, because rebuild() reads the palette back from the attached theme. No layout is
 * installed, so geometry, size hints and size policy are mirrored from the inner widget by hand.
 */
#include "pkg_feedback/widgets/feedback_overlay.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

#include "pkg_feedback/common/feedback_theme.h"
#include "pkg_feedback/exceptions/feedback_exception.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/pass_through_sizes.h"

namespace pkg_feedback {

FeedbackOverlay::FeedbackOverlay(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child), controller_(new FeedbackController(this)) {
    Q_ASSERT(child != nullptr);
    setObjectName(QStringLiteral("feedback_overlay"));
    // The theme must be attached before FeedbackWidget is made: that constructor already reads the
    // palette and looks up the nearest theme to follow its changes.
    FeedbackTheme::attach(this, buildThemeData());
    feedbackWidget_ = new FeedbackWidget(child, controller_, this);
    feedbackWidget_->setGeometry(rect());
    setSizePolicy(feedbackWidget_->sizePolicy());
    connect(controller_, &FeedbackController::changed, this, [this] { rebuild(); });
    rebuild();
}

FeedbackOverlay::~FeedbackOverlay() = default;

// Walks up the parents from context itself, so the innermost of nested overlays wins; a null
// context gives null.
FeedbackOverlay* FeedbackOverlay::nearest(const QWidget* context) {
    for (const QWidget* w = context; w != nullptr; w = w->parentWidget()) {
        if (auto* overlay = qobject_cast<FeedbackOverlay*>(const_cast<QWidget*>(w))) {
            return overlay;
        }
    }
    return nullptr;
}

FeedbackController* FeedbackOverlay::of(const QWidget* context) {
    if (FeedbackOverlay* overlay = nearest(context)) {
        return overlay->controller_;
    }
    throw FeedbackException(QStringLiteral("No FeedbackOverlay above this widget"));
}

void FeedbackOverlay::setThemeMode(pkg_dark_mode::ZMThemeMode mode) {
    themeMode_ = mode;
    applyThemeData();
}

void FeedbackOverlay::setTheme(std::optional<FeedbackThemeData> theme) {
    theme_ = std::move(theme);
    applyThemeData();
}

void FeedbackOverlay::setDarkTheme(std::optional<FeedbackThemeData> theme) {
    darkTheme_ = std::move(theme);
    applyThemeData();
}

void FeedbackOverlay::setMode(FeedbackMode mode) {
    mode_ = mode;
    rebuild();
}

void FeedbackOverlay::setPixelRatio(double pixelRatio) {
    pixelRatio_ = pixelRatio;
    rebuild();
}

bool FeedbackOverlay::platformIsDark() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // An unknown scheme counts as light.
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // Qt before 6.5 does not report the colour scheme: judge by the platform's palette.
    const QPalette palette = QGuiApplication::palette();
    // A background darker than its text means dark: lightness 40 under text of 230 gives true,
    // equal values give false.
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
#endif
}

std::optional<FeedbackThemeData> FeedbackOverlay::buildThemeData() const {
    const bool dark = themeMode_ == pkg_dark_mode::ZMThemeMode::dark ||
                      (themeMode_ == pkg_dark_mode::ZMThemeMode::system && platformIsDark());
    // Dark without a dark theme falls through to theme_, which may itself be empty.
    if (dark && darkTheme_.has_value()) {
        return darkTheme_;
    }
    return theme_;
}

FeedbackThemeData FeedbackOverlay::currentTheme() const {
    return FeedbackTheme::of(this);
}

void FeedbackOverlay::applyThemeData() {
    FeedbackTheme::attach(this, buildThemeData());
    rebuild();
}

void FeedbackOverlay::rebuild() {
    if (feedbackWidget_ == nullptr) {
        return;
    }
    // mode_ goes along each time, so a mode picked in the controls column is lost on any rebuild,
    // even one caused by a new pixel ratio.
    feedbackWidget_->rebuild(controller_->isVisible(), mode_, pixelRatio_,
                             FeedbackTheme::of(this).paletteColors());
}

QSize FeedbackOverlay::sizeHint() const {
    return feedbackWidget_->sizeHint();
}

QSize FeedbackOverlay::minimumSizeHint() const {
    return effectiveMinimumSize(feedbackWidget_);
}

void FeedbackOverlay::resizeEvent(QResizeEvent* event) {
    feedbackWidget_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void FeedbackOverlay::changeEvent(QEvent* event) {
    // The platform switched between light and dark.
    if ((event->type() == QEvent::ApplicationPaletteChange ||
         event->type() == QEvent::ThemeChange) &&
        themeMode_ == pkg_dark_mode::ZMThemeMode::system) {
        applyThemeData();
    }
    QWidget::changeEvent(event);
}

// With no layout installed, a size change of the inner widget arrives here as a LayoutRequest;
// updateGeometry() passes it on to the overlay's own parent.
bool FeedbackOverlay::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        setSizePolicy(feedbackWidget_->sizePolicy());
        updateGeometry();
    }
    return QWidget::event(event);
}

}  // namespace pkg_feedback
