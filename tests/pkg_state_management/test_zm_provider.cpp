/*
 * Checks a single ZMProvider from attachment to disposal. Attaching it to a host object creates or
 * borrows a value, and of(), maybeOf() and watch() find that value from the host or from objects
 * below it by climbing the parent chain. Created values belong to the provider and go when it is
 * disposed or its host is destroyed; values passed in ready stay with the caller. The disposal
 * tests count calls through an int outside the model and capture the log, since failures there are
 * logged and not thrown. The last table covers the type names used in error messages.
 */
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/common/zm_type_name.h"
#include "pkg_state_management/extensions/zm_watch.h"

#include "state_test_support.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include "skarvel_test_main.h"

using pkg_state_management::watch;
using pkg_state_management::ZMProvider;
using pkg_state_management::ZMProviderNotFoundException;
using pkg_state_management::ZMProviderStateBase;
using state_test::CounterModel;
using state_test::LogCapture;

namespace {

// Carries no change signal, to show that a provider takes any plain value. It sits in an unnamed
// namespace, which the expected type names must not mention.
struct BuildRecord {
    QString name;
};

class IService {
public:
    virtual ~IService() = default;
    virtual QString name() const = 0;
};

// Offered below under its interface type, to tell the declared type from the type of the object.
class ServiceImpl : public IService {
public:
    QString name() const override { return "impl"; }
};

// Checks, while being destroyed, whether the model above it is still usable.
class Probe : public QWidget {
public:
    // The result goes to a flag outside the widget, because the interesting moment is the widget's
    // own destruction.
    Probe(QWidget* parent, bool* modelAliveAtDestruction)
        : QWidget(parent), alive_(modelAliveAtDestruction) {}
    // Runs while the host is deleting its children. The widget still has its parent at this point,
    // so the lookup can climb to the host.
    ~Probe() override {
        auto* model = ZMProvider<CounterModel>::maybeOf(this);
        *alive_ = model != nullptr && !model->isDisposed();
    }

private:
    bool* alive_;
};

// The name is captured by copy, and the address returned is that of the value held by the
// provider, so tests can compare identity and not just content.
BuildRecord* provideRecord(QObject* host, const QString& name) {
    return &ZMProvider<BuildRecord>::provide(host, [name](QObject*) { return BuildRecord{name}; });
}

// The type name, message and what() of the exception the lookup throws.
QStringList notFound(const std::function<void()>& lookup) {
    // Other exception types pass through. If nothing is thrown, the one-element list cannot equal
    // the three strings expected, and the failure output says why.
    try {
        lookup();
    } catch (const ZMProviderNotFoundException& e) {
        return {e.typeName(), e.message(), QString::fromUtf8(e.what())};
    }
    return {"no exception"};
}

}  // namespace

class TestZMProvider : public QObject {
    Q_OBJECT

private slots:
    void lookupWalksTheParentChain_data() {
        QTest::addColumn<int>("depth");
        QTest::newRow("the host itself") << 0;
        QTest::newRow("a child widget") << 1;
        QTest::newRow("a grandchild widget") << 2;
        QTest::newRow("a plain object below a widget") << 3;
    }

    void lookupWalksTheParentChain() {
        QFETCH(int, depth);
        QWidget host;
        auto* child = new QWidget(&host);
        auto* grandchild = new QWidget(child);
        auto* controller = new QObject(grandchild);
        // The depth column is an index into this list: 0 is the host and 3 the plain QObject,
        // which shows that the climb does not depend on widgets.
        const QList<const QObject*> chain{&host, child, grandchild, controller};
        BuildRecord* offered = provideRecord(&host, "skarvel");

        QCOMPARE(&ZMProvider<BuildRecord>::of(chain[depth]), offered);
        QCOMPARE(ZMProvider<BuildRecord>::maybeOf(chain[depth]), offered);
        QCOMPARE(&watch<BuildRecord>(chain[depth]), offered);
        QCOMPARE(offered->name, QString("skarvel"));
    }

    void nearestProviderWins() {
        QWidget outer;
        auto* inner = new QWidget(&outer);
        auto* leaf = new QWidget(inner);
        BuildRecord* outerRecord = provideRecord(&outer, "outer");
        BuildRecord* innerRecord = provideRecord(inner, "inner");
        QCOMPARE(ZMProvider<BuildRecord>::maybeOf(leaf), innerRecord);
        // Asked from the outer widget, the lookup goes upwards and must not find the inner
        // provider below it.
        QCOMPARE(ZMProvider<BuildRecord>::maybeOf(&outer), outerRecord);

        // On one host the provider attached last is the nearer one.
        BuildRecord* later = provideRecord(inner, "later");
        QCOMPARE(ZMProvider<BuildRecord>::maybeOf(leaf), later);
    }

