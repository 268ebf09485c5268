#include <QtTest>

#include <algorithm>
#include <vector>

#include "models/catalogue_groups.h"
#include "skarvel_test_main.h"

using skarvel::AppInfo;
using skarvel::CatalogueGroup;
using skarvel::CatalogueGroups;

namespace {

// "name=description" per application, in the scan's order.
std::vector<AppInfo> applications(const QStringList& entries) {
    std::vector<AppInfo> list;
    for (const QString& entry : entries) {
        const QString name = entry.section(u'=', 0, 0);
        list.emplace_back(QStringLiteral("/Applications/%1.app").arg(name), QColor(Qt::blue),
                          entry.section(u'=', 1), name, QStringLiteral("1.0.0"));
    }
    return list;
}

QStringList names(const std::vector<AppInfo>& apps) {
    QStringList list;
    for (const AppInfo& app : apps) {
        list << app.name();
    }
    return list;
}

// "Group: name name" per section.
QStringList sections(const std::vector<CatalogueGroup>& groups) {
    QStringList list;
    for (const CatalogueGroup& group : groups) {
        list << group.title + QStringLiteral(": ") + names(group.applications).join(u' ');
    }
    return list;
}

const QStringList kCatalogue = {
    "viewer=Viewer - Images", "mixer=Audio mixer",   "ledger=Finance - Ledger book",
    "pdf=Viewer PDF pages",   "tuner=Audio - Tuner", "solo=Standalone",
};
const QStringList kAllGroups = {"Audio", "Finance", "Standalone", "Viewer"};

}  // namespace

class TestCatalogueGroups : public QObject {
    Q_OBJECT

private slots:
    void groupCatalogue_data() {
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QString>("filter");
        // Whether "Frequently used" is there at all, and its entries.
        QTest::addColumn<bool>("hasFrequentlyUsed");
        QTest::addColumn<QStringList>("frequentlyUsed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("existing");

        QTest::newRow("empty list") << QStringList() << QStringList() << QString() << false
                                    << QStringList() << QStringList() << QStringList();
        QTest::newRow("groups in the order of their first application")
            << kCatalogue << QStringList() << QString() << false << QStringList()
            << QStringList{"Viewer: viewer pdf", "Audio: mixer tuner", "Finance: ledger",
                           "Standalone: solo"}
            << kAllGroups;
        QTest::newRow("group text before a dash, else before a space")
            << QStringList{"pro=Audio mixer - Pro", "mixer=Audio mixer", "solo=Standalone"}
            << QStringList() << QString() << false << QStringList()
            << QStringList{"Audio mixer: pro", "Audio: mixer", "Standalone: solo"}
            << QStringList{"Audio", "Audio mixer", "Standalone"};
        QTest::newRow("filter ignores case, filtered-out groups still exist")
            << kCatalogue << QStringList() << QStringLiteral("AUDIO") << false << QStringList()
            << QStringList{"Audio: mixer tuner"} << kAllGroups;
        QTest::newRow("filter within a group")
            << kCatalogue << QStringList() << QStringLiteral("pdf") << false << QStringList()
            << QStringList{"Viewer: pdf"} << kAllGroups;
        QTest::newRow("filter reads the description, not the name")
            << kCatalogue << QStringList() << QStringLiteral("solo") << false << QStringList()
            << QStringList() << kAllGroups;
        QTest::newRow("frequently used in the given order, names not installed left out")
            << kCatalogue << QStringList{"tuner", "gone", "viewer"} << QString() << true
            << QStringList{"tuner", "viewer"}
            << QStringList{"Viewer: viewer pdf", "Audio: mixer tuner", "Finance: ledger",
                           "Standalone: solo"}
            << kAllGroups;
        QTest::newRow("frequently used narrowed by the filter")
            << kCatalogue << QStringList{"tuner", "viewer"} << QStringLiteral("images") << true
            << QStringList{"viewer"} << QStringList{"Viewer: viewer"} << kAllGroups;
        QTest::newRow("frequently used all filtered out stays, empty")
            << kCatalogue << QStringList{"tuner"} << QStringLiteral("images") << true
            << QStringList() << QStringList{"Viewer: viewer"} << kAllGroups;
        QTest::newRow("frequently used of an empty list stays, empty")
            << QStringList() << QStringList{"tuner"} << QString() << true << QStringList()
            << QStringList() << QStringList();
    }
    void groupCatalogue() {
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, used);
        QFETCH(QString, filter);
        QFETCH(bool, hasFrequentlyUsed);
        QFETCH(QStringList, frequentlyUsed);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, existing);

        const CatalogueGroups groups =
            skarvel::groupCatalogue(applications(catalogue), used, filter);
        QCOMPARE(groups.frequentlyUsed.has_value(), hasFrequentlyUsed);
        if (hasFrequentlyUsed) {
            QCOMPARE(names(*groups.frequentlyUsed), frequentlyUsed);
        }
        QCOMPARE(sections(groups.shown), shown);
        QStringList allGroups(groups.existing.begin(), groups.existing.end());
        allGroups.sort();
        QCOMPARE(allGroups, existing);
    }

    // The entries are the scanned records themselves: a section's colour is its first
    // application's.
    void entriesKeepTheirRecords() {
        std::vector<AppInfo> list = applications({"viewer=Viewer - Images", "pdf=Viewer PDF"});
        list.front() = AppInfo(QStringLiteral("/Apps/Viewer.app"), QColor(Qt::red),
                               QStringLiteral("Viewer - Images"), QStringLiteral("viewer"),
                               QStringLiteral("2.1.0"));
        const CatalogueGroups groups =
            skarvel::groupCatalogue(list, {QStringLiteral("viewer")}, QString());
        QCOMPARE(groups.shown.size(), std::size_t(1));
        const AppInfo& first = groups.shown.front().applications.front();
        QCOMPARE(first.bundle(), QStringLiteral("/Apps/Viewer.app"));
        QCOMPARE(first.color(), QColor(Qt::red));
        QCOMPARE(first.version(), QStringLiteral("2.1.0"));
        QCOMPARE(groups.frequentlyUsed->front().bundle(), QStringLiteral("/Apps/Viewer.app"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestCatalogueGroups)
#include "test_catalogue_groups.moc"
