/*
 * Tests the replaceable set of desktop actions: first that a recording fake takes over the current
 * set and gives it back, then that the system set opens, reveals and launches as promised.
 * Addresses meant for the desktop are caught by a URL handler, so no real application opens.
 * Launching is tested with a small shell script that writes down what it received, in a temporary
 * folder the tests share.
 */
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "pkg_core_ui/utils/desktop_actions.h"
#include "recording_desktop_actions.h"
#include "skarvel_test_main.h"

using pkg_core_ui::DesktopActions;

namespace {

// Closing comes before the permissions and the launch: it flushes the text, and a system may
// refuse to run a file that is still open for writing.
void writeScript(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A file that cannot be opened reads as empty, so a comparison with the expected text fails
// instead of stopping here.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Takes the desktop's file addresses in place of the system's handler.
class FileUrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

    // QDesktopServices calls this by its name as a string, so it has to stay invokable, keep the
    // name used at registration and take one QUrl.
    Q_INVOKABLE void take(const QUrl& url) { urls << url; }
};

// The temporary folder lives as long as the test object and is removed with it, so file names must
// differ between slots.
class TestDesktopActions : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // One hook replaces all four, and leaving restores this system's.
    void installReplacesTheWholeSet() {
        QCOMPARE(&DesktopActions::current(), &DesktopActions::system());
        {
            RecordingDesktopActions fake;
            DesktopActions& current = DesktopActions::current();
            // QCOMPARE needs both sides to have one type, hence the cast to the base pointer.
            QCOMPARE(&current, static_cast<DesktopActions*>(&fake));
            QVERIFY(current.open(QStringLiteral("/a")));
            QVERIFY(current.reveal(QStringLiteral("/b")));
            current.quarantine(QStringLiteral("/c"), QStringLiteral("agent"));
            QCOMPARE(current.launch(QStringLiteral("/d"), {QStringLiteral("x")}), QString());
            QCOMPARE(fake.opened, QStringList{QStringLiteral("/a")});
            QCOMPARE(fake.revealed, QStringList{QStringLiteral("/b")});
            QCOMPARE(fake.quarantined, QStringList{QStringLiteral("/c")});
            QCOMPARE(fake.launches.size(), 1);
            QCOMPARE(fake.launches.first().program, QStringLiteral("/d"));
        }
        QCOMPARE(&DesktopActions::current(), &DesktopActions::system());
    }

    // A file opens itself; showing it opens its folder, since file managers here cannot be
    // asked to select it.
    void openAndRevealGoToTheDesktop() {
        FileUrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "take");
        // The file is not created, since the handler takes the address before anything opens it.
        // The space in its name has to survive the turn from path to URL.
        const QString file = dir_.filePath(QStringLiteral("Setup 1.0.dmg"));
        QVERIFY(DesktopActions::system().open(file));
        QVERIFY(DesktopActions::system().reveal(file));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls,
                 (QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir_.path())}));
    }

    // The arguments reach the program as they are, with no shell between, and it reads
    // nothing from the terminal; a program that cannot start gives the reason.
    void launchStartsWithoutAShell() {
        const QString record = dir_.filePath(QStringLiteral("arguments"));
        const QString program = dir_.filePath(QStringLiteral("record"));
        // The script writes to a .part file and renames it at the end, so the record exists only
        // once it is complete. Its cat waits for the end of input, so a program left reading a
        // terminal would not get as far as the rename.
        writeScript(program,
                    QStringLiteral("#!/bin/sh\n"
                                   "{ printf '%s\\n' \"$@\"; cat; echo end; } > '%1.part'\n"
                                   "mv '%1.part' '%1'\n")
                        .arg(record)
                        .toUtf8());
        // A shell would split the first argument, expand the second and run the third as a
        // command. Each must come out as one unchanged line.
        const QStringList arguments{QStringLiteral("a b"), QStringLiteral("$HOME"),
                                    QStringLiteral("; echo injected")};
        QCOMPARE(DesktopActions::system().launch(program, arguments), QString());
        // The program runs on its own after launch returns, so the record is polled for.
        QTRY_VERIFY(QFile::exists(record));
        QCOMPARE(readFile(record), QByteArray("a b\n$HOME\n; echo injected\nend\n"));

        const QString missing = dir_.filePath(QStringLiteral("missing"));
        QVERIFY(!DesktopActions::system().launch(missing, {}).isEmpty());
    }
};

SKARVEL_TEST_MAIN(TestDesktopActions)
#include "test_desktop_actions.moc"
