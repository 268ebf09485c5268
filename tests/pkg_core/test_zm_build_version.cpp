/*
 * Checks how a version record gives its texts back: first the fixed values of the fallback record,
 * then the bare number derived from the version text. Qt Test feeds each row of the data function
 * to the test of the same name, so the column names and types in both must agree.
 */
#include "pkg_core/vo/zm_build_version.h"

#include <QtTest>
#include "skarvel_test_main.h"

using namespace pkg_core;

class TestZMBuildVersion : public QObject {
    Q_OBJECT

private slots:
    void fallback() {
        const ZMBuildVersion version = ZMBuildVersion::fallback();
        QCOMPARE(version.name(), QStringLiteral("unknown"));
        QCOMPARE(version.build(), QStringLiteral("Build 1970-01-01 - 00:00:00"));
        QCOMPARE(version.revision(), QStringLiteral("Revision 0"));
        QCOMPARE(version.version(), QStringLiteral("Version 0.0.0"));
        QCOMPARE(version.versionNumber(), QStringLiteral("0.0.0"));
    }

    void versionNumber_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("number");
        QTest::newRow("usual") << "Version 1.1.19"
                               << "1.1.19";
        QTest::newRow("pre-release") << "Version 2.0.0-beta.1+7"
                                     << "2.0.0-beta.1+7";
        QTest::newRow("bare number") << "3.4.5"
                                     << "3.4.5";
        // The label alone leaves nothing: all eight characters of "Version " go and the number is
        // empty, not the label itself.
        QTest::newRow("final blank") << "Version "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void versionNumber() {
        QFETCH(QString, version);
        QFETCH(QString, number);
        // The name comes first and the version text last. The two texts between are null, which
        // shows that the number depends on neither.
        const ZMBuildVersion record(QStringLiteral("tool"), QString(), QString(), version);
        QCOMPARE(record.versionNumber(), number);
        QCOMPARE(record.name(), QStringLiteral("tool"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMBuildVersion)
#include "test_zm_build_version.moc"
