/*
 * Checks the about logo with its dialog, licences and tooltip, and the line that shows the build,
 * revision and version. Both widgets take the version record from a provider on a parent widget,
 * so the tests that need one provide it on the page before creating the widget. Without a provider
 * the dialog shows a fallback record. A tap, a key or a full mouse click on the logo opens the
 * dialog, and rejecting it ends the round. Licences and supported locales are shared by the whole
 * program and are reset after each test.
 */
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include "pkg_core/logging/zm_log_record.h"
#include "pkg_core/logging/zm_logging.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_locale/common/zm_locale_scope.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_license_registry.h"
#include "pkg_widgets/widgets/zm_about.h"
#include "pkg_widgets/widgets/zm_build_version_text.h"
#include "pkg_widgets/widgets/zm_text.h"
#include "pkg_widgets/widgets/zm_tooltip.h"
#include "skarvel_test_main.h"

using pkg_core::ZMBuildVersion;
using pkg_state_management::ZMProvider;
using pkg_widgets::ZMAbout;
using pkg_widgets::ZMBuildVersionText;

namespace {
const ZMBuildVersion kOwn(QStringLiteral("skarvel"), QStringLiteral("Build 2026-09-29 - 05:46:52"),
                          QStringLiteral("Revision 49193"), QStringLiteral("Version 1.1.19"));
}

