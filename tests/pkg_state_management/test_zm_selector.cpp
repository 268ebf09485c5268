/*
 * Checks when a selector widget rebuilds: a Fixture provides a CounterModel on a host widget and
 * places the selector under a child widget, and the tests then change the model and count builds.
 * The first build happens while the selector is constructed. Later ones arrive through the event
 * loop, so a test must call settle() or wait before it reads the count. The cases cover which
 * kinds of selection count as changed, merging of several changes in one turn, and removal with an
 * update still queued.
 */
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/common/zm_selector.h"

#include "state_test_support.h"

#include <QList>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include "skarvel_test_main.h"

using pkg_state_management::ZMProvider;
using pkg_state_management::ZMSelector;
using state_test::CounterModel;
using state_test::settle;

namespace {

enum class Selection { SameObject, NewList, Number, Pointer, SharedPointer };

// The build callback captures this and writes to builds, so a Fixture has to stay where it was
// constructed while its selector exists. The separate owner below host lets a test delete the
// selector's side of the tree and still query the model.
class Fixture {
public:
    Fixture() {
        model = &ZMProvider<CounterModel>::provide(
            &host, [](QObject*) { return std::make_unique<CounterModel>(); });
        owner = new QWidget(&host);
    }

    // Builds a selector of kind S and reports its number of builds, so that every kind runs
    // through the same steps.
    template <class S>
    void select(std::function<S(CounterModel&)> selector) {
        auto* made = new ZMSelector<CounterModel, S>(owner, std::move(selector),
                                                     [this](CounterModel&, const S&) { ++builds; });
        // S is known only inside this template, so the selector's counter is kept behind a
        // type-erased function that the test can call for any kind of selection.
        counter = [made] { return made->counter(); };
    }

    QWidget host;
    CounterModel* model = nullptr;
    QWidget* owner = nullptr;
    int builds = 0;
    std::function<int()> counter;
};

}  // namespace

Q_DECLARE_METATYPE(Selection)

class TestZMSelector : public QObject {
    Q_OBJECT

private slots:
    void rebuildsOnlyWhenTheSelectedObjectChanges_data() {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("rebuilds");
        QTest::newRow("the same object, value changed") << Selection::SameObject << 1 << false;
        QTest::newRow("a new list, value unchanged") << Selection::NewList << 0 << true;
        QTest::newRow("an equal number") << Selection::Number << 0 << false;
        QTest::newRow("another number") << Selection::Number << 1 << true;
        QTest::newRow("the same pointer") << Selection::Pointer << 0 << false;
        QTest::newRow("a new shared object") << Selection::SharedPointer << 0 << true;
    }

    void rebuildsOnlyWhenTheSelectedObjectChanges() {
        QFETCH(Selection, selection);
        QFETCH(int, step);
        QFETCH(bool, rebuilds);
        Fixture f;
        const QList<int> fixed{42};
        switch (selection) {
            case Selection::SameObject:
                f.select<const QList<int>*>([&fixed](CounterModel&) { return &fixed; });
                break;
            case Selection::NewList:
                f.select<QList<int>>([](CounterModel& m) { return QList<int>{m.value()}; });
                break;
            case Selection::Number:
                f.select<int>([](CounterModel& m) { return m.value(); });
                break;
            case Selection::Pointer:
                f.select<CounterModel*>([](CounterModel& m) { return &m; });
                break;
            case Selection::SharedPointer:
                f.select<std::shared_ptr<int>>(
                    [](CounterModel& m) { return std::make_shared<int>(m.value()); });
                break;
        }
        QCOMPARE(f.builds, 1);
        QCOMPARE(f.counter(), 0);

        // Each notification on its own turn, the value moving by step: a selection that
        // changes rebuilds every time.
        for (int round = 1; round <= 2; ++round) {
            // With step 0 the model is set to 0 twice, so a rebuild can only come from a new
            // object; with step 1 it takes 1, then 2. A rebuilding case therefore goes from 1
            // build to 2 and 3, with counter 1 and 2.
            f.model->set(step * round);
            settle();
            QCOMPARE(f.builds, rebuilds ? 1 + round : 1);
            QCOMPARE(f.counter(), rebuilds ? round : 0);
        }
    }

    void builderGetsTheLatestSelection() {
        Fixture f;
        QList<int> seen;
        auto* selector = new ZMSelector<CounterModel, int>(
            f.owner, [](CounterModel& m) { return m.value() * 10; },
            [&](CounterModel& m, const int& selected) {
                // A failing QCOMPARE returns from this lambda only, so the value is then not
                // appended to seen.
                QCOMPARE(selected, m.value() * 10);
                seen.append(selected);
            });
        QCOMPARE(selector->selected(), 0);
        f.model->set(1);
        f.model->set(2);
        // Reading the selection gives 20 at once, while seen still holds only the first build. The
        // later single build gets 20, and the intermediate 10 is never built.
        QCOMPARE(selector->selected(), 20);
        QCOMPARE(seen, QList<int>{0});
        QTRY_COMPARE(seen, (QList<int>{0, 20}));
        settle();
        QCOMPARE(seen, (QList<int>{0, 20}));
    }

    void removedSelectorIgnoresItsQueuedUpdate() {
        Fixture f;
        int builds = 0;
        new ZMSelector<CounterModel, int>(
            f.owner, [](CounterModel& m) { return m.value(); },
            [&](CounterModel&, const int&) { ++builds; });
        // The change leaves an update waiting for the event loop. Deleting the owner before
        // settle() is the point of the order here: swapped, the update would run normally and
        // builds would be 2.
        f.model->set(3);
        delete f.owner;
        settle();
        QCOMPARE(builds, 1);
        QVERIFY(!f.model->hasListeners());
    }
};

SKARVEL_TEST_MAIN(TestZMSelector)
#include "test_zm_selector.moc"
