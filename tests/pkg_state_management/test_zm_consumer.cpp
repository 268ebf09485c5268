/*
 * Checks that ZMConsumer and ZMConsumer2 build once when constructed and again after the model
 * they watch has notified. A notification raises the consumer's counter at once, but the rebuild
 * waits for a later turn of the event loop, so several notifications can share one. The tests
 * therefore check twice: directly after a change, when nothing has been rebuilt, and again once
 * the loop has turned. Other cases remove the consumer, dispose the provider or move the owner
 * while a consumer is watching.
 */
#include "pkg_state_management/common/zm_consumer.h"
#include "pkg_state_management/common/zm_consumer2.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/exceptions/zm_provider_not_found_exception.h"

#include "state_test_support.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>
#include "skarvel_test_main.h"

using pkg_state_management::ZMConsumer;
using pkg_state_management::ZMConsumer2;
using pkg_state_management::ZMProvider;
using pkg_state_management::ZMProviderNotFoundException;
using state_test::CounterModel;
using state_test::settle;

namespace {

// A plain value without any change signal, for the case where there is nothing to listen to.
struct Name {
    QString text;
};

// Adds nothing but a type of its own. Providers are looked up by type, so a host can offer this
// model beside a CounterModel without one hiding the other.
class OtherModel : public CounterModel {};

// Stands for a widget whose render() shows the model; builds are counted outside it so that
// they can be checked after the widget is gone.
class View : public QWidget {
public:
    // The first build happens inside the consumer's constructor, before consumer_ is set, so the
    // lambda must not use that member. It copies the two pointers, whose targets have to outlive
    // the view's builds.
    View(QWidget* parent, QList<int>* builds, const bool* notifying)
        : QWidget(parent), consumer_(new ZMConsumer<CounterModel>(this, [=](CounterModel& model) {
              QVERIFY2(!*notifying, "rebuilt inside the notifying call");
              builds->append(model.value());
          })) {}

    ZMConsumer<CounterModel>* consumer() const { return consumer_; }

private:
    ZMConsumer<CounterModel>* consumer_;
};

// Sets up a host that offers a model, with a view below it. The provider comes first because a
// consumer throws when it finds none at construction. The view is held in a QPointer, as some
// tests delete it ahead of the host.
class Fixture {
public:
    Fixture() {
        model = &ZMProvider<CounterModel>::provide(
            &host, [](QObject*) { return std::make_unique<CounterModel>(); });
        view = new View(&host, &builds, &notifying);
    }

    // The flag is up just while the model notifies, so a rebuild made directly from the
    // notification fails the check in View.
    void set(int value) {
        notifying = true;
        model->set(value);
        notifying = false;
    }

    QWidget host;
    CounterModel* model = nullptr;
    QList<int> builds;
    bool notifying = false;
    QPointer<View> view;
};

// The value is set before the callers create their consumers, so this notification reaches nobody
// and the first build already shows the value.
CounterModel* provideModel(QObject* host, int value) {
    auto& model = ZMProvider<CounterModel>::provide(
        host, [](QObject*) { return std::make_unique<CounterModel>(); });
    model.set(value);
    return &model;
}

}  // namespace

class TestZMConsumer : public QObject {
    Q_OBJECT

private slots:
    void buildsOnceAtConstruction() {
        Fixture f;
        QCOMPARE(f.builds, QList<int>{0});
        QCOMPARE(f.view->consumer()->value(), f.model);
        // The counter starts at -1 and goes up by one per notification, so the first one makes it
        // 0.
        QCOMPARE(f.view->consumer()->counter(), -1);
        QVERIFY(f.model->hasListeners());
    }

    void rebuildRunsOnALaterTurnNotInsideTheNotification() {
        Fixture f;
        f.set(7);
        QCOMPARE(f.builds, QList<int>{0});
        QCOMPARE(f.view->consumer()->counter(), 0);
        QTRY_COMPARE(f.builds, (QList<int>{0, 7}));
    }

    void notificationsInOneRunCoalesceIntoOneRebuild() {
        Fixture f;
        f.set(1);
        f.set(2);
        f.set(3);
        // Three notifications take the counter from -1 to 2, yet one rebuild follows and it sees
        // the last value, 3. Afterwards trigger() has caught up with the counter at 2.
        QCOMPARE(f.view->consumer()->counter(), 2);
        QTRY_COMPARE(f.builds, (QList<int>{0, 3}));
        // Without this wait a surplus rebuild still in the queue would go unnoticed.
        settle();
        QCOMPARE(f.builds, (QList<int>{0, 3}));
        QCOMPARE(f.view->consumer()->trigger(), 2);

        // A later change rebuilds again.
        f.set(4);
        QTRY_COMPARE(f.builds, (QList<int>{0, 3, 4}));
    }

    void removedConsumerIgnoresItsQueuedUpdate() {
        Fixture f;
        f.set(5);
        // The update for 5 is already queued here; when the queue runs, it must find the consumer
        // gone and do nothing.
        delete f.view;
        settle();
        QCOMPARE(f.builds, QList<int>{0});
    }

