#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "pkg_core_ui/utils/desktop_actions.h"
#include "pkg_core_ui/utils/desktop_actions_qt.h"

namespace pkg_core_ui {

namespace {
// Linux and the other desktops the program is built and tested on.
class OtherDesktopActions final : public DesktopActions {
public:
    bool open(const QString& path) override { return desktop_qt::openLocalFile(path); }

    // File managers have no common way to select a file: its folder opens.
    bool reveal(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }

    // No mark that the system would check.
    void quarantine(const QString&, const QString&) override {}

    QString launch(const QString& program, const QStringList& arguments) override {
        return desktop_qt::startDetached(program, arguments);
    }
};
}  // namespace

DesktopActions& DesktopActions::system() {
    static OtherDesktopActions actions;
    return actions;
}

}  // namespace pkg_core_ui
