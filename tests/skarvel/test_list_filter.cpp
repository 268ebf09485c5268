/*
 * Checks a text field whose changes are reported to a callback after a short delay kept by the
 * shared Debouncer. Most tests use Owner, which collects reports and log traces; input goes in as
 * key presses, clicks or direct calls of ON_Changed() and ON_Clear(). Since reports come later
 * through the event loop, the tests wait for them with QTRY_COMPARE. The last two tests pass an
 * owner object of their own to see whom a pending report belongs to.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "pkg_core/logging/zm_log_record.h"
#include "pkg_core/logging/zm_logging.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "pkg_widgets/widgets/zm_text_input.h"
#include "skarvel_test_main.h"
#include "utils/debouncer.h"
#include "widgets/list_filter.h"

using skarvel::Debouncer;
using skarvel::ListFilter;

namespace {

// A filter field with a recorder of its reports and of its traces.
struct Owner {
    QStringList reports;
    QStringList traces;
    // Declared last so that it is destroyed first, while the lists its callbacks write to still
    // exist.
    std::unique_ptr<ListFilter> filter;

    // The receiver is set before the filter is built, so traces from its construction are caught
    // too. Both lambdas hold this, so an Owner must stay where it was made.
    Owner() {
        pkg_core::ZMLogging::setReceiver([this](const pkg_core::ZMLogRecord& record) {
            // The receiver is shared by the whole process, so records of other loggers are left
            // out.
            if (record.loggerName == QStringLiteral("ListFilter")) {
                traces << record.message;
            }
        });
        filter =
            std::make_unique<ListFilter>(150, [this](const QString& text) { reports << text; });
    }
    // Runs before the members are destroyed, so no later record can reach the traces list through
    // the old receiver.
    ~Owner() { pkg_core::ZMLogging::setReceiver({}); }

    QLineEdit* field() const { return filter->input()->field(); }
    bool pending() const { return Debouncer::instance().isPending(filter->debounceKey()); }
};

}  // namespace

class TestListFilter : public QObject {
    Q_OBJECT

private slots:
    void box() {
        Owner owner;
        QCOMPARE(owner.filter->size(), QSize(150, 25));
        QCOMPARE(owner.field()->placeholderText(), QStringLiteral("Text"));
        QCOMPARE(owner.field()->accessibleName(), QStringLiteral("Text"));
        QVERIFY(!owner.filter->clearButton()->accessibleName().isEmpty());
        QVERIFY(!owner.filter->clearButton()->toolTip().isEmpty());
    }

    void quickTypingGivesOneReport() {
        Owner owner;
        owner.filter->show();
        QTest::keyClicks(owner.field(), QStringLiteral("abc"));
        QVERIFY(owner.pending());
        const int remaining = Debouncer::instance().remainingMs(owner.filter->debounceKey());
        // Above 0 means the report is still to come; 300 ms is the longest delay accepted.
        QVERIFY2(remaining > 0 && remaining <= 300, qPrintable(QString::number(remaining)));
        QVERIFY(owner.reports.isEmpty());
        // The whole list is compared, so separate reports for "a" or "ab" would fail the test.
        QTRY_COMPARE(owner.reports, QStringList{QStringLiteral("abc")});
        QVERIFY(!owner.pending());
        QCOMPARE(owner.filter->currentText(), QStringLiteral("abc"));
    }

    void returnReportsTheSameTextAgain() {
        Owner owner;
        owner.filter->show();
        QTest::keyClicks(owner.field(), QStringLiteral("x"));
        QTRY_COMPARE(owner.reports.size(), 1);
        // Return does not change the text, yet it must start a new delay and give a second, equal
        // report.
        QTest::keyClick(owner.field(), Qt::Key_Return);
        QVERIFY(owner.pending());
        QTRY_COMPARE(owner.reports, (QStringList{QStringLiteral("x"), QStringLiteral("x")}));
    }

    void clearingAnEmptyFieldTracesTwiceAndReportsNothing() {
        Owner owner;
        owner.filter->ON_Clear();
        // ON_Clear() goes on to ON_Changed(), hence two traces. The text was empty before and
        // stays empty, so no delay is started.
        QCOMPARE(owner.traces.size(), 2);
        QVERIFY(owner.traces.at(0).startsWith(QStringLiteral("ListFilter.ON_Clear")));
        QVERIFY(owner.traces.at(1).startsWith(QStringLiteral("ListFilter.ON_Changed")));
        QVERIFY(!owner.pending());
        QVERIFY(owner.reports.isEmpty());
    }

    void clearingReportsEmptyText_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("clear button") << false;
        QTest::newRow("Escape") << true;
    }

    void clearingReportsEmptyText() {
        QFETCH(bool, byEscape);
        Owner owner;
        owner.filter->show();
        QTest::keyClicks(owner.field(), QStringLiteral("media"));
        // The first report must be in before the field is cleared, or the clearing could replace
        // it while it is pending.
        QTRY_COMPARE(owner.reports.size(), 1);
        if (byEscape) {
            QTest::keyClick(owner.field(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(owner.filter->clearButton(), Qt::LeftButton);
        }
        QCOMPARE(owner.field()->text(), QString());
        // The field is empty at once, but the report is delayed. QString() equals any empty string
        // in this comparison.
        QTRY_COMPARE(owner.reports, (QStringList{QStringLiteral("media"), QString()}));
    }

    void twoFiltersDoNotCancelEachOther() {
        QStringList first;
        QStringList second;
        QObject ownerA;
        QObject ownerB;
        ListFilter a(
            150, [&](const QString& t) { first << t; }, nullptr, &ownerA);
        ListFilter b(
            150, [&](const QString& t) { second << t; }, nullptr, &ownerB);
        // Both delays run at the same time. If the two filters shared a key, the second call would
        // replace the first and the list first would stay empty.
        a.ON_Changed(QStringLiteral("a"));
        b.ON_Changed(QStringLiteral("b"));
        QTRY_COMPARE(first, QStringList{QStringLiteral("a")});
        QTRY_COMPARE(second, QStringList{QStringLiteral("b")});
    }

    // The report comes all the same when the field is gone before it.
    void pendingReportOutlivesTheField() {
        QStringList reports;
        // The owner and the list stand outside the inner block, so they are still there when the
        // delay ends after the filter is destroyed.
        QObject owner;
        {
            ListFilter filter(
                150, [&](const QString& t) { reports << t; }, nullptr, &owner);
            filter.ON_Changed(QStringLiteral("late"));
        }
        QTRY_COMPARE(reports, QStringList{QStringLiteral("late")});
    }
};

SKARVEL_TEST_MAIN(TestListFilter)
#include "test_list_filter.moc"
