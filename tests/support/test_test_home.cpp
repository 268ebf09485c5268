/*
 * Checks a test program's private home from two sides. Within this process the tests ask whether
 * the environment variables, Qt's standard folders and QSettings all lead into the home, and
 * whether a changed environment is refused. Other tests start this same executable again with a
 * prepared environment and look at what the child printed and left on disk. Saving and restoring
 * the home variables around each test keeps one test's changes from reaching the next.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "skarvel_test_main.h"

using skarvel_test::TestHome;

namespace {

// A path that does not exist gives an empty string, which isInside then refuses, so callers create
// a file or folder before they check it.
QString resolvedDir(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// This compares text only, so both paths must already be resolved. The added slash keeps siblings
// out: with root /tmp/a, /tmp/a/b is inside but /tmp/ab is not.
bool isInside(const QString& path, const QString& root) {
    return path == root || path.startsWith(root + u'/');
}

// This program again, running only the test that reports its home, with env on top of the
// current environment; stderr joined to stdout.
std::unique_ptr<QProcess> startChild(const QProcessEnvironment& env) {
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    // Given a test function's name, Qt Test runs that function alone, so the child does not start
    // children of its own. The call returns without waiting for the child to end.
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("reportsItsHome")});
    return child;
}

}  // namespace

// The test's own home: made before the application, used by Qt and by child processes, gone
// at the end; and a home that is not its own refused.
class TestTestHome : public QObject {
    Q_OBJECT

    // An environment with every home variable changed back after each test.
    struct SavedVariable {
        QByteArray name;
        QByteArray value;
        // Tells an unset variable from one set to an empty value; qgetenv gives an empty array for
        // both.
        bool set;
    };
    QList<SavedVariable> saved_;

    void save(const char* name) {
        saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }

private slots:
    // Qt Test calls init before and cleanup after each test function and each data row, also when
    // a check fails. Tests may therefore change these variables and return early.
    void init() {
        saved_.clear();
        // A test that changes another variable must add it here, or the change stays for the tests
        // after it.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "TMPDIR"}) {
            save(name);
        }
    }
    void cleanup() {
        for (const SavedVariable& variable : saved_) {
            if (variable.set) {
                qputenv(variable.name.constData(), variable.value);
            } else {
                qunsetenv(variable.name.constData());
            }
        }
    }

    void homeIsItsOwn() {
        const TestHome* home = TestHome::current();
        QVERIFY(home != nullptr);
        const QString root = home->path();
        QVERIFY(!root.isEmpty());
        QCOMPARE(resolvedDir(root), root);
        QVERIFY2(root != resolvedDir(home->previousHome()), qPrintable(root));
        // Made for this run alone: only its owner may enter it.
        const QFileInfo info(root);
        QVERIFY(info.isDir());
        // Only the group and other bits are kept, and none may be set: mode 0700 leaves nothing,
        // while 0750 would leave ReadGroup and ExeGroup.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // The prefix contains the program's name, so renaming the executable means changing this
        // text.
        QVERIFY2(info.fileName().startsWith(QStringLiteral("test_test_home-home-")),
                 qPrintable(info.fileName()));
        QCOMPARE(qEnvironmentVariable("HOME"), root);
        QCOMPARE(resolvedDir(QDir::homePath()), root);
        QVERIFY(isInside(resolvedDir(QDir::tempPath()), root));
        QCOMPARE(TestHome::problem(root), QString());
    }

    void qtWritesInside_data() {
        QTest::addColumn<int>("location");
        QTest::newRow("downloads") << int(QStandardPaths::DownloadLocation);
        QTest::newRow("application data") << int(QStandardPaths::AppDataLocation);
        QTest::newRow("configuration") << int(QStandardPaths::GenericConfigLocation);
        QTest::newRow("cache") << int(QStandardPaths::CacheLocation);
    }
    void qtWritesInside() {
        QFETCH(int, location);
        const QString root = TestHome::current()->path();
        const QString folder = QStandardPaths::writableLocation(
            static_cast<QStandardPaths::StandardLocation>(location));
        QVERIFY(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(QStringLiteral("written-by-the-test")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file itself is resolved, which works only because it was created above; a link
        // anywhere on its way would show here.
        QVERIFY2(isInside(resolvedDir(file.fileName()), root), qPrintable(file.fileName()));
    }

    void settingsInside() {
        // QSettings without arguments derives its file from this name, so it is set first. It
        // stays set for the rest of the process.
        QCoreApplication::setOrganizationName(QStringLiteral("SkarvelTest"));
        QSettings settings;
        settings.setValue(QStringLiteral("key"), QStringLiteral("value"));
        // Writes the settings out now, as the file must exist before resolvedDir can resolve it.
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
        QVERIFY2(isInside(resolvedDir(settings.fileName()), TestHome::current()->path()),
                 qPrintable(settings.fileName()));
    }

    // Each way out of the home is named: an environment variable or folder elsewhere, a name
    // that only begins like the home, a link inside that leads out.
    void strayFolderRefused_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("value");  // "<root>" stands for the home
        // A part of the expected message, not always the variable's name: a wrong TMPDIR is
        // reported as the temporary folder.
        QTest::addColumn<QString>("named");
        QTest::newRow("HOME elsewhere") << QByteArray("HOME") << "/elsewhere"
                                        << "HOME";
        // The empty value makes the test remove the variable instead of setting it.
        QTest::newRow("HOME unset") << QByteArray("HOME") << ""
                                    << "HOME";
        QTest::newRow("configuration elsewhere")
            << QByteArray("XDG_CONFIG_HOME") << "/elsewhere/.config"
            << "XDG_CONFIG_HOME";
        QTest::newRow("data elsewhere") << QByteArray("XDG_DATA_HOME") << "/elsewhere/share"
                                        << "XDG_DATA_HOME";
        QTest::newRow("cache elsewhere") << QByteArray("XDG_CACHE_HOME") << "/elsewhere/cache"
                                         << "XDG_CACHE_HOME";
        QTest::newRow("temporary folder elsewhere") << QByteArray("TMPDIR") << "/elsewhere/tmp"
                                                    << "temporary folder";
        QTest::newRow("a sibling that begins alike") << QByteArray("HOME") << "<root>-other"
                                                     << "HOME";
        // The text begins with the home and a slash, yet the path resolves to the home's parent,
        // so comparing unresolved text would accept it.
        QTest::newRow("up and out") << QByteArray("HOME") << "<root>/.."
                                    << "HOME";
        // Nothing creates share in the link's target, so the link has to be noticed although the
        // last part of the path does not exist.
        QTest::newRow("a link that leads out") << QByteArray("XDG_DATA_HOME") << "<root>/out/share"
                                               << "XDG_DATA_HOME";
    }
    void strayFolderRefused() {
        QFETCH(QByteArray, variable);
        QFETCH(QString, value);
        QFETCH(QString, named);
        const QString root = TestHome::current()->path();
        // Beside the home, in the temporary folder it was made in.
        QTemporaryDir outside(QFileInfo(root).path() + QStringLiteral("/outside-XXXXXX"));
        if (value.contains(QLatin1String("/out/"))) {
            QVERIFY(outside.isValid());
            QVERIFY(QFile::link(outside.path(), root + QStringLiteral("/out")));
        }
        // Done after the search for /out/, so that a home whose own path contains /out/ does not
        // make every row create the link.
        value.replace(QLatin1String("<root>"), root);
        if (value.isEmpty()) {
            qunsetenv(variable.constData());
        } else {
            qputenv(variable.constData(), QFile::encodeName(value));
        }
        const QString problem = TestHome::problem(root);
        // Removed before the check, because a failing QVERIFY2 returns at once and would leave the
        // link in the home. This deletes the link, not the folder behind it, and does nothing in
        // rows without a link.
        QFile::remove(root + QStringLiteral("/out"));
        QVERIFY2(problem.contains(named), qPrintable(problem));
    }

    // Run by the tests below in a child: writes where a test would and says where its home is.
    void reportsItsHome() {
        const QString downloads =
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(QDir().mkpath(downloads));
        QFile file(QDir(downloads).filePath(QStringLiteral("installer.dmg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QSettings().setValue(QStringLiteral("used"), QStringLiteral("{}"));
        // The parent reads the path up to the first white space after home=, and noPlaceForAHome
        // takes the absence of this text as proof that the test did not run. Keep all three in
        // step.
        qInfo("home=%s", qPrintable(TestHome::current()->path()));
    }

    // Run by hand with the user's home (here a stand-in), two at once: each has a home of its
    // own under the temporary folder, the user's stays untouched, and nothing is left.
    void runByHandLeavesTheUsersHomeAlone() {
        QTemporaryDir user;
        QTemporaryDir tmp;
        QVERIFY(user.isValid() && tmp.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), user.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        auto first = startChild(env);
        // Started before the first child is waited for, so that the two can overlap.
        auto second = startChild(env);
        QStringList homes;
        for (QProcess* child : {first.get(), second.get()}) {
            QVERIFY(child->waitForFinished(60000));
            const QString output = QString::fromLocal8Bit(child->readAll());
            QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0,
                     qPrintable(output));
            const auto match = QRegularExpression(QStringLiteral("home=(\\S+)")).match(output);
            QVERIFY2(match.hasMatch(), qPrintable(output));
            homes << match.captured(1);
        }
        QVERIFY(homes.at(0) != homes.at(1));
        for (const QString& home : homes) {
            // The home is gone by now and can no longer be resolved; it was printed without links,
            // so the temporary folder is resolved to match it.
            QVERIFY2(isInside(home, resolvedDir(tmp.path())), qPrintable(home));
            QVERIFY2(!QFileInfo::exists(home), qPrintable(home));
        }
        // Hidden entries must be listed, since stray files would most likely land in .config or
        // .local, which a plain listing leaves out.
        QCOMPARE(
            QDir(user.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Without a temporary folder to make its home in, the test says so and does not run.
    void noPlaceForAHome() {
        QTemporaryDir user;
        QVERIFY(user.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), user.path());
        env.insert(QStringLiteral("TMPDIR"), user.filePath(QStringLiteral("missing")));
        auto child = startChild(env);
        QVERIFY(child->waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child->readAll());
        // Checked first, because the exit code means nothing after a crash.
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("Cannot make a home for the test in ")),
                 qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("home=")), qPrintable(output));
        // An empty folder also shows that the missing temporary folder was not created on the way.
        QCOMPARE(
            QDir(user.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestTestHome)
#include "test_test_home.moc"