    void removedConsumerStopsListening() {
        Fixture f;
        delete f.view;
        QVERIFY(!f.model->hasListeners());
        // Notifying with no consumer left has to be harmless, and the list keeps just the first
        // build.
        f.set(6);
        settle();
        QCOMPARE(f.builds, QList<int>{0});
    }

    void missingProviderFailsAtConstruction() {
        QWidget orphan;
        try {
            new ZMConsumer<CounterModel>(&orphan, [](CounterModel&) {});
            QFAIL("no exception");
        } catch (const ZMProviderNotFoundException& e) {
            QCOMPARE(e.message(), QString("Provider not found: CounterModel"));
        }
        // The constructor threw after being given a parent, so this makes sure that no half-made
        // child stays behind.
        QVERIFY(orphan.children().isEmpty());
    }

    void plainValuesAreWatchedWithoutNotifications() {
        QWidget host;
        ZMProvider<Name>::provide(&host, [](QObject*) { return Name{"skarvel"}; });
        auto* owner = new QWidget(&host);
        QList<QString> builds;
        auto* consumer = new ZMConsumer<Name>(owner, [&](Name& name) { builds.append(name.text); });
        QCOMPARE(builds, QList<QString>{"skarvel"});
        QVERIFY(consumer->isWatching());
    }

    void leavingProviderIsLetGo() {
        Fixture f;
        QPointer<CounterModel> model(f.model);
        auto* state =
            pkg_state_management::ZMProviderStateBase::nearest(&f.host, typeid(CounterModel));
        // Leaves an update pending, so disposing the provider has to cancel a rebuild as well as
        // end the watching.
        f.set(8);
        state->dispose();
        // The provider owned the model and destroyed it. The consumer has to drop its pointer in
        // the same call, before the event loop turns.
        QVERIFY(model.isNull());
        QVERIFY(!f.view->consumer()->isWatching());
        QCOMPARE(f.view->consumer()->value(), nullptr);
        settle();
        QCOMPARE(f.builds, QList<int>{0});
    }

    void movedOwnerWatchesTheNewProvider() {
        QWidget first;
        QWidget second;
        CounterModel* a = provideModel(&first, 1);
        CounterModel* b = provideModel(&second, 2);
        auto* owner = new QWidget(&first);
        QList<int> builds;
        auto* consumer = new ZMConsumer<CounterModel>(
            owner, [&](CounterModel& model) { builds.append(model.value()); });

        // The new parent chain leads to the second provider. The rebuild is again deferred: the
        // list is still {1} right after the move and becomes {1, 2} later.
        owner->setParent(&second);
        QCOMPARE(builds, QList<int>{1});
        QTRY_COMPARE(builds, (QList<int>{1, 2}));
        QCOMPARE(consumer->value(), b);
        QVERIFY(!a->hasListeners());
        b->set(3);
        QTRY_COMPARE(builds, (QList<int>{1, 2, 3}));

        // Moved out of every provider's reach it lets go and builds no more.
        owner->setParent(nullptr);
        QVERIFY(!consumer->isWatching());
        QVERIFY(!b->hasListeners());
        settle();
        QCOMPARE(builds, (QList<int>{1, 2, 3}));
        // Without a parent no widget deletes the owner any more, so the test does.
        delete owner;
    }

    void consumer2RebuildsWhenEitherNotifies() {
        QWidget host;
        CounterModel* left = provideModel(&host, 1);
        auto& right = ZMProvider<OtherModel>::provide(
            &host, [](QObject*) { return std::make_unique<OtherModel>(); });
        auto* owner = new QWidget(&host);
        QList<QString> builds;
        auto* consumer =
            new ZMConsumer2<CounterModel, OtherModel>(owner, [&](CounterModel& a, OtherModel& b) {
                builds.append(QString("%1/%2").arg(a.value()).arg(b.value()));
            });
        QCOMPARE(builds, QList<QString>{"1/0"});
        QCOMPARE(consumer->first(), left);
        QCOMPARE(consumer->second(), &right);

        left->set(2);
        QTRY_COMPARE(builds, (QList<QString>{"1/0", "2/0"}));
        right.set(5);
        QTRY_COMPARE(builds, (QList<QString>{"1/0", "2/0", "2/5"}));
        left->set(3);
        right.set(6);
        // Both models feed one counter: the four changes since construction take it from -1 to 3.
        // The last two fall into the same turn and share the rebuild "3/6", which makes four
        // builds in total.
        QCOMPARE(consumer->counter(), 3);
        QTRY_COMPARE(builds, (QList<QString>{"1/0", "2/0", "2/5", "3/6"}));
        settle();
        QCOMPARE(builds.size(), 4);
    }

    void consumer2NeedsBothProviders() {
        QWidget host;
        // The first type is found, so the exception has to name the second one.
        provideModel(&host, 1);
        try {
            new ZMConsumer2<CounterModel, OtherModel>(&host, [](CounterModel&, OtherModel&) {});
            QFAIL("no exception");
        } catch (const ZMProviderNotFoundException& e) {
            QCOMPARE(e.message(), QString("Provider not found: OtherModel"));
        }
    }
};

SKARVEL_TEST_MAIN(TestZMConsumer)
#include "test_zm_consumer.moc"
