/*
 * Checks a register of program starts that is kept as JSON text in the preferences and read back
 * later through the event loop. Tests either call loadedModel(), which waits for that read, or
 * build the model directly to look at the time before it. The clock is a local variable: a test
 * sets it, calls launch(), then compares get() and the stored text. QtTest runs init() before each
 * test, so each starts with cleared settings.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "models/frequently_used_model.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "skarvel_test_main.h"

using pkg_core_ui::ZMPreferences;
using skarvel::FrequentlyUsedModel;

namespace {

// The tests write and read the store under this key themselves, so it has to be the key the model
// uses.
const QString kUsed = QStringLiteral("used");

std::optional<QString> stored() {
    return ZMPreferences::getString(kUsed);
}

// A model whose clock reads *now, loaded from the store.
std::unique_ptr<FrequentlyUsedModel> loadedModel(const qint64* now) {
    // The clock keeps the caller's pointer: the variable must outlive the model, and a new value
    // counts from the next launch().
    auto model = std::make_unique<FrequentlyUsedModel>(nullptr, [now] { return *now; });
    // The load arrives through the event loop, which qWaitFor runs. QVERIFY cannot be used here
    // because it returns without a value, hence qFatal.
    if (!QTest::qWaitFor([&] { return model->isLoaded(); })) {
        qFatal("the register did not load");
    }
    return model;
}

}  // namespace

class TestFrequentlyUsedModel : public QObject {
    Q_OBJECT

private slots:
    // QSettings() takes its place from these two names, so they must be set before init() first
    // clears it.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("SkarvelTest"));
        QCoreApplication::setApplicationName(QStringLiteral("frequently_used"));
    }

    void init() { QSettings().clear(); }

    // Starts as "name@time" in order; get() picks the ten latest, shows them alphabetically.
    void choiceAndOrder_data() {
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList{} << QStringList{};
        // Sorting goes by character code, so "Z" (0x5A) comes before "a" (0x61).
        QTest::newRow("alphabetical, upper case first")
            << QStringList{"viewer@1", "Zeta@2", "alpha@3"}
            << QStringList{"Zeta", "alpha", "viewer"};
        // Eleven names compete for ten places; k, with time 1, is the oldest and is left out.
        QTest::newRow("eleven: the first drops out")
            << QStringList{"k@1", "j@2", "i@3", "h@4",  "g@5", "f@6",
                           "e@7", "d@8", "c@9", "b@10", "a@11"}
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        // k moves from time 1 to 12, so j with time 2 is now the oldest and drops out instead.
        QTest::newRow("a new start brings it back")
            << QStringList{"k@1", "j@2", "i@3", "h@4",  "g@5",  "f@6",
                           "e@7", "d@8", "c@9", "b@10", "a@11", "k@12"}
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "k"};
        // All eleven times are 5, so only the place in the map decides: k was recorded first and
        // loses.
        QTest::newRow("equal times: the later in the map wins")
            << QStringList{"k@5", "j@5", "i@5", "h@5", "g@5", "f@5",
                           "e@5", "d@5", "c@5", "b@5", "a@5"}
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        // x is recorded first, at 1, and started again at 5. All times are then equal, and x still
        // holds the first place, so it is the one left out.
        QTest::newRow("a restart at an equal time keeps the early map place")
            << QStringList{"x@1", "a@5", "b@5", "c@5", "d@5", "e@5",
                           "f@5", "g@5", "h@5", "i@5", "j@5", "x@5"}
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    }
    void choiceAndOrder() {
        QFETCH(QStringList, starts);
        QFETCH(QStringList, expected);
        qint64 now = 0;
        auto model = loadedModel(&now);
        for (const QString& start : starts) {
            // The clock must be set before launch(), which takes the time of the start from it.
            // "k@12" gives time 12 and name k.
            now = start.section(u'@', 1).toLongLong();
            model->launch(start.section(u'@', 0, 0));
        }
        QCOMPARE(model->get(), expected);
    }

    // The stored text: members in first-recorded order, integer milliseconds.
    void storedForm() {
        qint64 now = 1700000000000;
        auto model = loadedModel(&now);
        QCOMPARE(stored(), std::nullopt);  // nothing stored before the first start
        // The spy is made after the load, so the signal of the load is not among the three counted
        // below.
        QSignalSpy changed(model.get(), &FrequentlyUsedModel::changed);
        model->launch(QStringLiteral("tool"));
        now = 1700000000001;
        model->launch(QStringLiteral("viewer"));
        now = 1700000000005;
        model->launch(QStringLiteral("tool"));
        QCOMPARE(changed.count(), 3);
        // tool has the latest time but stays first: a repeated start changes the value in place
        // and does not move the member.
        QCOMPARE(stored(), QStringLiteral(R"({"tool":1700000000005,"viewer":1700000000001})"));

        // A later run reads it back.
        model.reset();
        auto again = loadedModel(&now);
        QCOMPARE(again->get(), (QStringList{"tool", "viewer"}));
        QCOMPARE(again->toJsonText(), *stored());
    }

    void namesOutsideAscii() {
        qint64 now = 7;
        auto model = loadedModel(&now);
        model->launch(QString::fromUtf8("m\xc3\xa5ler \"x\""));
        QCOMPARE(stored(), QString::fromUtf8("{\"m\xc3\xa5ler \\\"x\\\"\":7}"));
    }

    // The eleventh start pushes the first out of get(), not out of the stored object.
    void entriesStay() {
        qint64 now = 0;
        auto model = loadedModel(&now);
        for (int i = 0; i < 11; ++i) {
            now = 100 + i;
            // Padding to two digits gives app00 to app10, with times 100 to 110.
            model->launch(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0')));
        }
        QVERIFY(!model->get().contains(QStringLiteral("app00")));
        QVERIFY(stored()->startsWith(QStringLiteral(R"({"app00":100,"app01":101,)")));
    }

    void loadsStored() {
        ZMPreferences::set(kUsed, QStringLiteral(R"({"b":20,"a":10})"));
        qint64 now = 0;
        // Built directly, not with loadedModel(), because the state before the load is checked
        // first. Nothing up to QTRY_VERIFY runs the event loop, so the model cannot have loaded
        // yet.
        FrequentlyUsedModel model(nullptr, [&now] { return now; });
        QVERIFY(!model.isLoaded());
        QVERIFY(model.get().isEmpty());
        QSignalSpy changed(&model, &FrequentlyUsedModel::changed);
        QTRY_VERIFY(model.isLoaded());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.get(), (QStringList{"a", "b"}));
        // get() sorts its answer, but the text keeps the stored order with b first.
        QCOMPARE(model.toJsonText(), QStringLiteral(R"({"b":20,"a":10})"));
    }

    // Members that are no integer times are ignored and dropped at the next store.
    void ignoresNonIntegers() {
        // "2" is a string, 1.5 a fraction, and 18446744073709551615 is too large for a signed
        // 64-bit integer, so b, c and g are ignored along with the null and the list. The negative
        // -4 is an integer and counts.
        ZMPreferences::set(kUsed, QStringLiteral(R"({"a":1,"b":"2","c":1.5,"d":null,"e":2,"f":[3],)"
                                                 R"("g":18446744073709551615,"h":-4})"));
        qint64 now = 100;
        auto model = loadedModel(&now);
        QCOMPARE(model->get(), (QStringList{"a", "e", "h"}));
        model->launch(QStringLiteral("z"));
        QCOMPARE(stored(), QStringLiteral(R"({"a":1,"e":2,"h":-4,"z":100})"));
    }

    // A stored text that is no JSON object leaves the register empty; the first start
    // replaces it.
    void notAnObject_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("garbage") << "{not json";
        QTest::newRow("a list") << "[1,2]";
        QTest::newRow("a number") << "42";
    }
    void notAnObject() {
        QFETCH(QString, text);
        ZMPreferences::set(kUsed, text);
        qint64 now = 5;
        auto model = loadedModel(&now);
        QVERIFY(model->get().isEmpty());
        // Loading alone must not touch the unusable text; only the launch() below replaces it.
        QCOMPARE(stored(), text);
        model->launch(QStringLiteral("x"));
        QCOMPARE(stored(), QStringLiteral(R"({"x":5})"));
    }

    // Starts recorded before the stored register has arrived are merged with it: the later
    // time of each name wins, stored names keep their places, new ones follow.
    void mergeBeforeLoad() {
        ZMPreferences::set(kUsed, QStringLiteral(R"({"a":10,"b":50,"c":30})"));
        qint64 now = 40;
        FrequentlyUsedModel model(nullptr, [&now] { return now; });
        model.launch(QStringLiteral("b"));  // earlier than the stored 50
        now = 60;
        model.launch(QStringLiteral("d"));
        now = 70;
        model.launch(QStringLiteral("a"));
        QVERIFY(!model.isLoaded());
        // Until the load, get() knows only the early starts, so c is absent although it is stored.
        QCOMPARE(model.get(), (QStringList{"a", "b", "d"}));
        // The stored register is not overwritten with the early starts alone.
        QCOMPARE(stored(), QStringLiteral(R"({"a":10,"b":50,"c":30})"));

        QSignalSpy changed(&model, &FrequentlyUsedModel::changed);
        QTRY_VERIFY(model.isLoaded());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.get(), (QStringList{"a", "b", "c", "d"}));
        // a takes the early 70 over 10, b keeps 50 over the early 40, c stays at 30, and d is new
        // and goes last.
        QCOMPARE(stored(), QStringLiteral(R"({"a":70,"b":50,"c":30,"d":60})"));
    }

    void startBeforeLoadWithNothingStored() {
        qint64 now = 9;
        FrequentlyUsedModel model(nullptr, [&now] { return now; });
        model.launch(QStringLiteral("tool"));
        // The early start is held in memory until the load has ended, even when there turns out to
        // be nothing to merge with.
        QCOMPARE(stored(), std::nullopt);
        QTRY_VERIFY(model.isLoaded());
        QCOMPARE(stored(), QStringLiteral(R"({"tool":9})"));
    }

    void getReturnsANewList() {
        qint64 now = 1;
        auto model = loadedModel(&now);
        model->launch(QStringLiteral("a"));
        QStringList first = model->get();
        // The list belongs to the caller: changing it must not reach the model, which the second
        // get() shows.
        first.append(QStringLiteral("changed"));
        QCOMPARE(model->get(), QStringList{QStringLiteral("a")});
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestFrequentlyUsedModel)
#include "test_frequently_used_model.moc"
