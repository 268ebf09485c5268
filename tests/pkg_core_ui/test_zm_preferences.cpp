/*
 * Tests the text preferences kept on top of QSettings: reading and replacing values, their
 * presence in the store file, the limit on how often they are written, and a damaged file. The
 * store is cleared before each slot, under names set once at the start. The write-limit slot puts
 * its own clock in place of the real one, so intervals pass by adding to a number, while the event
 * loop still has to run for a waiting write.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include "pkg_core_ui/preferences/zm_preferences.h"
#include "skarvel_test_main.h"

using pkg_core_ui::ZMPreferences;

class TestZMPreferences : public QObject {
    Q_OBJECT

private slots:
    // A default-built QSettings finds its store by these names, so they must be set before the
    // first one is made. They also give this test a store of its own.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        QCoreApplication::setApplicationName(QStringLiteral("preferences"));
    }

    void init() { QSettings().clear(); }

    // A missing key gives no value at all, which differs from the stored empty text tested below.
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
        // Opening by path and format checks that the value is in an INI file at that place,
        // without relying on the names set at the start.
        QSettings reopened(settings.fileName(), QSettings::IniFormat);
        QCOMPARE(reopened.value(QStringLiteral("window.height")).toString(), QStringLiteral("768"));
    }

    // Many changes in a row (a window dragged across the screen) reach the disk at most once
    // per interval of the clock; each reads back at once, and the last one reaches the disk.
    void manyWritesReachTheDiskAtMostOncePerInterval() {
        const QString fileName = QSettings().fileName();
        const auto onDisk = [&fileName] {
            QFile file(fileName);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        qint64 now = 1'000'000;
        ZMPreferences::setClockForTesting([&now] { return now; });
        // Declared after now, the guard runs before now goes away, and it also runs when a failed
        // check returns early. The installed clock refers to now, so it must not stay behind.
        const auto restoreClock = qScopeGuard([] { ZMPreferences::setClockForTesting({}); });
        // Flushing clears what earlier slots left waiting, and the step of one interval lets the
        // first change below be written at once.
        ZMPreferences::flush();
        now += ZMPreferences::kWriteIntervalMs;

        // 300 changes 10 ms apart: written at 0, 1000 and 2000 ms; the last waits.
        const int before = ZMPreferences::writes();
        for (int x = 0; x < 300; ++x) {
            ZMPreferences::set(QStringLiteral("window.dx"), QString::number(x));
            QCOMPARE(ZMPreferences::getString(QStringLiteral("window.dx")).value(),
                     QString::number(x));
            // Events are processed at each step so that a write which is due gets its chance.
            // Otherwise the count could look low only because nothing ran.
            QCoreApplication::processEvents();
            now += 10;
        }
        // Values 0, 100 and 200 fall on the three write times. Value 299 was set at 2990 ms, and
        // no events have run since the clock reached 3000.
        QCOMPARE(ZMPreferences::writes() - before, 3);
        QVERIFY(onDisk().contains("window.dx=200"));
        QVERIFY(!onDisk().contains("window.dx=299"));

        // Once the interval is over, what waits goes, once.
        now += ZMPreferences::kWriteIntervalMs;
        QTRY_VERIFY(onDisk().contains("window.dx=299"));
        QCOMPARE(ZMPreferences::writes() - before, 4);

        // At the end of the run, or when asked, what waits is written at once.
        ZMPreferences::set(QStringLiteral("window.dy"), QStringLiteral("12"));
        // The clock has not moved since the last write, so this change has to wait until the
        // flush.
        QVERIFY(!onDisk().contains("window.dy"));
        ZMPreferences::flush();
        QVERIFY2(onDisk().contains("window.dy=12"), onDisk().constData());
        QCOMPARE(ZMPreferences::writes() - before, 5);
    }

    void corruptStoreReadsAsEmpty() {
        QString fileName;
        {
            // This object only supplies the file name, and its scope ends before the file is
            // overwritten underneath it.
            QSettings settings;
            fileName = settings.fileName();
        }
        // The folder may not exist yet when nothing has been written to the store.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        static const char garbage[] = "\x00\xff[[[garbage\n=\n\xfe";
        // The length is given because the data starts with a zero byte, where a C string would
        // end. The 1 taken off is the terminator.
        file.write(garbage, sizeof(garbage) - 1);
        file.close();
        // A fresh process would read the file anew; QSettings caches per process, so ask
        // for a re-read explicitly.
        QSettings().sync();
        QCOMPARE(ZMPreferences::getString(QStringLiteral("window.width")), std::nullopt);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMPreferences)
#include "test_zm_preferences.moc"
