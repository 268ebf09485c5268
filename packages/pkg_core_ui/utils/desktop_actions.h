#pragma once

#include <QString>
#include <QStringList>

namespace pkg_core_ui {

// What the program asks of the desktop: open a file, show it in the file manager, mark a
// download, start a program. The one place where the systems differ; each has its own source
// file. Tests install a recording stand-in for the whole set.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;

    // Opens path with its default application; answers whether the system took it.
    virtual bool open(const QString& path) = 0;

    // Shows path in the file manager (macOS selects it, elsewhere its folder opens); answers
    // whether the system did it.
    virtual bool reveal(const QString& path) = 0;

    // Marks a downloaded file so that the system checks it before it first runs (macOS:
    // com.apple.quarantine naming agent); nothing where the system has no such mark.
    virtual void quarantine(const QString& path, const QString& agent) = 0;

    // Starts program with arguments, without a shell and without waiting for it, its standard
    // streams on the null device. Answers why it did not start; empty when it started.
    virtual QString launch(const QString& program, const QStringList& arguments) = 0;

    // The actions in use: the installed ones, else this system's.
    static DesktopActions& current();
    // Replaces the whole set (tests), not owned; nullptr restores this system's.
    static void install(DesktopActions* actions);
    // This system's actions.
    static DesktopActions& system();
};

}  // namespace pkg_core_ui
