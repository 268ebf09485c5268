#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "pkg_core_ui/wv/zm_stateful_widget_view.h"
#include "vo/app_info.h"
#include "widgets/list_row.h"

namespace pkg_widgets {
class ZMPubDevVersion;
}

namespace skarvel {

class AppWidget;
class DownloadButton;
class AppWidgetView;

// What a start of an application came to: empty error when it started.
struct LaunchResult {
    QString executable;
    QString error;
    bool started() const { return error.isEmpty(); }
};

// The tile's state: owns the data and the handlers; every build returns a new view.
class AppWidgetController : public QObject {
    Q_OBJECT

public:
    explicit AppWidgetController(AppWidget& widget);

    AppWidget& widget() const { return *widget_; }
    const QString& latestVersion() const { return latestVersion_; }

    // "<bundle>_<generation>": changes with every scan.
    QString tileKey() const;
    // "<name>_<version>_<generation>": keys the version check of the current entry.
    QString versionKey() const;

    // The description without the group text it starts with, first letter capitalised.
    QString cleanDescription() const;

    // Starts the application and records the start; a failed start is shown in a message
    // bar and not recorded.
    LaunchResult ON_LaunchApp(const QWidget* context);
    void ON_LatestVersionReceived(const QString& version);

    // Whether the latest version found is one the user chose to skip.
    bool latestSkipped() const;
    // Not offered any more, on any tile of the package, until a newer version comes.
    void onSkipVersion();
    void onShowSkippedUpdate();

    AppWidgetView* build();

    // <bundle>/Contents/MacOS/<name>, always with "/".
    static QString executableOf(const AppInfo& app);
    // Starts executable with no arguments, output discarded, without waiting for it.
    static LaunchResult launch(const QString& executable);
    // Starts the application's executable, but only when it lies inside the bundle's
    // Contents/MacOS/ once symbolic links are resolved.
    static LaunchResult launch(const AppInfo& app);

signals:
    void latestVersionChanged(const QString& version);

private:
    AppWidget* widget_;
    QString latestVersion_;
};

// The stateless rendering of a tile: icon in the application's colour, the cleaned
// description, and the slot of the version check. Provides the application's build-version
// record to what it holds.
class AppWidgetView : public pkg_core_ui::ZMStatefulWidgetView<AppWidget, AppWidgetController> {
    Q_OBJECT

public:
    AppWidgetView(AppWidgetController& controller, QWidget* parent);

    QString descriptionText() const { return descriptionText_; }
    // The version check below the description, with the download button after its link.
    pkg_widgets::ZMPubDevVersion* versionCheck() const { return versionCheck_; }
    DownloadButton* downloadButton() const { return downloadButton_; }

private:
    QString descriptionText_;
    pkg_widgets::ZMPubDevVersion* versionCheck_;
    DownloadButton* downloadButton_ = nullptr;
};

// One entry of the catalogue: an installed application in a section. Keyed by "bundle,
// version" by the page, so that it survives a scan that leaves the version unchanged; each
// scan gives it a new view and a new version check. Click, Enter or Space starts the
// application.
class AppWidget : public ListRow {
    Q_OBJECT

public:
    AppWidget(AppInfo app, QString groupTitle, int scanGeneration, QWidget* parent = nullptr);

    const AppInfo& app() const { return app_; }
    const QString& groupTitle() const { return groupTitle_; }
    int scanGeneration() const { return scanGeneration_; }
    AppWidgetController& controller() const { return *controller_; }
    AppWidgetView* view() const { return view_; }

    // "<bundle>, <version>": the key the page gives the tile.
    static QString keyOf(const AppInfo& app);

    // A new configuration from a later build of the page; rebuilds when it changes.
    void configure(const AppInfo& app, const QString& groupTitle, int scanGeneration);

    // At least the list row's height of 48, and never less than the content needs.
    QSize sizeHint() const override;

    // The offer's menu ("Skip this version" or "Show skipped update") at globalPos; false,
    // and no menu, when the tile offers nothing.
    bool openUpdateMenu(const QPoint& globalPos);
    QMenu* updateMenu() const { return updateMenu_; }

signals:
    void launched(const skarvel::LaunchResult& result);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void launch();
    void describeUpdate();

    AppInfo app_;
    QString groupTitle_;
    int scanGeneration_;
    AppWidgetController* controller_;
    AppWidgetView* view_ = nullptr;
    QPointer<QMenu> updateMenu_;
};

}  // namespace skarvel
