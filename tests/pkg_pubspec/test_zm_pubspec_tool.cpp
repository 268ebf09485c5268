/*
 * Runs the zm-pubspec program as a child process and checks what a caller of the command line
 * sees: standard output, standard error and exit code. Most cases are rows of a table that one
 * slot turns into real arguments and expected text. The other slots start the program themselves,
 * for the JSON form, for disk image names under a faked machine architecture, and for a manifest
 * without a description. The expected exit codes are 0 for success, 1 for a manifest that is
 * erroneous or lacks a needed value, and 2 for wrong arguments or an unreadable file.
 */
#include "fake_uname.h"
#include "pkg_pubspec/zm_pubspec.h"

#include <QProcess>
#include <QtTest>
#include "skarvel_test_main.h"

using namespace pkg_pubspec;

namespace {

// The slash is joined to PUBSPEC_TEST_DATA while compiling, so the macro has to be a string
// literal. An empty name gives the directory with its trailing slash.
QString dataPath(const QString& name) {
    return QStringLiteral(PUBSPEC_TEST_DATA "/") + name;
}

// A file that cannot be opened reads as an empty string, so a lost expectation file shows up as a
// failed comparison and not as an open error.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Has to equal the program's own usage text to the last character, newline included, because run()
// compares the whole of standard error.
const char* const kUsage =
    "usage: zm-pubspec [--json | --installer apk|deb|dmg|dmg64|exe|msix|zip] FILE\n";

}  // namespace

// Qt Test calls the private slots one by one. A slot ending in _data fills the table for the slot
// of the same name, which then runs once per row.
class TestZmPubspecTool : public QObject {
    Q_OBJECT

private slots:
    // Arguments -> exit code, standard output, standard error. "@file" stands for a sample
    // manifest's path, "{usage}" for the usage text.
    void run_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        // Cuts the trailing slash, so "/data/" becomes "/data". The erroneous manifest's report is
        // expected to begin with the directory in this form, on a line of its own.
        const QString dir = dataPath(QString()).chopped(1);
        QTest::newRow("normal form") << QStringList{"@typical.yaml"} << 0
                                     << readFile(dataPath("typical.expected.yaml")) << "";
        QTest::newRow("minimal") << QStringList{"@minimal.yaml"} << 0
                                 << "name: hello_tool\nversion: 1.0.0\ndescription: Hello Tool.\n"
                                 << "";
        QTest::newRow("exe name") << QStringList{"--installer", "exe", "@typical.yaml"} << 0
                                  << "tool_suite-2.1.0+5.exe\n"
                                  << "";
        QTest::newRow("msix name") << QStringList{"@typical.yaml", "--installer", "msix"} << 0
                                   << "tool_suite-2.1.0.0.msix\n"
                                   << "";
        // A reader error does not suppress the result: the fields that could be read are still
        // printed, the error goes to standard error, and the exit code is 1.
        QTest::newRow("reader error")
            << QStringList{"@erroneous.yaml"} << 1
            << "name: broken_tool\nversion: 0.4.2\ndescription: A manifest with a dependency of "
               "an unsupported shape.\n"
            << dir + "\nNotImplementedException: message=null\n";
        QTest::newRow("installer of an erroneous manifest")
            << QStringList{"--installer", "exe", "@erroneous.yaml"} << 1
            << "broken_tool-0.4.2.exe\n"
            << dir + "\nNotImplementedException: message=null\n";
        QTest::newRow("unknown type")
            << QStringList{"--installer", "pkg", "@typical.yaml"} << 2 << ""
            << "zm-pubspec: unknown installer type 'pkg'; {usage}";
        QTest::newRow("type missing") << QStringList{"@typical.yaml", "--installer"} << 2 << ""
                                      << "zm-pubspec: --installer needs a TYPE; {usage}";
        QTest::newRow("unknown option") << QStringList{"--yaml", "@typical.yaml"} << 2 << ""
                                        << "zm-pubspec: unknown option '--yaml'; {usage}";
        QTest::newRow("no file") << QStringList{"--json"} << 2 << ""
                                 << "zm-pubspec: no FILE given; {usage}";
        // The path is spelled out here because run() expands "@" in the arguments but not in the
        // expected error text.
        QTest::newRow("unreadable file")
            << QStringList{"@absent.yaml"} << 2 << ""
            << "zm-pubspec: cannot read '" + dataPath("absent.yaml") +
                   "': cannot read the manifest: No such file or directory; {usage}";
        QTest::newRow("two files") << QStringList{"@minimal.yaml", "@typical.yaml"} << 2 << ""
                                   << "zm-pubspec: more than one FILE; {usage}";
    }

    void run() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Iterates by reference so that the list itself changes: "@typical.yaml" becomes the full
        // path of typical.yaml, while "--json" stays as it is.
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@')) {
                argument = dataPath(argument.mid(1));
            }
        }
        err.replace(QStringLiteral("{usage}"), QString::fromLatin1(kUsage));
        QProcess process;
        process.start(QStringLiteral(ZM_PUBSPEC_EXE), arguments);
        // False after 30 seconds or if the program could not be started, so a hanging program
        // fails the row instead of blocking the run.
        QVERIFY(process.waitForFinished(30000));
        // The first failed comparison ends the slot. With standard error checked first, an
        // unexpected failure of the program is reported with its own message.
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), err);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), out);
        // An exit code means something only after a normal exit, so a crash has to be ruled out
        // first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
    }

    void jsonTree() {
        QProcess process;
        process.start(QStringLiteral(ZM_PUBSPEC_EXE),
                      {QStringLiteral("--json"), dataPath("typical.yaml")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 readFile(dataPath("typical.expected.json")));
    }

    // On arm64 the file name carries "(arm64)" before the version; on x86_64 it has no such mark.
    void diskImageNames_data() {
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("file");
        QTest::newRow("Arm")
            << "arm64"
            << "Tool Suite. Tools for the daily work of the studio Installer (arm64)-2.1.0+5.dmg\n";
        QTest::newRow("Intel")
            << "x86_64"
            << "Tool Suite. Tools for the daily work of the studio Installer-2.1.0+5.dmg\n";
    }

    void diskImageNames() {
        QFETCH(QString, architecture);
        // Has to be a named object: a temporary would be gone at the end of this statement, before
        // the child process starts.
        const FakeUname uname(architecture);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Replaces PATH in a copy of the environment, which is handed to the child alone; the
        // test's own environment stays unchanged.
        environment.insert(QStringLiteral("PATH"), QString::fromUtf8(uname.searchPath()));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(
            QStringLiteral(ZM_PUBSPEC_EXE),
            {QStringLiteral("--installer"), QStringLiteral("dmg"), dataPath("typical.yaml")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QTEST(QString::fromUtf8(process.readAllStandardOutput()), "file");
    }

    void missingDescription() {
        // Declared first and so destroyed last, which removes the directory after the file and
        // process objects are gone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pubspec.yaml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("name: a\nversion: 1.0.0\n");
        // Writes are buffered, so the file has to be closed before another process reads it.
        file.close();
        QProcess process;
        process.start(QStringLiteral(ZM_PUBSPEC_EXE),
                      {QStringLiteral("--installer"), QStringLiteral("dmg"), path});
        QVERIFY(process.waitForFinished(30000));
        // The arguments are valid, so this is exit code 1 and not 2, and no partial name may reach
        // standard output.
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 QStringLiteral(
                     "MissingValueException: the manifest has no value for \"description\"\n"));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZmPubspecTool)
#include "test_zm_pubspec_tool.moc"