class TestZMAbout : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // These two outlive the page of a test, so entries left behind would show up in the next
        // one.
        pkg_locale::ZMLocaleScope::setSupportedLocales({});
        pkg_widgets::ZMLicenseRegistry::reset();
    }

    void buildYear_data() {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("year");
        QTest::newRow("program") << "Build 2026-09-29 - 05:46:52"
                                 << "2026";
        QTest::newRow("fallback") << "Build 1970-01-01 - 00:00:00"
                                  << "1970";
        // Without a date after the first word there is no year to take, and the result is empty
        // rather than an error.
        QTest::newRow("one word") << "Build"
                                  << "";
    }

    void buildYear() {
        QFETCH(QString, build);
        QFETCH(QString, year);
        QCOMPARE(ZMAbout::buildYear(ZMBuildVersion(QString(), build, QString(), QString())), year);
    }

    void dialogShowsTheProvidedRecordAndLicences() {
        pkg_widgets::ZMLicenseRegistry::addLicense(
            {{QStringLiteral("Skarvel")}, QStringLiteral("own terms")});
        pkg_widgets::ZMLicenseRegistry::addLicense(
            {{QStringLiteral("Lib")}, QStringLiteral("MIT")});
        QStringList traces;
        // The receiver holds a reference to the local list, so it has to be removed before this
        // function ends. No check stands between here and the removal, because a failing check
        // returns at once and would leave the receiver behind.
        pkg_core::ZMLogging::setReceiver([&](const pkg_core::ZMLogRecord& record) {
            // The receiver gets the records of other loggers as well; without this filter they
            // would spoil the count of one.
            if (record.loggerName == QStringLiteral("ZMAbout")) {
                traces << record.message;
            }
        });
        QWidget page;
        // Must come before the tap, or the dialog would show the fallback record.
        ZMProvider<ZMBuildVersion>::provide(&page, [](QObject*) { return kOwn; });
        auto* about = new ZMAbout(QStringLiteral("Skarvel"), QStringLiteral("Zelmor B.V."), &page);
        page.show();
        QSignalSpy closed(about, &ZMAbout::dialogClosed);
        pkg_widgets::ZMAboutDialog* dialog = about->ON_Tap();
        pkg_core::ZMLogging::setReceiver({});
        QCOMPARE(traces.size(), 1);
        QVERIFY(traces.first().startsWith(QStringLiteral("ZMAbout.ON_Tap")));
        QVERIFY(dialog->isVisible());
        const QStringList lines = dialog->lines();
        for (const QString& line :
             {QStringLiteral("Skarvel"), QStringLiteral("Version 1.1.19"),
              QStringLiteral("Build 2026-09-29 - 05:46:52"), QStringLiteral("Revision 49193"),
              QStringLiteral("\u00A9 2026 Zelmor B.V.")}) {
            QVERIFY2(lines.contains(line), qPrintable(line));
        }
        // A second tap brings the same dialog forward.
        QCOMPARE(about->ON_Tap(), dialog);

        auto* view = dialog->findChild<QPushButton*>(QStringLiteral("ViewLicences"));
        QVERIFY(view != nullptr);
        view->click();
        auto* licences = dialog->findChild<QDialog*>(QStringLiteral("ZMLicensesDialog"));
        QVERIFY(licences != nullptr);
        const QString text = licences->findChild<QTextBrowser*>()->toPlainText();
        // A licence is shown as its package name, an empty line and its text.
        QVERIFY(text.indexOf(QStringLiteral("Skarvel\n\nown terms")) >= 0);
        // Licences appear in the order they were added: sorted by name, Lib would stand before
        // Skarvel. A missing Lib entry fails too, since indexOf then gives -1.
        QVERIFY(text.indexOf(QStringLiteral("Lib\n\nMIT")) >
                text.indexOf(QStringLiteral("own terms")));

        dialog->reject();
        // One signal is expected although there were two taps, as both led to the same dialog. It
        // may arrive later through the event loop, so it is waited for.
        QTRY_COMPARE(closed.size(), 1);
    }

    void withoutARecordTheFallbackIsShown() {
        QWidget page;
        auto* about = new ZMAbout(QStringLiteral("Skarvel"), QStringLiteral("Zelmor"), &page);
        pkg_widgets::ZMAboutDialog* dialog = about->ON_Tap();
        QVERIFY(dialog->lines().contains(QStringLiteral("Build 1970-01-01 - 00:00:00")));
        QVERIFY(dialog->lines().contains(QStringLiteral("Revision 0")));
        // The year follows the fallback's build date, not today's date.
        QCOMPARE(dialog->legalLine(), QStringLiteral("\u00A9 1970 Zelmor"));
        dialog->reject();
    }

    void logoOpensByKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void logoOpensByKeyboard() {
        QFETCH(int, key);
        QWidget page;
        auto* about = new ZMAbout(QStringLiteral("Skarvel"), QStringLiteral("Zelmor"), &page);
        page.show();
        // A widget gets the keyboard focus only in an active window, so this has to come before
        // setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&page));
        about->setFocus(Qt::TabFocusReason);
        QVERIFY(about->hasFocus());
        // Another key must do nothing; without this step a logo that opens on whatever key is
        // pressed would pass.
        QTest::keyClick(about, Qt::Key_A);
        QVERIFY(about->dialog() == nullptr);
        QTest::keyClick(about, Qt::Key(key));
        QVERIFY(about->dialog() != nullptr);
        QVERIFY(about->dialog()->isVisible());
        about->dialog()->reject();
    }

    void logoReleasedOutsideCancels() {
        QWidget page;
        auto* about = new ZMAbout(QStringLiteral("Skarvel"), QStringLiteral("Zelmor"), &page);
        page.resize(200, 100);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* logo = about->findChild<QLabel*>(QStringLiteral("AboutLogo"));
        QVERIFY(logo != nullptr);
        const QPoint centre = logo->rect().center();
        QTest::mousePress(logo, Qt::LeftButton, {}, centre);
        // The release lies 40 pixels beyond the logo's right edge but still goes to the logo, as
        // Qt sends it to the widget where the press began.
        QTest::mouseRelease(logo, Qt::LeftButton, {}, QPoint(logo->width() + 40, centre.y()));
        QVERIFY(about->dialog() == nullptr);
        // A release without its press on the logo does nothing either.
        QTest::mouseRelease(logo, Qt::LeftButton, {}, centre);
        QVERIFY(about->dialog() == nullptr);
        QTest::mouseClick(logo, Qt::LeftButton, {}, centre);
        QVERIFY(about->dialog() != nullptr);
        about->dialog()->reject();
    }

    void tooltipFollowsTheLocale() {
        QWidget page;
        page.setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
        // The page's Dutch locale counts only if Dutch is among the supported ones.
        pkg_locale::ZMLocaleScope::setSupportedLocales(
            {QLocale(QLocale::English, QLocale::UnitedStates),
             QLocale(QLocale::Dutch, QLocale::Netherlands)});
        auto* about = new ZMAbout(QStringLiteral("Skarvel"), QString(), &page);
        // Builds the message by hand, as no mouse hovers over the logo in this test.
        about->tooltip()->render();
        QCOMPARE(about->tooltip()->currentMessage(), QStringLiteral("Over Skarvel"));
        // The logo is the asset, at width 22.
        auto* logo = about->findChild<QLabel*>(QStringLiteral("AboutLogo"));
        QVERIFY(!logo->pixmap().isNull());
        // Measured in logical pixels, so the width is 22 on a high-density screen too, where the
        // image itself has more pixels.
        QCOMPARE(qRound(logo->pixmap().deviceIndependentSize().width()), 22);
    }

    void buildLine() {
        QWidget page;
        ZMProvider<ZMBuildVersion>::provide(&page, [](QObject*) { return kOwn; });
        auto* text = new ZMBuildVersionText(&page);
        QCOMPARE(text->text()->text(),
                 QStringLiteral(
                     "Build 2026-09-29 - 05:46:52 \u2022 Revision 49193 \u2022 Version 1.1.19"));
        // Three parts need two separators; the package name from the record is not part of the
        // line.
        QCOMPARE(text->text()->text().count(QStringLiteral(" \u2022 ")), 2);
    }

    // Short of room the line gives way from its start, keeping the version; it never makes
    // the row it sits in, and with it the window, wider. With room again it shows whole.
    void buildLineGivesWay() {
        QWidget page;
        ZMProvider<ZMBuildVersion>::provide(&page, [](QObject*) { return kOwn; });
        auto* row = new QHBoxLayout(&page);
        auto* line = new ZMBuildVersionText(&page);
        row->addWidget(line);
        const QString whole = QStringLiteral(
            "Build 2026-09-29 - 05:46:52 \u2022 Revision 49193 \u2022 Version 1.1.19");
        // The label holds what is drawn and may be shortened, while line->text()->text() stays the
        // whole line. The checks below keep the two apart.
        QLabel* label = line->text()->label();
        const int wholeWidth = label->fontMetrics().horizontalAdvance(whole);
        // The small minimum lets the window shrink, and the full size hint makes the line ask for
        // all the room it needs. Raising the minimum to the text's width would stop the window
        // from getting narrower.
        QVERIFY(page.minimumSizeHint().width() < wholeWidth / 4);
        QVERIFY(line->sizeHint().width() >= wholeWidth);

        // Half the width is too little for the text but well above the minimum of less than a
        // quarter, so the page really gets this size.
        page.resize(wholeWidth / 2, 40);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The character is the ellipsis, which stands at the start because the front of the line
        // is cut. The new width arrives through layout events, so it is waited for.
        QTRY_VERIFY(label->text().startsWith(QChar(0x2026)));
        QVERIFY(label->text().endsWith(QStringLiteral("Version 1.1.19")));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= line->text()->width());
        // While shortened, the whole line stays reachable in the tooltip and for screen readers.
        QCOMPARE(label->toolTip(), whole);
        QCOMPARE(label->accessibleName(), whole);
        QCOMPARE(line->text()->text(), whole);

        // The extra 200 pixels leave room for the layout's margins around the line.
        page.resize(wholeWidth + 200, 40);
        QTRY_COMPARE(label->text(), whole);
        // The tooltip has to be cleared again, since it would only repeat what can now be read.
        QCOMPARE(label->toolTip(), QString());
    }
};

SKARVEL_TEST_MAIN(TestZMAbout)
#include "test_zm_about.moc"
