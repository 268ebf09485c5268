#include <QDesktopServices>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "pkg_core_ui/utils/desktop_actions.h"
#include "skarvel_test_main.h"

using pkg_core_ui::DesktopActions;

// Takes the desktop's file addresses in place of the system's handler.
class FileUrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

    Q_INVOKABLE void take(const QUrl& url) { urls << url; }
};

// A console mode runs with a core application only: there is no desktop to open a file on.
class TestDesktopActionsWithoutGui : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void openAnswersNoWithoutAGuiApplication() {
        QVERIFY(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr);
        FileUrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "take");
        // Not Qt's complaint about a missing GUI application either: it is not asked at all.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(!DesktopActions::system().open(dir_.filePath(QStringLiteral("Setup 1.0.dmg"))));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestDesktopActionsWithoutGui)
#include "test_desktop_actions_without_gui.moc"
