/*
 * Checks how the standard folders are derived from HOME and what happens when one is missing or
 * cannot be created. The paths come from one shared instance, and the first call of instance()
 * already creates the fonts folder under the home. Each test therefore prepares HOME, the current
 * folder and the files on disk before that call. The instance is dropped before and after each
 * test, so that none sees the home of another.
 */
#include "pkg_core/extensions/directory_extension.h"
#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/filesystem/zm_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>
#include "skarvel_test_main.h"

using namespace pkg_core;

namespace {
// Turns a thrown std::runtime_error into its message, so that failures can be compared as texts.
// The marker returned without a failure makes such a comparison fail visibly. Exceptions of other
// types pass through.
QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no failure>");
}
}  // namespace

class TestZMPaths : public QObject {
    Q_OBJECT

private:
    // The current folder and HOME belong to the whole process. Both are saved once before the
    // first test and put back after each.
    QString previousCurrent;
    QByteArray previousHome;
    // Owns the home folder on disk: assigning a new one in init() deletes the previous folder with
    // its content.
    std::unique_ptr<QTemporaryDir> home;

private slots:
    void initTestCase() {
        previousCurrent = QDir::currentPath();
        previousHome = qgetenv("HOME");
    }

    // Each case starts from a fresh, empty home folder and no instance.
    void init() {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("HOME", home->path().toUtf8());
        ZMPaths::resetForTesting();
    }

    void cleanup() {
        ZMPaths::resetForTesting();
        // A test may have moved into its temporary home, so the process leaves that folder before
        // the next init() deletes it.
        QDir::setCurrent(previousCurrent);
        qputenv("HOME", previousHome);
    }

    void resolvesTheFolders() {
        QVERIFY(QDir(home->path()).mkdir(QStringLiteral("Documents")));
        QVERIFY(QDir(home->path()).mkdir(QStringLiteral("Downloads")));
        const ZMPaths& paths = ZMPaths::instance();
        // The same address twice: the second call returns the existing object and resolves nothing
        // anew.
        QCOMPARE(&ZMPaths::instance(), &paths);
        QCOMPARE(paths.tmp(), QDir::tempPath());
        QCOMPARE(paths.home(), home->path());
        QCOMPARE(paths.documents(), home->path() + QStringLiteral("/Documents"));
        QCOMPARE(paths.downloads(), home->path() + QStringLiteral("/Downloads"));
        QCOMPARE(paths.fonts(), home->path() + QStringLiteral("/.fonts"));
        QCOMPARE(paths.executable(), QCoreApplication::applicationDirPath());
    }

    void createsTheFontsFolder() {
        // The folder must be absent at first, or its presence afterwards would not prove that
        // instance() created it.
        QVERIFY(!QDir(home->path() + QStringLiteral("/.fonts")).exists());
        ZMPaths::instance();
        QVERIFY(QDir(home->path() + QStringLiteral("/.fonts")).exists());
    }

    void missingDownloadsFailsOnlyItsAccessor() {
        QVERIFY(QDir(home->path()).mkdir(QStringLiteral("Documents")));
        const ZMPaths& paths = ZMPaths::instance();
        const QString message = QStringLiteral("Unhandled resolver for 'downloads' folder.");
        QCOMPARE(failureOf([&] { paths.downloads(); }), message);
        // Asking again gives the same failure, so the first one leaves the object usable and its
        // answer unchanged.
        QCOMPARE(failureOf([&] { paths.downloads(); }), message);

        // The path helpers do not depend on the standard folders.
        QCOMPARE(FileExtension::pathSeparator(), QStringLiteral("/"));
        QCOMPARE(DirectoryExtension::getName(paths.documents()), QStringLiteral("Documents"));
        QCOMPARE(FileExtension::resolvedPath(QStringLiteral("/a/../b")), QStringLiteral("/b"));

        // The same object finds the folder once it exists, so a failure is not remembered and no
        // new instance is needed.
        QVERIFY(QDir(home->path()).mkdir(QStringLiteral("Downloads")));
        QCOMPARE(paths.downloads(), home->path() + QStringLiteral("/Downloads"));
    }

    void missingDocumentsNamesTheHome() {
        const ZMPaths& paths = ZMPaths::instance();
        // Creating the instance succeeds without the folder; the failure comes only when
        // documents() is called.
        QCOMPARE(failureOf([&] { paths.documents(); }),
                 QStringLiteral("Unhandled resolver for 'documents' folder in ") + home->path() +
                     QStringLiteral("."));
        QVERIFY(QDir(home->path()).mkdir(QStringLiteral("Documents")));
        QCOMPARE(paths.documents(), home->path() + QStringLiteral("/Documents"));
    }

    void homeFallsBackToTheCurrentFolder_data() {
        QTest::addColumn<bool>("unset");
        QTest::newRow("HOME unset") << true;
        QTest::newRow("HOME names no folder") << false;
    }

    void homeFallsBackToTheCurrentFolder() {
        QFETCH(bool, unset);
        if (unset) {
            qunsetenv("HOME");
        } else {
            // A path inside the fresh, empty home, so it is certain not to exist.
            qputenv("HOME", (home->path() + QStringLiteral("/missing")).toUtf8());
        }
        // This must precede instance(): the fallback home is the relative path ".", and the fonts
        // folder would otherwise be created wherever the tests were started.
        QVERIFY(QDir::setCurrent(home->path()));
        QVERIFY(QDir().mkdir(QStringLiteral("Documents")));
        const ZMPaths& paths = ZMPaths::instance();
        QCOMPARE(paths.home(), QStringLiteral("."));
        QCOMPARE(paths.documents(), QStringLiteral("./Documents"));
        QCOMPARE(paths.fonts(), QStringLiteral("./.fonts"));
        QVERIFY(QDir(home->path() + QStringLiteral("/.fonts")).exists());
    }

    void failedResolutionIsRetried() {
        // A file where the fonts folder belongs makes the folder impossible to create.
        QFile blocker(home->path() + QStringLiteral("/.fonts"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString failure = failureOf([] { ZMPaths::instance(); });
        // Only the beginning is compared, up to the path; the text may go on after it.
        QVERIFY2(failure.startsWith(QStringLiteral("Creation failed, path = '") + home->path() +
                                    QStringLiteral("/.fonts'")),
                 qPrintable(failure));
        // No half-built instance stays behind: the second call tries again and fails with the same
        // message.
        QCOMPARE(failureOf([] { ZMPaths::instance(); }), failure);

        // With the obstacle gone the next call succeeds, without resetForTesting() in between.
        QVERIFY(blocker.remove());
        QCOMPARE(ZMPaths::instance().fonts(), home->path() + QStringLiteral("/.fonts"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMPaths)
#include "test_zm_paths.moc"
