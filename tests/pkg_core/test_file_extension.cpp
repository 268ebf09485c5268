#include "pkg_core/extensions/directory_extension.h"
#include "pkg_core/extensions/file_extension.h"

#include <QTemporaryDir>
#include <QtTest>
#include "skarvel_test_main.h"

using namespace pkg_core;

class TestFileExtension : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work;
    QString previousCurrent;

private slots:
    void initTestCase() {
        QVERIFY(work.isValid());
        QVERIFY(QDir(work.path()).mkpath(QStringLiteral("a/b")));
        previousCurrent = QDir::currentPath();
        // Canonical, so that the expected texts match what the current folder reports.
        QVERIFY(QDir::setCurrent(QDir(work.path()).canonicalPath() + QStringLiteral("/a/b")));
    }
    void cleanupTestCase() { QDir::setCurrent(previousCurrent); }

    void separators() {
        QCOMPARE(FileExtension::pathSeparator(), QStringLiteral("/"));
        QCOMPARE(DirectoryExtension::pathSeparator(), QStringLiteral("/"));
    }

    void resolvedPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");  // "~" stands for the current folder
        QTest::newRow("parent segment") << "/a/b/../c"
                                        << "/a/c";
        QTest::newRow("dot and empty segments") << "/a/./b//c"
                                                << "/a/b/c";
        QTest::newRow("above the root stays") << "/../a"
                                              << "/../a";
        QTest::newRow("climbs past the root") << "/a/../../b"
                                              << "/../b";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("trailing separator") << "/Applications/Tool.app/"
                                            << "/Applications/Tool.app";
        QTest::newRow("folder named like the marker") << "/x/,,/y"
                                                      << "/x/,,/y";
        QTest::newRow("relative") << "c/./d"
                                  << "~/c/d";
        QTest::newRow("relative upward") << "../../e"
                                         << "~/../../e";
        QTest::newRow("current folder") << "."
                                        << "~";
        QTest::newRow("empty") << ""
                               << "~";
    }

    void resolvedPath() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        if (expected.startsWith(QLatin1Char('~'))) {
            // The current folder itself goes through the same normalisation.
            expected = QDir::cleanPath(QDir::currentPath() + expected.mid(1));
        }
        QCOMPARE(FileExtension::resolvedPath(path), expected);
        QCOMPARE(DirectoryExtension::resolvedPath(path), expected);
        QCOMPARE(DirectoryExtension::resolvedDir(path).path(), expected);
    }

    void fileNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/Users/u/x.dmg"
                               << "/"
                               << "x.dmg";
        QTest::newRow("backslashes") << "C:\\dir\\a.txt"
                                     << "\\"
                                     << "a.txt";
        QTest::newRow("mixed takes the backslash") << "C:\\dir/a.txt"
                                                   << "\\"
                                                   << "dir/a.txt";
        QTest::newRow("bare name") << "dart_zm.env"
                                   << "/"
                                   << "dart_zm.env";
        QTest::newRow("final separator") << "/a/b/"
                                         << "/"
                                         << "";
        QTest::newRow("empty") << ""
                               << "/"
                               << "";
    }

    void fileNames() {
        QFETCH(QString, path);
        QFETCH(QString, separator);
        QFETCH(QString, name);
        QCOMPARE(FileExtension::getPathSeparator(path), separator);
        QCOMPARE(FileExtension::getName(path), name);
    }

    void directoryNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("final separator") << "/Applications/Tool.app/"
                                         << "Tool.app";
        QTest::newRow("plain") << "/Applications/Tool.app"
                               << "Tool.app";
        QTest::newRow("root") << "/"
                              << "";
        QTest::newRow("relative") << "Downloads"
                                  << "Downloads";
        QTest::newRow("two final separators") << "/a/b//"
                                              << "";
    }

    void directoryNames() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(DirectoryExtension::getName(path), name);
    }

    void withParent_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("expected");
        QTest::newRow("final separator") << "x.dmg"
                                         << "/Users/u/Downloads/"
                                         << "/Users/u/Downloads/x.dmg";
        QTest::newRow("plain") << "x.dmg"
                               << "/Users/u/Downloads"
                               << "/Users/u/Downloads/x.dmg";
        QTest::newRow("root") << "dart_zm.env"
                              << "/"
                              << "/dart_zm.env";
        QTest::newRow("three in a row become two") << "/x"
                                                   << "/d/"
                                                   << "/d//x";
        QTest::newRow("relative") << "f"
                                  << "."
                                  << "./f";
    }

    void withParent() {
        QFETCH(QString, file);
        QFETCH(QString, dir);
        QFETCH(QString, expected);
        QCOMPARE(FileExtension::withParent(file, dir), expected);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestFileExtension)
#include "test_file_extension.moc"
