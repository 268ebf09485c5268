/*
 * Shows one installed application as a list row that starts it and offers its newer version.
 * AppWidget holds the record, and its controller builds a view from it; a changed record or a new
 * scan replaces the view, while the controller and the version it knows stay. The view's version
 * check reports a version to the controller, whose signal then updates the download button, the
 * hidden state of the offer and the accessible description. Skips are kept in the shared
 * SkippedUpdates, whose changed signal brings tiles of the same package into line.
 */
#include "app_widget.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include <QLabel>
#include "models/available_updates.h"
#include "models/download_model.h"
#include "models/frequently_used_model.h"
#include "models/skipped_updates.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/extensions/string_extension.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_core_ui/utils/desktop_actions.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "widgets/download_button.h"
#include "widgets/download_widget.h"

namespace skarvel {

namespace {
constexpr int kVerticalPadding = 6;
constexpr int kIconGap = 16;
constexpr int kMinimumHeight = 48;
}  // namespace

// ---- controller ----

AppWidgetController::AppWidgetController(AppWidget& widget) : QObject(&widget), widget_(&widget) {}

// The scan generation makes the key differ after each scan even for an unchanged bundle:
// "/Applications/Tool.app" in generation 3 gives "/Applications/Tool.app_3".
QString AppWidgetController::tileKey() const {
    return widget_->app().bundle() + QLatin1Char('_') + QString::number(widget_->scanGeneration());
}

QString AppWidgetController::versionKey() const {
    const AppInfo& app = widget_->app();
    return app.name() + QLatin1Char('_') + app.version() + QLatin1Char('_') +
           QString::number(widget_->scanGeneration());
}

// Drops the group's title, which the description starts with, and the dash after it. With the
// group "Graphics", "Graphics - image viewer" becomes "- image viewer", then "image viewer", and
// is returned as "Image viewer". A description that is nothing but the group's title gives an
// empty text.
QString AppWidgetController::cleanDescription() const {
    using namespace pkg_core::StringExtension;
    QString s = widget_->app().description();
    const QString& group = widget_->groupTitle();
    if (!group.isEmpty() && s.startsWith(group)) {
        s = afterFirst(s, group).trimmed();
    }
    if (s.startsWith(QLatin1Char('-'))) {
        s = afterFirst(s, QStringLiteral("-")).trimmed();
    }
    if (s.isEmpty()) {
        return QString();
    }
    const QString first = s.left(1);
    // Text whose first character is already upper case is returned as it is.
    return first == first.toLower() ? capitalizeFirst(s) : s;
}

QString AppWidgetController::executableOf(const AppInfo& app) {
    return app.bundle() + QStringLiteral("/Contents/MacOS/") + app.name();
}

// The checks come before the start so that a missing file and one that cannot be executed each get
// their own message. QFileInfo follows links, so a link whose target is gone counts as missing.
LaunchResult AppWidgetController::launch(const QString& executable) {
    LaunchResult result{executable, QString()};
    const QFileInfo file(executable);
    if (!file.exists()) {
        result.error = QStringLiteral("%1 does not exist").arg(executable);
        return result;
    }
    if (!file.isFile() || !file.isExecutable()) {
        result.error = QStringLiteral("%1 is not an executable file").arg(executable);
        return result;
    }
    // No shell: the path is the program, and it gets no arguments.
    result.error = pkg_core_ui::DesktopActions::current().launch(executable, {});
    return result;
}

// Checks where the executable really lies before starting it. For the bundle
// /Applications/Tool.app, the name "../../../Other.app/Contents/MacOS/Other" resolves to a file
// below /Applications/Other.app and is refused.
LaunchResult AppWidgetController::launch(const AppInfo& app) {
    const QString executable = executableOf(app);
    // A name or a link must not lead to a program elsewhere on the machine.
    const QString real = QFileInfo(executable).canonicalFilePath();
    // The canonical path is empty when the file does not exist; the check is skipped then, and the
    // other launch() reports the missing file.
    if (!real.isEmpty()) {
        const QString folder =
            QFileInfo(app.bundle() + QStringLiteral("/Contents/MacOS")).canonicalFilePath();
        // Both sides are canonical, so a bundle reached through a link still matches its own
        // files. The added slash keeps a neighbour such as "MacOS2" from passing as "MacOS".
        if (folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/'))) {
            return {
                executable,
                QStringLiteral("%1 lies outside %2/Contents/MacOS").arg(executable, app.bundle())};
        }
    }
    return launch(executable);
}

// A failed start is shown to the user and returns before the FrequentlyUsedModel is told, so that
// model hears of successful starts only. The message uses the description, the model the package
// name.
LaunchResult AppWidgetController::ON_LaunchApp(const QWidget* context) {
    const AppInfo& app = widget_->app();
    const LaunchResult result = launch(app);
    if (!result.started()) {
        pkg_application_scaffold::ZMMessageBar::show(
            context, QStringLiteral("Could not start %1: %2").arg(app.description(), result.error));
        return result;
    }
    pkg_state_management::ZMProvider<FrequentlyUsedModel>::of(context).launch(app.name());
    return result;
}

void AppWidgetController::ON_LatestVersionReceived(const QString& version) {
    // Stored before the signal, because slots connected to it read latestVersion() and
    // latestSkipped() back from the controller.
    latestVersion_ = version;
    // The download button is the only part that shows it.
    emit latestVersionChanged(version);
}

// Until a version has arrived nothing counts as skipped.
bool AppWidgetController::latestSkipped() const {
    return !latestVersion_.isEmpty() &&
           SkippedUpdates::isSkipped(widget_->app().name(), latestVersion_);
}

// Touches only the shared register: the view and the accessible description follow through
// SkippedUpdates::changed, as they do for a skip made on another tile.
void AppWidgetController::onSkipVersion() {
    if (!latestVersion_.isEmpty()) {
        SkippedUpdates::instance().skip(widget_->app().name(), latestVersion_);
    }
}

void AppWidgetController::onShowSkippedUpdate() {
    SkippedUpdates::instance().unskip(widget_->app().name());
}

// The widget is the view's parent, but rebuild() puts it into the layout and deletes it when the
// next one replaces it.
AppWidgetView* AppWidgetController::build() {
    return new AppWidgetView(*this, widget_);
}

// ---- view ----

AppWidgetView::AppWidgetView(AppWidgetController& controller, QWidget* parent)
    : ZMStatefulWidgetView(controller, parent) {
    // A reference into the widget, whose record configure() overwrites; the lambdas below that may
    // run later therefore capture a copy.
    const AppInfo& app = widget().app();
    setObjectName(controller.tileKey());
    // The application's own record, for the version check below it.
    pkg_state_management::ZMProvider<pkg_core::ZMBuildVersion>::provide(
        this, [app](QObject*) { return recordOf(app); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ListRow::kHorizontalPadding, kVerticalPadding,
                            ListRow::kHorizontalPadding, kVerticalPadding);
    row->setSpacing(kIconGap);
    row->addWidget(
        new pkg_icons::ZMIcon(pkg_icons::ZMIcons::application, ListRow::kIconSize, app.color()), 0,
        Qt::AlignVCenter);

    auto* titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    descriptionText_ = controller.cleanDescription();
    auto* description = new QLabel(descriptionText_);
    description->setObjectName(QStringLiteral("AppDescription"));
    // The text comes from the application's manifest, so markup in it must show as typed.
    description->setTextFormat(Qt::PlainText);
    titleColumn->addWidget(description, 0, Qt::AlignLeading);

    // A new check for every view, keyed like the view by the scan generation.
    // Made below the view, so that it finds the page's downloads register.
    auto* download = new DownloadWidget(
        [this, app, &controller](QWidget* host) {
            // The button starts with the version the controller already knows, which after a
            // rebuild may be one an earlier view's check found. This has to run before the
            // constructor goes on, since the connection and the busy check below use
            // downloadButton_.
            downloadButton_ = new DownloadButton(app, controller.latestVersion(), host);
            return downloadButton_;
        },
        this);
    versionCheck_ = new pkg_widgets::ZMPubDevVersion(
        this, download, false, false,
        [&controller](const QString& version) { controller.ON_LatestVersionReceived(version); });
    versionCheck_->setObjectName(controller.versionKey());
    connect(&controller, &AppWidgetController::latestVersionChanged, downloadButton_,
            &DownloadButton::setLatestVersion);
    // A skipped version is not offered; the version arrives before the offer, and a skip on
    // another tile of the package counts here too.
    auto applySkip = [this, &controller] {
        versionCheck_->setOfferHidden(controller.latestSkipped());
    };
    // Applied once by hand, because the controller may already hold a skipped version and would
    // send no signal for it. Both connections below have the view as their context, so they end
    // when a rebuild deletes it.
    applySkip();
    connect(&controller, &AppWidgetController::latestVersionChanged, this, applySkip);
    connect(&SkippedUpdates::instance(), &SkippedUpdates::changed, this,
            [applySkip, name = app.name()](const QString& package) {
                // The signal comes for any package; the others leave this offer alone.
                if (package == name) {
                    applySkip();
                }
            });
    // The offer carries the ring: while this package downloads, no waiting for the delay.
    if (downloadButton_->model().isBusy()) {
        versionCheck_->checkNow();
    }
    titleColumn->addWidget(versionCheck_, 0, Qt::AlignLeading);
    row->addLayout(titleColumn, 1);
}

// ---- widget ----

AppWidget::AppWidget(AppInfo app, QString groupTitle, int scanGeneration, QWidget* parent)
    : ListRow(parent),
      app_(std::move(app)),
      groupTitle_(std::move(groupTitle)),
      scanGeneration_(scanGeneration),
      controller_(new AppWidgetController(*this)) {
    // Always its full height: a long list scrolls instead of squeezing its tiles.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &ListRow::activated, this, &AppWidget::launch);
    // A screen reader hears the offer with the tile's name.
    connect(controller_, &AppWidgetController::latestVersionChanged, this,
            &AppWidget::describeUpdate);
    connect(&SkippedUpdates::instance(), &SkippedUpdates::changed, this,
            [this](const QString& package) {
                if (package == app_.name()) {
                    describeUpdate();
                }
            });
    // The layout must exist before the first rebuild(), which adds the view to it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Only the height has a lower bound: a hint of 300 x 40 becomes 300 x 48, while 300 x 60 stays.
// With the fixed vertical policy this hint is the tile's height.
QSize AppWidget::sizeHint() const {
    return ListRow::sizeHint().expandedTo(QSize(0, kMinimumHeight));
}

QString AppWidget::keyOf(const AppInfo& app) {
    // The bundle, not the name: a Finder copy of a bundle has the same name and version.
    return app.bundle() + QStringLiteral(", ") + app.version();
}

// Takes over a new record for an existing tile. The view is replaced only when one of the compared
// values differs; a new scan generation alone is enough, which gives the tile a fresh version
// check.
void AppWidget::configure(const AppInfo& app, const QString& groupTitle, int scanGeneration) {
    // Compared before the assignments, while the members still hold the old values.
    const bool same = app.bundle() == app_.bundle() && app.description() == app_.description() &&
                      app.color() == app_.color() && groupTitle == groupTitle_ &&
                      scanGeneration == scanGeneration_;
    app_ = app;
    groupTitle_ = groupTitle;
    scanGeneration_ = scanGeneration;
    if (!same) {
        rebuild();
    }
}

// Swaps in a view of the current record. The old view is deleted at once, not through
// deleteLater(), so this must not be called from within one of that view's own handlers.
void AppWidget::rebuild() {
    AppWidgetView* next = controller_->build();
    if (view_ != nullptr) {
        // replaceWidget() hands back the old layout item, which the caller owns; deleting it does
        // not delete the widget, so the view needs its own delete.
        delete layout()->replaceWidget(view_, next);
        delete view_;
    } else {
        layout()->addWidget(next);
    }
    view_ = next;
    // A screen reader gets the shortened text the row shows; the tool tip keeps the whole
    // description.
    setAccessibleName(view_->descriptionText());
    setToolTip(app_.description());
}

// Turns the controller's state into text: nothing while no version is known, else for example
// "Update 2.1.0 skipped" or "Download 2.1.0 available".
void AppWidget::describeUpdate() {
    const QString& version = controller_->latestVersion();
    if (version.isEmpty()) {
        setAccessibleDescription(QString());
    } else if (controller_->latestSkipped()) {
        setAccessibleDescription(QStringLiteral("Update %1 skipped").arg(version));
    } else {
        setAccessibleDescription(QStringLiteral("Download %1 available").arg(version));
    }
}

// Returns whether a menu is open afterwards. On false the callers pass their event on, so a tile
// without an offer behaves like a plain list row.
bool AppWidget::openUpdateMenu(const QPoint& globalPos) {
    if (updateMenu_ != nullptr && updateMenu_->isVisible()) {
        return true;  // the menu key may come as a key and as a menu event
    }
    const pkg_widgets::ZMPubDevVersion* check = view_->versionCheck();
    const QString version = controller_->latestVersion();
    if (check == nullptr || check->linkLabel().isEmpty() || version.isEmpty()) {
        return false;
    }
    // A closed menu may still be waiting for its deferred deletion, so it is removed before the
    // new one is made.
    delete updateMenu_;
    updateMenu_ = new QMenu(this);
    updateMenu_->setAttribute(Qt::WA_DeleteOnClose);
    updateMenu_->setObjectName(QStringLiteral("UpdateMenu"));
    updateMenu_->setAccessibleName(QStringLiteral("Update of %1").arg(view_->descriptionText()));
    QAction* action = nullptr;
    if (controller_->latestSkipped()) {
        action = updateMenu_->addAction(QStringLiteral("Show skipped update"));
        action->setObjectName(QStringLiteral("ShowSkippedUpdate"));
        action->setStatusTip(QStringLiteral("Offer version %1 again").arg(version));
        connect(action, &QAction::triggered, controller_,
                &AppWidgetController::onShowSkippedUpdate);
    } else {
        action = updateMenu_->addAction(QStringLiteral("Skip this version"));
        action->setObjectName(QStringLiteral("SkipVersion"));
        action->setStatusTip(QStringLiteral("Do not offer version %1 again").arg(version));
        connect(action, &QAction::triggered, controller_, &AppWidgetController::onSkipVersion);
    }
    // popup() returns at once, unlike exec(), so the menu has to outlive this call; it deletes
    // itself when it closes.
    updateMenu_->popup(globalPos);
    // From the keyboard, Enter takes the entry at once.
    updateMenu_->setActiveAction(action);
    return true;
}

void AppWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!openUpdateMenu(event->globalPos())) {
        // An ignored event goes on to the parent widget, which may have a menu of its own.
        event->ignore();
    }
}

void AppWidget::keyPressEvent(QKeyEvent* event) {
    // Shift must be the only modifier held with F10.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // A key has no pointer position, so the menu opens at the row's left padding and half its
    // height, 24 pixels down in a row of 48. popup() wants global coordinates.
    if (menuKey && openUpdateMenu(mapToGlobal(QPoint(ListRow::kHorizontalPadding, height() / 2)))) {
        return;
    }
    ListRow::keyPressEvent(event);
}

// Emitted for a failed start as well; the receiver has to look at the result.
void AppWidget::launch() {
    emit launched(controller_->ON_LaunchApp(this));
}

}  // namespace skarvel
