#pragma once

#include <QWidget>

#include <optional>

#include "pkg_dark_mode/enums/zm_theme_mode.h"
#include "pkg_feedback/enums/feedback_mode.h"
#include "pkg_feedback/vo/feedback_theme_data.h"

namespace pkg_feedback {

class FeedbackController;
class FeedbackWidget;

// Wraps the application root so the user can point at a problem: on controller()->show()
// the application shrinks into a screenshot area beside a column of drawing controls, above
// a sheet with a text field; on submit the application area is captured as PNG and handed,
// with the text, to the callback given to show().
//
//     auto* overlay = new pkg_feedback::FeedbackOverlay(appRoot, window);
//     window->setCentralWidget(overlay);
//     overlay->controller()->show([](const pkg_feedback::UserFeedback& feedback) { ... });
//
// Closed, the overlay is a plain container: the application lays out, paints and takes
// input as without it. The overlay owns the application root from then on.
class FeedbackOverlay : public QWidget {
    Q_OBJECT

public:
    explicit FeedbackOverlay(QWidget* child, QWidget* parent = nullptr);
    ~FeedbackOverlay() override;

    FeedbackController* controller() const { return controller_; }
    FeedbackWidget* feedbackWidget() const { return feedbackWidget_; }
    QWidget* child() const { return child_; }

    // The controller of the nearest overlay above context (context itself included); throws
    // FeedbackException when there is none, which is a programming error.
    static FeedbackController* of(const QWidget* context);
    // The nearest overlay above context, or null.
    static FeedbackOverlay* nearest(const QWidget* context);

    // Light or dark: themeMode chooses darkTheme (when given) when dark, else theme; absent
    // themes mean the defaults.
    void setThemeMode(pkg_dark_mode::ZMThemeMode mode);
    void setTheme(std::optional<FeedbackThemeData> theme);
    void setDarkTheme(std::optional<FeedbackThemeData> theme);
    pkg_dark_mode::ZMThemeMode themeMode() const { return themeMode_; }

    // The mode on every (re)build, draw in the program.
    void setMode(FeedbackMode mode);
    // Screenshot pixels per logical pixel, 3.0 in the program.
    void setPixelRatio(double pixelRatio);
    double pixelRatio() const { return pixelRatio_; }

    // The overlay's theme as chosen now.
    FeedbackThemeData currentTheme() const;
    // Whether the platform shows itself dark (the "system" theme mode).
    static bool platformIsDark();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void applyThemeData();
    std::optional<FeedbackThemeData> buildThemeData() const;

    QWidget* child_;
    FeedbackController* controller_;
    FeedbackWidget* feedbackWidget_;
    pkg_dark_mode::ZMThemeMode themeMode_ = pkg_dark_mode::ZMThemeMode::system;
    std::optional<FeedbackThemeData> theme_;
    std::optional<FeedbackThemeData> darkTheme_;
    FeedbackMode mode_ = FeedbackMode::draw;
    double pixelRatio_ = 3.0;
};

}  // namespace pkg_feedback
