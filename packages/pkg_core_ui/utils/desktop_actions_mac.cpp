/*
 * Implements the desktop actions for macOS with Qt, the system's open tool and extended file
 * attributes. system() hands out one shared, stateless object; opening and launching go on to the
 * shared Qt helpers.
 */
#include <sys/xattr.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include "pkg_core_ui/utils/desktop_actions.h"
#include "pkg_core_ui/utils/desktop_actions_qt.h"

namespace pkg_core_ui {

namespace {
class MacDesktopActions final : public DesktopActions {
public:
    bool open(const QString& path) override { return desktop_qt::openLocalFile(path); }

    // Finder with the file selected.
    bool reveal(const QString& path) override {
        return QProcess::startDetached(QStringLiteral("/usr/bin/open"),
                                       {QStringLiteral("-R"), path});
    }

    // Gatekeeper checks a file with this mark before it first runs.
    void quarantine(const QString& path, const QString& agent) override {
        // The second field is the time in seconds as hexadecimal: 1700000000 becomes 6553f100. The
        // agent and the fresh UUID go in with one two-argument arg() call, so a "%3" inside the
        // agent's name is not taken for a placeholder.
        const QByteArray value = QStringLiteral("0081;%1;%2;%3")
                                     .arg(QDateTime::currentSecsSinceEpoch(), 0, 16)
                                     .arg(agent, QUuid::createUuid().toString(QUuid::WithoutBraces))
                                     .toUtf8();
        // The size is passed explicitly, so the attribute holds the UTF-8 bytes without a
        // terminating zero.
        setxattr(QFile::encodeName(path).constData(), "com.apple.quarantine", value.constData(),
                 size_t(value.size()), 0, 0);
    }

    QString launch(const QString& program, const QStringList& arguments) override {
        return desktop_qt::startDetached(program, arguments);
    }
};
}  // namespace

DesktopActions& DesktopActions::system() {
    static MacDesktopActions actions;
    return actions;
}

}  // namespace pkg_core_ui
