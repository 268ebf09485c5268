/*
 * Lays out a title and a host widget for actions in a bar of fixed height, and keeps both in step
 * with the ambient theme. The constructor builds the children first, then connects render to theme
 * changes and calls it once. render stores the colours that paintEvent later fills with, and gives
 * the actions host a theme override of its own. Whatever addAction inserts sits below that host
 * and so finds the adjusted theme.
 */
#include "pkg_application_scaffold/widgets/zm_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"

namespace pkg_application_scaffold {

using pkg_themes::ZMThemeData;
using pkg_themes::ZMThemeScope;

namespace {
constexpr int kTitleSpacing = 16;
constexpr double kDefaultTitleSize = 22;
}  // namespace

ZMAppBar::ZMAppBar(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ZMAppBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kPreferredHeight);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kTitleSpacing, 0, 0, 0);
    layout->setSpacing(0);

    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("ZMAppBarTitle"));
    layout->addWidget(title_, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("ZMAppBarActions"));
    actionsLayout_ = new QHBoxLayout(actions_);
    actionsLayout_->setContentsMargins(0, 0, 0, 0);
    actionsLayout_->setSpacing(0);
    layout->addWidget(actions_, 0, Qt::AlignVCenter);

    connect(&ZMThemeScope::instance(), &ZMThemeScope::themeChanged, this, &ZMAppBar::render);
    render();
}

void ZMAppBar::addAction(QWidget* action) {
    // The layout belongs to the actions host, so adding the widget also makes it a child of that
    // host, under its theme override.
    actionsLayout_->addWidget(action, 0, Qt::AlignVCenter);
}

void ZMAppBar::addSpacing(int width) {
    actionsLayout_->addSpacing(width);
}

QString ZMAppBar::title() const {
    return title_->text();
}

QSize ZMAppBar::sizeHint() const {
    return QSize(QWidget::sizeHint().width(), kPreferredHeight);
}

void ZMAppBar::render() {
    // Read the theme above the actions' own override, which this bar put there.
    const ZMThemeData& theme = ZMThemeScope::of(this);
    const auto& appBar = theme.appBarTheme;
    // The app bar's own colours win; the colour scheme fills in whichever of the two is unset.
    background_ = appBar.backgroundColor.value_or(theme.colorScheme.surface);
    foreground_ = appBar.foregroundColor.value_or(theme.colorScheme.onSurface);

    QFont font = title_->font();
    const auto titleStyle = appBar.titleTextStyle.value_or(theme.textTheme.titleLarge);
    font.setPixelSize(qRound(titleStyle.fontSize.value_or(kDefaultTitleSize)));
    title_->setFont(font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, foreground_);
    title_->setPalette(palette);

    pkg_themes::ZMIconThemeData iconTheme;
    iconTheme.color = appBar.foregroundColor;
    ZMThemeData actionTheme = theme;
    actionTheme.iconTheme = iconTheme;
    // Replaces the whole set of extensions, so none from the ambient theme are carried into the
    // override.
    actionTheme.extensions =
        pkg_themes::ZMThemeExtensions{std::make_shared<pkg_themes::ZMButtonThemeExtension>(
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, true, true)};
    // An override is set only when there is none yet or its content differs, so repeated calls
    // under an unchanged theme leave the actions alone. The comparison has to come before
    // actionTheme is moved from.
    const bool changed =
        !ZMThemeScope::hasOverride(actions_) || !(ZMThemeScope::of(actions_) == actionTheme);
    if (changed) {
        ZMThemeScope::setOverride(actions_, std::move(actionTheme));
    }
    // The new background is only stored above; this schedules the paintEvent that draws it.
    update();
}

void ZMAppBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

}  // namespace pkg_application_scaffold
