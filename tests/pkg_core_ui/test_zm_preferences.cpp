#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include "pkg_core_ui/preferences/zm_preferences.h"

using pkg_core_ui::ZMPreferences;

class TestZMPreferences : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        QCoreApplication::setApplicationName(QStringLiteral("preferences"));
    }

    void init() { QSettings().clear(); }

    void missingKeyIsNothing() {
        QCOMPARE(ZMPreferences::getString(QStringLiteral("never.written")), std::nullopt);
    }

    void writtenValuesReadBack_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("negative number") << "window.dx"
                                         << "-12";
        QTest::newRow("empty text") << "window.width"
                                    << "";
        QTest::newRow("json object") << "used"
                                     << R"({"Tool":1700000000000})";
        QTest::newRow("non-ascii") << "theme.mode"
                                   << "dünkel ✓";
    }

    void writtenValuesReadBack() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        ZMPreferences::set(key, value);
        QCOMPARE(ZMPreferences::getString(key), std::optional<QString>(value));
    }

    void laterWriteReplacesEarlier() {
        ZMPreferences::set(QStringLiteral("theme.mode"), QStringLiteral("light"));
        ZMPreferences::set(QStringLiteral("theme.mode"), QStringLiteral("dark"));
        QCOMPARE(ZMPreferences::getString(QStringLiteral("theme.mode")).value(),
                 QStringLiteral("dark"));
    }

    void valuesSurviveInTheStoreFile() {
        ZMPreferences::set(QStringLiteral("window.height"), QStringLiteral("768"));
        QSettings settings;
        settings.sync();
        QVERIFY(QFile::exists(settings.fileName()));
        QSettings reopened(settings.fileName(), QSettings::IniFormat);
        QCOMPARE(reopened.value(QStringLiteral("window.height")).toString(), QStringLiteral("768"));
    }

    void corruptStoreReadsAsEmpty() {
        QString fileName;
        {
            QSettings settings;
            fileName = settings.fileName();
        }
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        static const char garbage[] = "\x00\xff[[[garbage\n=\n\xfe";
        file.write(garbage, sizeof(garbage) - 1);
        file.close();
        // A fresh process would read the file anew; QSettings caches per process, so ask
        // for a re-read explicitly.
        QSettings().sync();
        QCOMPARE(ZMPreferences::getString(QStringLiteral("window.width")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestZMPreferences)
#include "test_zm_preferences.moc"
