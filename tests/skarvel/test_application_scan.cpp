/*
 * Checks how a folder of bundles becomes a sorted list of applications. Most tests write small
 * bundles into a temporary folder, run ApplicationScan on it and compare names, descriptions or
 * paths with what was written. Failures come at two levels: a bad manifest costs its own bundle
 * and one line on standard error, while a folder that cannot be listed fails the whole scan, as an
 * exception from scan() or as a value from scanOutcome(). Standard error is caught by swapping the
 * descriptor of the whole process, and on Linux the permission check moves into a child process
 * when the super-user runs the tests.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_pubspec/zm_pubspec.h"
#include "services/application_scan.h"
#include "skarvel_test_main.h"
#include "vo/app_info.h"

using skarvel::AppInfo;
using skarvel::ApplicationScan;

namespace {

// The texts go in without quotes, so a caller must not pass one that YAML reads otherwise, such as
// a description containing ": ". All three are put in at once, so a "%1" inside a name is left
// alone.
QString manifestText(const QString& name, const QString& description,
                     const QString& version = QStringLiteral("1.0.0")) {
    return QStringLiteral("name: %1\nversion: %2\ndescription: %3\n")
        .arg(name, version, description);
}

// A bundle directory under root; with manifest text, its Contents/Resources/pubspec.yaml.
QString makeBundle(const QString& root, const QString& dirName, const QByteArray* manifest) {
    const QString bundle = root + u'/' + dirName;
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    // Null and empty differ: null leaves the bundle without a manifest, an empty array writes a
    // manifest of no bytes.
    if (manifest != nullptr) {
        QFile file(bundle + QStringLiteral("/Contents/Resources/pubspec.yaml"));
        // A short write counts as a failure too. qFatal() is used because QVERIFY returns without
        // a value, which a function with a result cannot do. The file is closed at the end of this
        // block, so the bytes are on disk before a scan reads them.
        if (!file.open(QIODevice::WriteOnly) || file.write(*manifest) != manifest->size()) {
            qFatal("cannot write the fixture manifest");
        }
    }
    return bundle;
}

// For manifests given as text. Rows that need bytes which are not UTF-8 use the pointer form
// above, which is also the one a plain nullptr selects.
QString makeBundle(const QString& root, const QString& dirName, const QString& manifest) {
    const QByteArray bytes = manifest.toUtf8();
    return makeBundle(root, dirName, &bytes);
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
QStringList names(const std::vector<AppInfo>& list) {
    QStringList result;
    for (const AppInfo& info : list) {
        result.append(info.name());
    }
    return result;
}

// A manifest with one anchored text of textBytes and aliases of it.
QByteArray aliasBomb(int textBytes, int aliases) {
    // The anchored text is written once and each alias costs just 7 bytes, so the file stays small
    // while the text it asks for grows with the product of both arguments: 102400 bytes times
    // 99000 aliases is about 10 GB.
    QByteArray text =
        "name: tool\ndescription: x\na: &a \"" + QByteArray(textBytes, 'x') + "\"\nb:\n";
    for (int i = 0; i < aliases; ++i) {
        text += "  - *a\n";
    }
    return text;
}

// What action writes to standard error.
QString captureStderr(const std::function<void()>& action) {
    // Sends out what was buffered earlier, so that it reaches the real standard error and not the
    // capture file.
    std::fflush(stderr);
    QTemporaryFile sink;
    if (!sink.open()) {
        qFatal("cannot open the capture file");
    }
    // The swap is made on the descriptor, not on a stream object, so it catches whatever the
    // process writes to standard error, from any thread. The duplicate keeps the real target open
    // until it is put back.
    const int saved = dup(STDERR_FILENO);
    dup2(sink.handle(), STDERR_FILENO);
    // The restore below is plain code after the call, so action is expected to return normally.
    action();
    // Flushed while the descriptor still points to the file; otherwise buffered text would come
    // out after the swap back and be missing from the result.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The duplicated descriptor shares its position with the file, which now stands behind the
    // last byte written.
    sink.seek(0);
    return QString::fromUtf8(sink.readAll());
}

// What a scan of root gives: the message scan() throws (empty when it throws none), and the
// error and the number of applications of scanOutcome().
struct ScanReport {
    QString thrown;
    QString error;
    qsizetype applications = 0;
};

ScanReport reportScan(const QString& root) {
    const ApplicationScan scan(root);
    ScanReport report;
    // The list is dropped, since just the message matters here. Any other type of exception passes
    // through and fails the test.
    try {
        scan.scan();
    } catch (const skarvel::ApplicationScanError& e) {
        report.thrown = e.message();
    }
    // A second, separate pass over the same folder, so the folder must not change between the two
    // calls.
    const skarvel::ScanOutcome outcome = scan.scanOutcome();
    report.error = outcome.error;
    report.applications = static_cast<qsizetype>(outcome.applications.size());
    return report;
}

#if defined(__linux__)
// reportScan(root) in a child process that has given up every capability: still the owner of
// the test's folders, the super-user is then held to their permission bits like anyone.
// nullopt when the child could not be made, drop them or answer.
std::optional<ScanReport> reportScanWithoutCapabilities(const QString& root) {
    // The child writes its report into channel[1] and the parent reads it from channel[0].
    int channel[2];
    if (pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        // The child does not read, so it gives up its copy of that end at once.
        close(channel[0]);
        // The 0 stands for the calling process itself. Its effective, permitted and inheritable
        // sets are all replaced by the zeroed ones below.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capset, &header, none) != 0) {
            // The exit codes tell the steps apart: 2 when the capabilities could not be dropped, 3
            // when the report was not written whole, 0 when all went well.
            _exit(2);
        }
        const ScanReport report = reportScan(root);
        // The report travels as three lines: the thrown message, the error and the count. A good
        // run on a closed folder sends the same message twice and then "0". The format relies on
        // messages without line breaks.
        const QByteArray text =
            (report.thrown + u'\n' + report.error + u'\n' + QString::number(report.applications))
                .toUtf8();
        // No exit handlers: they belong to the test process.
        _exit(write(channel[1], text.constData(), text.size()) == text.size() ? 0 : 3);
    }
    // The parent must close its own writing end, or read() would never report the end of the data
    // and the loop below would not finish.
    close(channel[1]);
    QByteArray text;
    char buffer[4096];
    // Reads until the child closes its end, as one read may bring just part of the report. With a
    // failed fork, child is -1 and the loop is skipped. A read broken off by a signal is repeated;
    // another error ends the loop.
    for (ssize_t n = 0; child > 0 && (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            text.append(buffer, n);
        } else if (errno != EINTR) {
            break;
        }
    }
    close(channel[0]);
    int status = 0;
    // Repeats the wait when a signal interrupts it. The wait also collects the child, so no
    // finished process is left behind.
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    // A child ended by a signal, a non-zero code or a text that does not split into three lines
    // yields no report, so the caller cannot mistake it for a scan result.
    if (child <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || lines.size() != 3) {
        return std::nullopt;
    }
    return ScanReport{lines[0], lines[1], static_cast<qsizetype>(lines[2].toLongLong())};
}
#endif

}  // namespace

class TestApplicationScan : public QObject {
    Q_OBJECT

private slots:
    // Which entries of the folder count as bundles; Control.app is always there.
    void selection_data() {
        // entry is the name made in the folder, kind is what is made under that name, and listed
        // says whether the scan should return it.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("listed");
        QTest::newRow("bundle") << "Tool.app"
                                << "bundle" << true;
        // The suffix is compared with its case, even on file systems that ignore case in names.
        QTest::newRow("upper-case suffix") << "Tool.APP"
                                           << "bundle" << false;
        QTest::newRow("mixed-case suffix") << "Tool.App"
                                           << "bundle" << false;
        QTest::newRow("no suffix") << "Tool"
                                   << "bundle" << false;
        QTest::newRow("suffix inside the name") << "Tool.app.old"
                                                << "bundle" << false;
        QTest::newRow("without manifest") << "Tool.app"
                                          << "bare" << false;
        QTest::newRow("file named like a bundle") << "Tool.app"
                                                  << "file" << false;
        // The link leads to a complete bundle outside the folder, so it is left out for being a
        // link and not for lacking something.
        QTest::newRow("link to a bundle") << "Tool.app"
                                          << "symlink" << false;
        QTest::newRow("manifest is a folder") << "Tool.app"
                                              << "manifest folder" << false;
        QTest::newRow("FIFO named like a bundle") << "Tool.app"
                                                  << "fifo" << false;
    }
    void selection() {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        QFETCH(bool, listed);
        QTemporaryDir dir;
        // A folder inside the temporary one, which leaves room beside it for the link's target,
        // out of the scan's reach.
        const QString root = dir.path() + QStringLiteral("/Applications");
        QDir().mkpath(root);
        // A good bundle in every row: when the entry is not listed, the result must still hold
        // this one, so a scan that found nothing at all cannot pass.
        makeBundle(root, QStringLiteral("Control.app"),
                   manifestText(QStringLiteral("control"), QStringLiteral("Control panel")));
        const QString tool = manifestText(QStringLiteral("tool"), QStringLiteral("Tool"));
        if (kind == u"bundle") {
            makeBundle(root, entry, tool);
        } else if (kind == u"bare") {
            makeBundle(root, entry, nullptr);
        } else if (kind == u"file") {
            QFile file(root + u'/' + entry);
            // Opening for writing is enough to create the file, which stays empty.
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == u"symlink") {
            const QString elsewhere = makeBundle(dir.path(), QStringLiteral("Real.app"), tool);
            QVERIFY(QFile::link(elsewhere, root + u'/' + entry));
        } else if (kind == u"manifest folder") {
            QDir().mkpath(root + u'/' + entry + QStringLiteral("/Contents/Resources/pubspec.yaml"));
        } else if (kind == u"fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(root + u'/' + entry).constData(), 0600), 0);
        }

        const std::vector<AppInfo> list = ApplicationScan(root).scan();
        // "Control panel" sorts before "Tool", so the entry under test is the second element when
        // it is listed.
        const QStringList expected =
            listed ? QStringList{QStringLiteral("control"), QStringLiteral("tool")}
                   : QStringList{QStringLiteral("control")};
        QCOMPARE(names(list), expected);
        if (listed) {
            QCOMPARE(list[1].bundle(), root + u'/' + entry);
        }
    }

    // The program itself and test applications are left out.
    void excludedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::newRow("the program") << "skarvel" << false;
        // The program's own name is compared exactly, so a capital letter makes it another
        // application. The prefix "test" is matched in any case, as the next three rows show.
        QTest::newRow("the program, capitalised") << "Skarvel" << true;
        QTest::newRow("Test_tool") << "Test_tool" << false;
        QTest::newRow("testing") << "testing" << false;
        QTest::newRow("TEST") << "TEST" << false;
        // "test" counts at the start of a name, not further in, and "tes" is one letter short.
        QTest::newRow("my_test") << "my_test" << true;
        QTest::newRow("tes") << "tes" << true;
    }
    void excludedNames() {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        QTemporaryDir dir;
        // The bundle is App.app in every row, so the name in the manifest alone decides.
        makeBundle(dir.path(), QStringLiteral("App.app"),
                   manifestText(name, QStringLiteral("Some app")));
        QCOMPARE(int(ApplicationScan(dir.path()).scan().size()), listed ? 1 : 0);
    }

    // Description, group text, colour and version of one record.
    void record_data() {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("version");
        // One final dot is dropped from the description, and the group is what stands before the
        // first " - ".
        QTest::newRow("dash group, final dot")
            << manifestText("tool", "Viewer - Media manager.") << "Viewer - Media manager"
            << "Viewer"
            << "1.0.0";
        // Without " - " the group ends at the first space; a single word is its own group.
        QTest::newRow("space group") << manifestText("tool", "Viewer Player") << "Viewer Player"
                                     << "Viewer"
                                     << "1.0.0";
        QTest::newRow("one word") << manifestText("tool", "Viewer") << "Viewer"
                                  << "Viewer"
                                  << "1.0.0";
        // Cutting at the first space would give "Data". The dash is looked for first, so the group
        // keeps its space. The dot after "Import" stays, as it is not at the end.
        QTest::newRow("dash before space wins")
            << manifestText("tool", "Data store - Import. Export") << "Data store - Import. Export"
            << "Data store"
            << "1.0.0";
        QTest::newRow("first dash") << manifestText("tool", "A - B - C") << "A - B - C"
                                    << "A"
                                    << "1.0.0";
        QTest::newRow("only one dot removed") << manifestText("tool", "Etc..") << "Etc."
                                              << "Etc."
                                              << "1.0.0";
        QTest::newRow("version with build") << manifestText("tool", "Viewer", "1.2.3+4") << "Viewer"
                                            << "Viewer"
                                            << "1.2.3+4";
        QTest::newRow("pre-release kept as written")
            << manifestText("tool", "Viewer", "2.0.0-beta.1") << "Viewer"
            << "Viewer"
            << "2.0.0-beta.1";
        // A missing version and one without a value both become the text "null"; neither makes the
        // manifest unusable.
        QTest::newRow("no version")
            << QStringLiteral("name: tool\ndescription: Viewer\n") << "Viewer"
            << "Viewer"
            << "null";
        QTest::newRow("null version")
            << QStringLiteral("name: tool\nversion:\ndescription: Viewer\n") << "Viewer"
            << "Viewer"
            << "null";
    }
    void record() {
        QFETCH(QString, manifest);
        QFETCH(QString, description);
        QFETCH(QString, group);
        QFETCH(QString, version);
        QTemporaryDir dir;
        const QString bundle = makeBundle(dir.path(), QStringLiteral("Tool.app"), manifest);
        const std::vector<AppInfo> list = ApplicationScan(dir.path()).scan();
        // Also guards list[0]: a failed comparison leaves the test before the element is used.
        QCOMPARE(int(list.size()), 1);
        const AppInfo& info = list[0];
        QCOMPARE(info.name(), QStringLiteral("tool"));
        QCOMPARE(info.description(), description);
        QCOMPARE(AppInfo::split(info.description()), group);
        // The colour is made from the group text, not from the name or the whole description.
        QCOMPARE(info.color(), pkg_core_ui::ColorExtension::fromText(group));
        QCOMPARE(info.version(), version);
        QCOMPARE(info.bundle(), bundle);
    }

    void split_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("group");
        QTest::newRow("empty") << ""
                               << "";
        // The separator is the hyphen with a space on each side. A bare hyphen is part of the
        // word.
        QTest::newRow("hyphen without spaces") << "Viewer-Player"
                                               << "Viewer-Player";
        // The text before the first space is empty here, and so is the group; leading spaces are
        // not trimmed.
        QTest::newRow("leading space") << " Viewer"
                                       << "";
        QTest::newRow("dash at the start") << " - Viewer"
                                           << "";
    }
    void split() {
        QFETCH(QString, description);
        QFETCH(QString, group);
        QCOMPARE(AppInfo::split(description), group);
    }

    // The list is ordered by description in UTF-16 code units, whatever the bundle names.
    void order_data() {
        QTest::addColumn<QStringList>("descriptions");  // in bundle order
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("upper before lower initial")
            << QStringList{"beta tool", "Alpha tool"} << QStringList{"Alpha tool", "beta tool"};
        // "Z" is 0x5A and "a" is 0x61. An order by the rules of a language would put "alpha"
        // first.
        QTest::newRow("Z before a")
            << QStringList{"alpha tool", "Zeta tool"} << QStringList{"Zeta tool", "alpha tool"};
        // The smile is U+1F600, stored as the units D83D DE00, and D83D is less than FF21. By code
        // point, or by UTF-8 bytes, the order would be the other way round, so this row pins down
        // the comparison by unit.
        QTest::newRow("surrogate pair before U+FF21")
            << QStringList{QString::fromUtf8("\xef\xbc\xa1 wide"),
                           QString::fromUtf8("\xf0\x9f\x98\x80 smile")}
            << QStringList{QString::fromUtf8("\xf0\x9f\x98\x80 smile"),
                           QString::fromUtf8("\xef\xbc\xa1 wide")};
        QTest::newRow("prefix first")
            << QStringList{"Tools x", "Tools"} << QStringList{"Tools", "Tools x"};
    }
    void order() {
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (int i = 0; i < descriptions.size(); ++i) {
            // The number in the bundle name makes the listing follow the order of the row, while
            // each expected list is the reverse: the result shows that the descriptions were
            // sorted.
            makeBundle(dir.path(), QStringLiteral("a-%1.app").arg(i),
                       manifestText(QStringLiteral("app%1").arg(i), descriptions[i]));
        }
        QStringList got;
        for (const AppInfo& info : ApplicationScan(dir.path()).scan()) {
            got.append(info.description());
        }
        QCOMPARE(got, expected);
    }

    // Bundles are taken by the part of their name after the first "-"; that order decides
    // between equal descriptions.
    void bundleOrder() {
        QTemporaryDir dir;
        // The parts compared are "beta.app", "Alpha.app", "Zeta.app" and "b-c.app". Only the first
        // "-" cuts, so "a-b-c" goes under "b-c", ahead of "beta" because "-" is less than "e".
        // Capitals come before small letters, which puts Zeta second.
        const QStringList dirNames{"zm-beta.app", "Alpha.app", "x-Zeta.app", "a-b-c.app"};
        for (const QString& dirName : dirNames) {
            // The manifest's name is the bundle name up to the dot in small letters: "x-Zeta.app"
            // becomes "x-zeta".
            makeBundle(dir.path(), dirName,
                       manifestText(dirName.section(u'.', 0, 0).toLower(), QStringLiteral("Same")));
        }
        QStringList got;
        for (const QString& bundle : ApplicationScan(dir.path()).bundles()) {
            got.append(bundle.section(u'/', -1));
        }
        QCOMPARE(got, (QStringList{"Alpha.app", "x-Zeta.app", "a-b-c.app", "zm-beta.app"}));
        // All descriptions are "Same", so the sort has nothing to go by and must leave the bundles
        // in their listing order.
        QCOMPARE(names(ApplicationScan(dir.path()).scan()),
                 (QStringList{"alpha", "x-zeta", "a-b-c", "zm-beta"}));
    }

    // An unusable manifest skips its bundle with one line on standard error; the others are
    // listed all the same.
    void badManifest_data() {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("reason");
        // The parser's errors are given by their beginning, as the test compares just the start of
        // the line.
        QTest::newRow("not YAML") << QByteArray("name: [tool\ndescription: x\n")
                                  << "the manifest is not valid YAML: ";
        QTest::newRow("duplicate key") << QByteArray("name: a\nname: b\ndescription: x\n")
                                       << "the manifest is not valid YAML: ";
        // The byte E9 opens a sequence of three bytes in UTF-8, and a line break cannot continue
        // it.
        QTest::newRow("not UTF-8")
            << QByteArray("name: tool\ndescription: caf\xe9\n") << "the manifest is not UTF-8 text";
        QTest::newRow("empty") << QByteArray("") << "the manifest is not a YAML mapping";
        QTest::newRow("a list") << QByteArray("- name\n") << "the manifest is not a YAML mapping";
        QTest::newRow("no name") << QByteArray("description: x\n") << "the manifest has no name";
        // An empty name is treated like a missing one, as is a null description further down.
        QTest::newRow("empty name")
            << QByteArray("name: ''\ndescription: x\n") << "the manifest has no name";
        QTest::newRow("name not a text")
            << QByteArray("name: [a]\ndescription: x\n") << "the manifest's \"name\" is not a text";
        QTest::newRow("no description")
            << QByteArray("name: tool\nversion: 1.0.0\n") << "the manifest has no description";
        QTest::newRow("null description")
            << QByteArray("name: tool\ndescription: ~\n") << "the manifest has no description";
        QTest::newRow("invalid version") << QByteArray("name: tool\ndescription: x\nversion: one\n")
                                         << "the manifest's version \"one\" is invalid";
        // Unquoted, 1 is a number in YAML, so it is refused for its type, before its form as a
        // version matters.
        QTest::newRow("version a number") << QByteArray("name: tool\ndescription: x\nversion: 1\n")
                                          << "the manifest's \"version\" is not a text";
        // Under 1 MiB, but asking for about 10 GB of text: refused after 16 MiB.
        QTest::newRow("alias bomb")
            << aliasBomb(100 * 1024, 99000)
            << "the manifest is not valid YAML: YAML error at line 167, column 6: aliases copy "
               "more than 16777216 bytes of text";
        // The long line is a comment, so the YAML is in order and the size alone is at fault. The
        // two fields and "# " take 28 bytes, the filling 2097152 and the line break 1, together
        // 2097181.
        QTest::newRow("2 MiB file")
            << QByteArray("name: tool\ndescription: x\n# ") + QByteArray(2 << 20, 'x') + '\n'
            << "the manifest is larger than 1 MiB (2097181 bytes)";
        // The name is the file started in Contents/MacOS.
        QTest::newRow("name leaving the bundle")
            << QByteArray("name: ../../../Other.app/Contents/MacOS/tool\ndescription: x\n")
            << "the manifest's name \"../../../Other.app/Contents/MacOS/tool\" is not a plain "
               "file name";
        QTest::newRow("name with a slash") << QByteArray("name: bin/tool\ndescription: x\n")
                                           << "the manifest's name \"bin/tool\" is not a plain "
                                              "file name";
        QTest::newRow("name with a backslash")
            << QByteArray("name: 'a\\b'\ndescription: x\n")
            << "the manifest's name \"a\\b\" is not a plain file name";
        QTest::newRow("name ..") << QByteArray("name: ..\ndescription: x\n")
                                 << "the manifest's name \"..\" is not a plain file name";
        QTest::newRow("name .") << QByteArray("name: .\ndescription: x\n")
                                << "the manifest's name \".\" is not a plain file name";
        // The file holds the two characters \0, which YAML turns into a NUL inside double quotes.
        // The message shows that character as a space.
        QTest::newRow("name with NUL") << QByteArray("name: \"tool\\0x\"\ndescription: x\n")
                                       << "the manifest's name \"tool x\" is not a plain file "
                                          "name";
        // Here the NUL is a raw byte in the file. It is added as a char because a string literal
        // would end at it. It follows the 10 characters of "name: tool", hence column 11.
        QTest::newRow("NUL byte in the file")
            << QByteArray("name: tool") + '\0' + QByteArray("x\ndescription: x\n")
            << "the manifest is not valid YAML: YAML error at line 1, column 11: NUL character";
    }
    void badManifest() {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The bad bundle is placed between two good ones, so the scan has to carry on after it for
        // "next" to appear.
        makeBundle(dir.path(), QStringLiteral("a-First.app"),
                   manifestText(QStringLiteral("first"), QStringLiteral("First")));
        const QString bad = makeBundle(dir.path(), QStringLiteral("b-Middle.app"), &manifest);
        makeBundle(dir.path(), QStringLiteral("c-Next.app"),
                   manifestText(QStringLiteral("next"), QStringLiteral("Next")));

        std::vector<AppInfo> list;
        const QString err = captureStderr([&] { list = ApplicationScan(dir.path()).scan(); });
        QCOMPARE(names(list), (QStringList{"first", "next"}));
        // One line break, at the very end: a reason spread over two lines would fail here.
        QVERIFY2(err.endsWith(u'\n') && err.count(u'\n') == 1, qPrintable(err));
        QVERIFY2(err.startsWith(QStringLiteral("Skipped ") + bad + QStringLiteral(": ") + reason),
                 qPrintable(err));
    }

    // A folder of many bundles is read on two threads: good and bad manifests mixed give the
    // same records, and one line per bad bundle in the listing's order with its own reason.
    void manyBundlesMixed() {
        // Full messages, as the lines are compared whole. In the third, the mapping is level 1 and
        // the brackets start at column 4, so the 100th bracket, at column 103, opens level 101.
        const std::vector<std::pair<QByteArray, QString>> bad{
            {"name: [tool\ndescription: x\n",
             "the manifest is not valid YAML: YAML error at line 3, column 1: flow sequence "
             "without a closing bracket"},
            {"name: a\nname: b\ndescription: x\n",
             "the manifest is not valid YAML: YAML error at line 2, column 1: duplicate key "
             "\"name\""},
            {"a: " + QByteArray(150, '[') + QByteArray(150, ']'),
             "the manifest is not valid YAML: YAML error at line 1, column 103: nesting deeper "
             "than 100 levels"},
            {"name: tool\ndescription: x\nversion: one\n",
             "the manifest's version \"one\" is invalid"},
        };
        QTemporaryDir dir;
        QStringList expectedNames;
        QStringList expectedLines;
        for (int i = 0; i < 60; ++i) {
            // Two digits with a leading zero make the listing follow i; without it, "zm-10" would
            // come before "zm-2".
            const QString dirName = QStringLiteral("zm-%1.app").arg(i, 2, 10, QLatin1Char('0'));
            // Every third bundle is bad, from 1 to 58: 20 bad ones among 40 good. i / 3 runs from
            // 0 to 19, so each of the four reasons comes up five times.
            if (i % 3 == 1) {
                const auto& [manifest, reason] = bad[std::size_t(i / 3) % bad.size()];
                const QString bundle = makeBundle(dir.path(), dirName, &manifest);
                expectedLines.append(QStringLiteral("Skipped ") + bundle + QStringLiteral(": ") +
                                     reason);
            } else {
                // Descriptions in the reverse of the listing's order.
                makeBundle(dir.path(), dirName,
                           manifestText(QStringLiteral("tool%1").arg(i),
                                        QStringLiteral("Tool %1").arg(99 - i)));
                // Descriptions run from "Tool 99" for i = 0 down to "Tool 41" for i = 58, always
                // with two digits, so sorting them as text reverses the listing. Prepending builds
                // that same order.
                expectedNames.prepend(QStringLiteral("tool%1").arg(i));
            }
        }
        std::vector<AppInfo> list;
        const QString err = captureStderr([&] { list = ApplicationScan(dir.path()).scan(); });
        QCOMPARE(names(list), expectedNames);
        // Skipping empty parts drops the piece behind the last line break. The comparison also
        // demands that no two messages run into each other, whichever thread met them.
        QCOMPARE(err.split(u'\n', Qt::SkipEmptyParts), expectedLines);
    }

    // A manifest no one can read, the super-user included: a symbolic link to itself. The
    // scan skips the bundle with the system's reason, and so does a read of it after the
    // listing (it became a loop meanwhile); the list keeps what it had.
    void unreadableManifest() {
        QTemporaryDir dir;
        makeBundle(dir.path(), QStringLiteral("a-First.app"),
                   manifestText(QStringLiteral("first"), QStringLiteral("First")));
        const QString bundle = makeBundle(dir.path(), QStringLiteral("Tool.app"), nullptr);
        const QString manifest = ApplicationScan::manifestOf(bundle);
        // The first path is the link's target and the second the link itself. Nothing was written
        // at that place before, so the link can be created.
        QVERIFY(QFile::link(manifest, manifest));
        std::vector<AppInfo> list;
        QString err = captureStderr([&] { list = ApplicationScan(dir.path()).scan(); });
        QCOMPARE(names(list), QStringList{QStringLiteral("first")});
        QCOMPARE(err, QStringLiteral("Skipped ") + bundle +
                          QStringLiteral(": cannot read the manifest: Too many levels of "
                                         "symbolic links\n"));

        // Starts as true, so the false checked below must come from the call.
        bool added = true;
        // addAppInfo() is called directly with the path, which passes over the listing and reaches
        // the read itself.
        err = captureStderr(
            [&] { added = ApplicationScan(dir.path()).addAppInfo(list, bundle, manifest); });
        QVERIFY(!added);
        QCOMPARE(names(list), QStringList{QStringLiteral("first")});
        QVERIFY2(err.startsWith(QStringLiteral("Skipped ") + bundle +
                                QStringLiteral(": cannot read the manifest: ") +
                                QString::fromLocal8Bit(std::strerror(ELOOP))),
                 qPrintable(err));
        // The reason was compared by its start, so this adds that nothing but one line was
        // written.
        QCOMPARE(err.count(u'\n'), 1);
    }

    // addAppInfo on a manifest that vanished or turned into a folder after the listing.
    void manifestGoneAfterListing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed") << "removed"
                                 << "cannot read the manifest: No such file";
        QTest::newRow("a folder") << "folder"
                                  << "the manifest is not a regular file";
        QTest::newRow("a FIFO") << "fifo"
                                << "the manifest is not a regular file";
    }
    void manifestGoneAfterListing() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // No manifest is written, and the "removed" row leaves it at that; the other two kinds put
        // something in its place.
        const QString bundle = makeBundle(dir.path(), QStringLiteral("Tool.app"), nullptr);
        const QString manifest = ApplicationScan::manifestOf(bundle);
        if (kind == u"folder") {
            QVERIFY(QDir().mkpath(manifest));
        } else if (kind == u"fifo") {
            // Without a writer, opening it to read would wait for ever.
            QCOMPARE(mkfifo(QFile::encodeName(manifest).constData(), 0600), 0);
        }
        // One record stands in the list beforehand, to show that a failed read neither adds to it
        // nor empties it.
        std::vector<AppInfo> list{AppInfo(QStringLiteral("/x/Other.app"), Qt::red,
                                          QStringLiteral("Other"), QStringLiteral("other"),
                                          QStringLiteral("1.0.0"))};
        bool added = true;
        const QString err = captureStderr(
            [&] { added = ApplicationScan(dir.path()).addAppInfo(list, bundle, manifest); });
        QVERIFY(!added);
        QCOMPARE(int(list.size()), 1);
        QVERIFY2(
            err.startsWith(QStringLiteral("Skipped ") + bundle + QStringLiteral(": ") + reason),
            qPrintable(err));
    }

    // A folder that cannot be listed is an error naming the folder and the system's reason,
    // thrown by scan() and given as a value by scanOutcome(). The fixtures fail for the
    // super-user too; for the permission row it scans without its capabilities.
    void unreadableFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory";
        QTest::newRow("a file") << "file"
                                << "Not a directory";
        QTest::newRow("a FIFO") << "fifo"
                                << "Not a directory";
        QTest::newRow("a loop of links") << "loop"
                                         << "Too many levels of symbolic links";
        QTest::newRow("a link to nowhere") << "dangling"
                                           << "No such file or directory";
        QTest::newRow("no permission") << "unreadable"
                                       << "Permission denied";
    }
    void unreadableFolder() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/Applications");
        // The system calls below take the path as bytes in the encoding of the file system.
        const QByteArray native = QFile::encodeName(root);
        if (kind == u"file") {
            QFile file(root);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == u"fifo") {
            QCOMPARE(mkfifo(native.constData(), 0600), 0);
        } else if (kind == u"loop") {
            // The link's target is its own path, so resolving it never arrives anywhere.
            QCOMPARE(symlink(native.constData(), native.constData()), 0);
        } else if (kind == u"dangling") {
            // A relative target is looked up beside the link, in the temporary folder, where no
            // such entry exists.
            QCOMPARE(symlink("nowhere", native.constData()), 0);
        } else if (kind == u"unreadable") {
            // The folder holds a good application, so a scan that got in would report 1 and not 0.
            makeBundle(root, QStringLiteral("Tool.app"),
                       manifestText(QStringLiteral("tool"), QStringLiteral("Tool")));
            // An empty set of permissions clears every bit, the owner's included.
            QVERIFY(QFile::setPermissions(root, QFileDevice::Permissions()));
        }
        std::optional<ScanReport> report;
        // The super-user may read a folder whatever its bits say, so that case goes through the
        // child. On systems other than Linux the report stays empty and the row is skipped below.
        if (kind == u"unreadable" && geteuid() == 0) {
#if defined(__linux__)
            report = reportScanWithoutCapabilities(root);
#endif
        } else {
            report = reportScan(root);
        }
        if (kind == u"unreadable") {
            // Put back before the first check that can leave the test, because the temporary
            // folder cannot be removed while this one is closed.
            QFile::setPermissions(
                root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#if !defined(__linux__)
            if (geteuid() == 0) {
                QSKIP("folder permissions do not bind the super-user");
            }
#endif
        }
        // Also fails when the child could not be made or gave no usable answer.
        QVERIFY(report.has_value());
        const QString message =
            QStringLiteral("Cannot read ") + root + QStringLiteral(": ") + reason;
        // The exception and the value must carry the same text, with the path as it was given to
        // the scan.
        QCOMPARE(report->thrown, message);
        QCOMPARE(report->error, message);
        QCOMPARE(report->applications, qsizetype(0));
    }

    void scanOutcomeOfAGoodFolder() {
        QTemporaryDir dir;
        makeBundle(dir.path(), QStringLiteral("Tool.app"),
                   manifestText(QStringLiteral("tool"), QStringLiteral("Tool")));
        const skarvel::ScanOutcome outcome = ApplicationScan(dir.path()).scanOutcome();
        QCOMPARE(outcome.error, QString());
        QCOMPARE(names(outcome.applications), QStringList{"tool"});
    }

    void defaultRoot() {
        QCOMPARE(ApplicationScan().root(), QStringLiteral("/Applications"));
    }

    void rootWithFinalSeparator() {
        QTemporaryDir dir;
        makeBundle(dir.path(), QStringLiteral("Tool.app"),
                   manifestText(QStringLiteral("tool"), QStringLiteral("Tool")));
        // The extra "/" must not show up in the bundle's path, which is expected with a single
        // separator.
        const std::vector<AppInfo> list = ApplicationScan(dir.path() + u'/').scan();
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(list[0].bundle(), dir.path() + QStringLiteral("/Tool.app"));
    }

    // The demo tool's default folder: twelve applications in four groups, each executable
    // recording its start in the launch log.
    void demoFolder() {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/Applications");
        QProcess tool;
        tool.start(QStringLiteral(DEMO_APPLICATIONS_TOOL), {root});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);

        std::vector<AppInfo> list;
        const QString err = captureStderr([&] { list = ApplicationScan(root).scan(); });
        // No output means that not one of the demo bundles was skipped.
        QCOMPARE(err, QString());
        QCOMPARE(int(list.size()), 12);
        QSet<QString> groups;
        for (const AppInfo& info : list) {
            groups.insert(AppInfo::split(info.description()));
        }
        QCOMPARE(groups.size(), 4);

        const AppInfo& first = list.front();
        const QString log = dir.path() + QStringLiteral("/launch.log");
        QProcess app;
        // Starts from the present environment because setProcessEnvironment() replaces all of it;
        // a map with the log variable alone would take away PATH and the rest.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SKARVEL_DEMO_LAUNCH_LOG"), log);
        app.setProcessEnvironment(env);
        // The program is found as the manifest's name under Contents/MacOS, so this also checks
        // that the tool gave both the same name.
        app.start(first.bundle() + QStringLiteral("/Contents/MacOS/") + first.name(), {});
        QVERIFY(app.waitForFinished());
        QCOMPARE(app.exitCode(), 0);
        QFile written(log);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The log did not exist before, so its whole content is one line from this one start.
        QCOMPARE(written.readAll(), first.name().toUtf8() + '\n');
    }

    void toYaml() {
        const AppInfo info(QStringLiteral("/Applications/Tool.app"), Qt::red,
                           QStringLiteral("Tool"), QStringLiteral("tool"), QStringLiteral("1.0.0"));
        // The text ends in a line break and two spaces, which are part of the expected value. The
        // reader below has to accept them.
        QCOMPARE(info.toYaml(),
                 QStringLiteral("name: tool\ndescription: Tool\nversion: 1.0.0\n  "));
        // The download button reads it back with the manifest reader.
        const auto manifest = pkg_pubspec::ZMPubspec::fromString(info.toYaml());
        // Checked before the fields, since value() needs each of them to be present.
        QVERIFY(!manifest.hadError());
        QCOMPARE(manifest.name.value(), QStringLiteral("tool"));
        QCOMPARE(manifest.description.value(), QStringLiteral("Tool"));
        QCOMPARE(manifest.version.value()->toString(), QStringLiteral("1.0.0"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestApplicationScan)
#include "test_application_scan.moc"