    void lookupMatchesTheTypeExactly() {
        QWidget host;
        ServiceImpl service;
        // The value is registered as IService. A lookup for ServiceImpl finds nothing, although
        // the object is one.
        ZMProvider<IService>::value(service).attach(&host);
        QCOMPARE(ZMProvider<IService>::maybeOf(&host), &service);
        QCOMPARE(ZMProvider<ServiceImpl>::maybeOf(&host), nullptr);
    }

    void missingProviderFails() {
        QWidget parent;
        provideRecord(&parent, "beside");  // a sibling's provider is not above
        QWidget asking;
        // This widget has no parent, so the climb ends at once with null.
        QCOMPARE(ZMProvider<BuildRecord>::maybeOf(&asking), nullptr);
        // The two throwing lookups word their message differently: of() puts the type name in the
        // middle, watch() at the end.
        const QString ofMessage = "Provider BuildRecord not found.";
        QCOMPARE(notFound([&] { ZMProvider<BuildRecord>::of(&asking); }),
                 (QStringList{"BuildRecord", ofMessage, ofMessage}));
        const QString watchMessage = "Provider not found: BuildRecord";
        QCOMPARE(notFound([&] { watch<BuildRecord>(&asking); }),
                 (QStringList{"BuildRecord", watchMessage, watchMessage}));
        // A null context counts as nothing found and is not an error.
        QCOMPARE(ZMProvider<BuildRecord>::maybeOf(nullptr), nullptr);
    }

    void createGetsTheHostThenOnCreatedFollowsOnce() {
        QWidget host;
        QList<QString> steps;
        QObject* context = nullptr;
        CounterModel* created = nullptr;
        auto& state = ZMProvider<CounterModel>(
                          [&](QObject* c) {
                              context = c;
                              // The steps list records the order of calls: creation with the host
                              // as argument, then a lookup that comes back empty because the value
                              // is not yet offered, then onCreated with the finished model.
                              steps << "create";
                              // The provider being made does not see itself.
                              steps << (ZMProvider<CounterModel>::maybeOf(c) ? "sees" : "blind");
                              auto model = std::make_unique<CounterModel>();
                              // Remembers the address before ownership moves away, so the later
                              // checks can prove that the same object is passed to onCreated and
                              // found by lookup.
                              created = model.get();
                              return model;
                          },
                          [&](CounterModel& model) {
                              steps << "onCreated";
                              QCOMPARE(&model, created);
                          })
                          .attach(&host);
        QCOMPARE(context, &host);
        QCOMPARE(steps, (QList<QString>{"create", "blind", "onCreated"}));
        QCOMPARE(&state.value(), created);
        QVERIFY(state.owned());
        QCOMPARE(ZMProvider<CounterModel>::maybeOf(&host), created);
    }

