/*
 * Checks the installer file names that ZMPubspec builds from a manifest, and the installer type
 * chosen for a platform. The machine's architecture is faked by a uname script put first on PATH.
 * CpuArchitectureService remembers what it found, so a change of PATH takes effect only with a
 * call of resetForTesting after it. PATH belongs to the whole process, and cleanup therefore
 * restores it and resets the service after each row, whether the row passed or not.
 */
#include "fake_uname.h"
#include "pkg_local_services/exceptions/local_service_not_present_exception.h"
#include "pkg_local_services/services/cpu_architecture_service.h"
#include "pkg_pubspec/enums/installer_type.h"
#include "pkg_pubspec/exceptions/missing_value_exception.h"
#include "pkg_pubspec/zm_pubspec.h"
#include "stderr_capture.h"

#include <QtTest>
#include "skarvel_test_main.h"

using namespace pkg_pubspec;
using pkg_local_services::CpuArchitectureService;

Q_DECLARE_METATYPE(pkg_pubspec::InstallerType)

namespace {

// Builds the manifest as YAML text and parses it. A null string leaves its key out, while an empty
// one would write an empty value. The values stand in single quotes, so they must not contain one
// themselves.
ZMPubspec manifest(const QString& name, const QString& version, const QString& description) {
    QString text;
    if (!name.isNull()) {
        text += QStringLiteral("name: '%1'\n").arg(name);
    }
    if (!version.isNull()) {
        text += QStringLiteral("version: '%1'\n").arg(version);
    }
    if (!description.isNull()) {
        text += QStringLiteral("description: '%1'\n").arg(description);
    }
    return ZMPubspec::fromString(text);
}

}  // namespace

class TestInstallerNaming : public QObject {
    Q_OBJECT

private:
    // Runs the rest of the test with a uname that prints architecture.
    void useArchitecture(const QString& architecture) {
        // Replacing the fake deletes the folder of the one before, so PATH has to be set anew
        // right after it.
        fake_ = std::make_unique<FakeUname>(architecture);
        qputenv("PATH", fake_->searchPath());
        // Without the reset the service would go on answering with the architecture of an earlier
        // row.
        CpuArchitectureService::resetForTesting();
    }

    // Read when the test object is made, before any test has changed PATH.
    QByteArray originalPath_ = qgetenv("PATH");
    std::unique_ptr<FakeUname> fake_;

private slots:
    void cleanup() {
        qputenv("PATH", originalPath_);
        CpuArchitectureService::resetForTesting();
    }

    // The types differ in their source and separators. The exe and zip names keep the name's
    // underscore, apk and deb turn it into a hyphen, and dmg uses the description without its
    // final period.
    void fileName_data() {
        QTest::addColumn<InstallerType>("type");
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("file");

        const QString tool = QStringLiteral("my_tool");
        const QString v = QStringLiteral("1.2.3+4");
        const QString d = QStringLiteral("Tool Suite.");
        QTest::newRow("exe") << InstallerType::exe << "x86_64" << tool << v << d
                             << "my_tool-1.2.3+4.exe";
        // Only the three numbers are kept and a fourth, 0, is added: 1.2.3-rc.1+4 becomes 1.2.3.0.
        QTest::newRow("msix drops pre-release and build")
            << InstallerType::msix << "x86_64" << tool << "1.2.3-rc.1+4" << d
            << "my_tool-1.2.3.0.msix";
        QTest::newRow("apk") << InstallerType::apk << "x86_64" << tool << v << d
                             << "my-tool_1.2.3+4.apk";
        QTest::newRow("deb") << InstallerType::deb << "x86_64" << tool << v << d
                             << "my-tool_1.2.3+4_all.deb";
        QTest::newRow("zip") << InstallerType::zip << "x86_64" << tool << v << d
                             << "my_tool_1.2.3+4.zip";
        QTest::newRow("dmg on Intel") << InstallerType::dmg << "x86_64" << tool << "2.1.0+5" << d
                                      << "Tool Suite Installer-2.1.0+5.dmg";
        QTest::newRow("dmg on Arm") << InstallerType::dmg << "arm64" << tool << "2.1.0+5" << d
                                    << "Tool Suite Installer (arm64)-2.1.0+5.dmg";
        QTest::newRow("dmg64 follows the machine, not the type")
            << InstallerType::dmg64 << "x86_64" << tool << "2.1.0+5" << d
            << "Tool Suite Installer-2.1.0+5.dmg";
        QTest::newRow("dmg64 on Arm") << InstallerType::dmg64 << "arm64" << tool << "2.1.0" << d
                                      << "Tool Suite Installer (arm64)-2.1.0.dmg";
        // Just one period is taken off, so "Tools.." leaves "Tools." and not "Tools".
        QTest::newRow("two final periods lose one")
            << InstallerType::dmg << "x86_64" << tool << "1.0.0"
            << "Tools.."
            << "Tools. Installer-1.0.0.dmg";
        // Only arm64 is marked in the name; another architecture gives the same name as Intel.
        QTest::newRow("unknown architecture") << InstallerType::dmg << "i386" << tool << "1.0.0"
                                              << "Tools"
                                              << "Tools Installer-1.0.0.dmg";
    }

