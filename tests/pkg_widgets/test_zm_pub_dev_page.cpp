/*
 * Runs the page button and the version check against a configuration file whose address has an
 * unsupported scheme. Setup writes that file into a temporary folder and makes the folder current
 * before any widget exists, which is necessary because the address is read only once. Both test
 * slots then watch for a reported failure, and cleanup returns to the earlier folder.
 */
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "skarvel_test_main.h"

using pkg_core::ZMBuildVersion;
using pkg_widgets::ZMPubDevPage;
using pkg_widgets::ZMPubDevVersion;

// With an unusable repository address in dart_zm.env (read once per run, so this executable
// never has a good one) the page button opens nothing and says why, and the version check
// shows its failure icon.
class TestZMPubDevPage : public QObject {
    Q_OBJECT

    QTemporaryDir workingFolder_;
    // Kept so that cleanup can leave the temporary folder before it is deleted; some platforms
    // refuse to remove a process's current directory.
    QString previousCurrent_;

private slots:
    void initTestCase() {
        QFile env(workingFolder_.filePath("dart_zm.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write("PUBLISH_TO=file:///etc\n");
        // Closing flushes the buffered line to disk, so a later reader finds the complete setting.
        env.close();
        previousCurrent_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
        ZMPubDevVersion::setCheckDelayMs(0);
    }

    void pageButtonOpensNothing() {
        QWidget footer;
        auto* page = new ZMPubDevPage(&footer);
        QStringList opened;
        // The opener is shared static state and this one refers to a local list. It is reset
        // before the first check because a failing check returns at once and would leave a
        // dangling reference behind.
        ZMPubDevVersion::setUrlOpener([&opened](const QString& url) { opened << url; });
        QSignalSpy failed(page, &ZMPubDevPage::failed);
        page->ON_Click();
        ZMPubDevVersion::setUrlOpener({});
        QVERIFY(opened.isEmpty());
        // Checked before the arguments are read, since at(0) needs a recorded signal. No event
        // loop runs in between, so the failure has to be emitted during the click call itself.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(),
                 QStringLiteral("PUBLISH_TO must be an http or https address: file:///etc"));
    }

    void versionCheckFails() {
        QWidget tile;
        // The build version is provided on the parent before the version widget is created beneath
        // it, so it can be found from there.
        pkg_state_management::ZMProvider<ZMBuildVersion>::provide(&tile, [](QObject*) {
            return ZMBuildVersion(QStringLiteral("tool"), QString(), QString(),
                                  QStringLiteral("Version 1.0.0"));
        });
        auto* widget = new ZMPubDevVersion(&tile);
        QSignalSpy checked(widget, &ZMPubDevVersion::checked);
        // The spy is attached after construction, so the result must arrive later through the
        // event loop; 15 seconds is only the upper limit.
        QVERIFY(checked.wait(15000));
        QVERIFY(widget->hasFailed());
        QVERIFY(widget->errorIcon() != nullptr);
        QVERIFY(widget->check() == nullptr);  // no request was made
    }

    void cleanupTestCase() { QDir::setCurrent(previousCurrent_); }
};

SKARVEL_TEST_MAIN(TestZMPubDevPage)
#include "test_zm_pub_dev_page.moc"