    void createWithoutValueIsRejected() {
        QWidget host;
        // A creation function that returns an empty pointer is an error for the caller. The check
        // after it makes sure that the failed attachment leaves nothing on the host.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ZMProvider<CounterModel>([](QObject*) {
                                                       return std::unique_ptr<CounterModel>();
                                                   }).attach(&host));
        QVERIFY(ZMProviderStateBase::attachedTo(&host).isEmpty());
    }

    void ownedValueIsDisposedAfterTheHostsChildren() {
        LogCapture log;
        int disposals = 0;
        bool aliveForChild = false;
        auto* host = new QWidget;
        CounterModel* model = &ZMProvider<CounterModel>::provide(
            host, [&](QObject*) { return std::make_unique<CounterModel>(&disposals); });
        // Turns null when the model is destroyed, which the disposal counter alone would not tell.
        QPointer<CounterModel> guard(model);
        new Probe(host, &aliveForChild);

        delete host;
        // The probe, a child of the host, still found an undisposed model in its destructor, so
        // children may use provided values to the very end.
        QVERIFY(aliveForChild);
        QCOMPARE(disposals, 1);
        QVERIFY(guard.isNull());
        // An ordinary disposal is silent; a record here would mean that the provider was disposed
        // twice or that the model threw.
        QVERIFY(log.records.isEmpty());
    }

    void readyValueIsNeverDisposed() {
        LogCapture log;
        int disposals = 0;
        CounterModel ready(&disposals);
        {
            QWidget host;
            auto& state = ZMProvider<CounterModel>::value(ready).attach(&host);
            QVERIFY(!state.owned());
            QCOMPARE(ZMProvider<CounterModel>::maybeOf(&host), &ready);
            // Disposing a borrowed value's provider withdraws it from lookup and leaves the value
            // alone. The repeated call is silent too, unlike for an owned value.
            state.dispose();
            state.dispose();
            QCOMPARE(ZMProvider<CounterModel>::maybeOf(&host), nullptr);
        }
        QCOMPARE(disposals, 0);
        QVERIFY(!ready.isDisposed());
        QVERIFY(log.records.isEmpty());
    }

    void secondDisposalLogsAlreadyDisposed() {
        LogCapture log;
        int disposals = 0;
        auto* host = new QWidget;
        auto& state = ZMProvider<CounterModel>([&](QObject*) {
                          return std::make_unique<CounterModel>(&disposals);
                      }).attach(host);
        // The state object outlives its disposal and stays usable through this reference until the
        // host is deleted; the lookup, however, stops finding it at once.
        state.dispose();
        QVERIFY(state.isDisposed());
        QCOMPARE(ZMProvider<CounterModel>::maybeOf(host), nullptr);
        QCOMPARE(disposals, 1);
        QVERIFY(log.records.isEmpty());

        // The second call on an owned value does not reach the model again: the counter stays at 1
        // and a single SEVERE record is logged.
        state.dispose();
        QCOMPARE(disposals, 1);
        QCOMPARE(log.records.size(), 1);
        QCOMPARE(log.records[0].loggerName, QString("ZMProvider"));
        QCOMPARE(log.records[0].level.value, pkg_core::ZMLogLevel::SEVERE.value);
        QCOMPARE(log.records[0].message, QString("Already disposed"));

        // The host going does not dispose it a third time.
        delete host;
        QCOMPARE(log.records.size(), 1);
        QCOMPARE(disposals, 1);
    }

    void failingDisposalIsLoggedAndSwallowed() {
        LogCapture log;
        int disposals = 0;
        // Declared outside the block so that it can be read after the host has gone.
        QPointer<CounterModel> guard;
        {
            QWidget host;
            guard = &ZMProvider<CounterModel>::provide(
                &host, [&](QObject*) { return std::make_unique<CounterModel>(&disposals, true); });
        }
        QCOMPARE(disposals, 1);
        // The exception neither escapes from the host's destructor nor keeps the model alive; its
        // what() text becomes the log message.
        QVERIFY(guard.isNull());
        QCOMPARE(log.records.size(), 1);
        QCOMPARE(log.records[0].loggerName, QString("ZMProvider"));
        QCOMPARE(log.records[0].level.value, pkg_core::ZMLogLevel::SEVERE.value);
        QCOMPARE(log.records[0].message, QString("model refused to go"));
    }

    void innerProvidersOfAHostGoFirst() {
        QList<int> order;
        // Lives longer than the host, because the connections to it have to be intact when the
        // models are destroyed.
        QObject context;
        {
            QWidget host;
            for (int i = 1; i <= 3; ++i) {
                auto& model = ZMProvider<CounterModel>::provide(
                    &host, [](QObject*) { return std::make_unique<CounterModel>(); });
                model.set(i);
                // Listens to destroyed, not changed, and copies i so that each model reports its
                // own number. The last one attached is expected to go first: 3, 2, 1.
                connect(&model, &QObject::destroyed, &context, [&order, i] { order << i; });
            }
        }
        QCOMPARE(order, (QList<int>{3, 2, 1}));
    }

    void typeNamesDropScopes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        using namespace pkg_state_management;
        // The names are worked out here and not in the test slot, because the type is a template
        // argument and cannot be stored in a table column.
        QTest::newRow("anonymous namespace") << zmTypeName<BuildRecord>() << "BuildRecord";
        QTest::newRow("named namespace") << zmTypeName<ZMChangeNotifier>() << "ZMChangeNotifier";
        QTest::newRow("template") << zmTypeName<QList<BuildRecord>>() << "QList<BuildRecord>";
        QTest::newRow("built-in") << zmTypeName<int>() << "int";
        // Scopes have to go inside the angle brackets as well: std:: before pair, and the
        // namespaces of both arguments.
        QTest::newRow("scoped template arguments")
            << zmTypeName<std::pair<BuildRecord, ZMChangeNotifier>>()
            << "pair<BuildRecord, ZMChangeNotifier>";
        // Only the scope is dropped; the star of the pointer stays part of the name.
        QTest::newRow("pointer to a scoped type")
            << zmTypeName<ZMChangeNotifier*>() << "ZMChangeNotifier*";
    }

    void typeNamesDropScopes() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }
};

SKARVEL_TEST_MAIN(TestZMProvider)
#include "test_zm_provider.moc"