    void fileName() {
        QFETCH(InstallerType, type);
        QFETCH(QString, architecture);
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, description);
        useArchitecture(architecture);
        const ZMPubspec p = manifest(name, version, description);
        QVERIFY(!p.hadError());
        const QFileInfo file = p.getInstallerFile(type);
        QTEST(file.filePath(), "file");
        // The two are equal only when the path has no folder part, so callers get a bare file
        // name.
        QCOMPARE(file.fileName(), file.filePath());
    }

    // The "key" column is the first value found missing. The exe row has a version and no name,
    // the dmg row a name and no description.
    void missingValue_data() {
        QTest::addColumn<InstallerType>("type");
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("key");

        QTest::newRow("exe without name") << InstallerType::exe << "version: 1.0.0"
                                          << "name";
        QTest::newRow("apk without name") << InstallerType::apk << "description: d"
                                          << "name";
        QTest::newRow("dmg without description") << InstallerType::dmg << "name: a"
                                                 << "description";
        // The key is there, but ~ is YAML's null, which counts as no value.
        QTest::newRow("zip with null name") << InstallerType::zip << "name: ~"
                                            << "name";
        // "1.0" is not a full version, so reading stops there. The name was read before it, which
        // is why the version is the one reported.
        QTest::newRow("msix when reading stopped before the version")
            << InstallerType::msix << "name: a\nversion: 1.0"
            << "version";
    }

    void missingValue() {
        QFETCH(InstallerType, type);
        QFETCH(QString, yaml);
        QFETCH(QString, key);
        useArchitecture(QStringLiteral("x86_64"));
        // Keeps whatever the parser writes about the broken manifest out of the test output.
        StderrCapture capture;
        const ZMPubspec p = ZMPubspec::fromString(yaml);
        // Called for its effect: it puts standard error back before the checks below can print a
        // failure. The text itself is not needed.
        capture.text();
        // Only this exception type is caught; a different one leaves the function and fails the
        // test.
        try {
            p.getInstallerFile(type);
            QFAIL("no exception");
        } catch (const MissingValueException& e) {
            QCOMPARE(e.key(), key);
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("MissingValueException: the manifest has no value for \"%1\"")
                         .arg(key));
        }
    }

    void newManifestHasNoVersion() {
        // Made from a folder and not from parsed text, so no value has been read, and asking for a
        // file name must throw just as for an absent key.
        const ZMPubspec p(QDir(QStringLiteral(".")));
        QVERIFY_THROWS_EXCEPTION(MissingValueException, p.getInstallerFile(InstallerType::exe));
    }

    // The architecture matters only where the answer is a dmg: arm64 gives dmg64 and x86_64 gives
    // dmg. An omitted or unknown platform is treated like "desktop".
    void fromPlatform_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<InstallerType>("type");

        QTest::newRow("mobile") << "mobile"
                                << "arm64" << InstallerType::apk;
        QTest::newRow("console") << "console"
                                 << "arm64" << InstallerType::exe;
        QTest::newRow("web") << "web"
                             << "arm64" << InstallerType::zip;
        QTest::newRow("desktop on Arm") << "desktop"
                                        << "arm64" << InstallerType::dmg64;
        QTest::newRow("desktop on Intel") << "desktop"
                                          << "x86_64" << InstallerType::dmg;
        // A null platform makes fromPlatform() below call the overload without an argument.
        QTest::newRow("omitted on Arm") << QString() << "arm64" << InstallerType::dmg64;
        QTest::newRow("unknown text on Intel") << "server"
                                               << "x86_64" << InstallerType::dmg;
    }

    void fromPlatform() {
        QFETCH(QString, platform);
        QFETCH(QString, architecture);
        useArchitecture(architecture);
        // Qualified because this slot has the same name and would hide the functions.
        QTEST(platform.isNull() ? pkg_pubspec::fromPlatform() : pkg_pubspec::fromPlatform(platform),
              "type");
    }

    void withoutUname() {
        QTemporaryDir empty;
        // PATH holds nothing but an empty folder, so not even the system's own uname is found.
        qputenv("PATH", empty.path().toUtf8());
        CpuArchitectureService::resetForTesting();
        const ZMPubspec p =
            manifest(QStringLiteral("a"), QStringLiteral("1.0.0"), QStringLiteral("Tools."));
        // The first lookup fails; afterwards the service counts as absent.
        try {
            // This has to be the first lookup after the reset, as only that one throws.
            p.getInstallerFile(InstallerType::dmg);
            QFAIL("no exception");
        } catch (const pkg_local_services::LocalServiceNotPresentException& e) {
            QCOMPARE(e.message(), QStringLiteral("Use 'brew install uname' to install."));
        }
        // With the service absent, the name carries no "(arm64)", even for dmg64.
        QCOMPARE(p.getInstallerFile(InstallerType::dmg64).filePath(),
                 QStringLiteral("Tools Installer-1.0.0.dmg"));
    }

    void typeNames() {
        for (const auto type :
             {InstallerType::apk, InstallerType::deb, InstallerType::dmg, InstallerType::dmg64,
              InstallerType::exe, InstallerType::msix, InstallerType::zip}) {
            // Name and type must convert back to each other, so a type whose name is missing or
            // used twice fails here.
            QCOMPARE(installerTypeFromName(installerTypeName(type)), type);
        }
        QCOMPARE(installerTypeName(InstallerType::dmg64), QStringLiteral("dmg64"));
        // An unknown name gives an empty result and not some default type.
        QVERIFY(!installerTypeFromName(QStringLiteral("pkg")));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestInstallerNaming)
#include "test_installer_naming.moc"
