/*
 * Checks that ZMMultiProvider attaches a list of providers to itself in list order and then builds
 * its child below them. The creation functions record which entries they can already look up,
 * which makes the nesting visible: an entry sees the ones before it, and the child's builder sees
 * the whole list. The remaining cases cover two entries of one type, an empty list, and which
 * values are disposed together with the widget.
 */
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/common/zm_provider_state.h"
#include "pkg_state_management/widgets/zm_multi_provider.h"

#include "state_test_support.h"

#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include "skarvel_test_main.h"

using pkg_state_management::ZMMultiProvider;
using pkg_state_management::ZMProvider;
using pkg_state_management::ZMProviderStateBase;
using state_test::CounterModel;

namespace {

// Three separate types, since lookup goes by type. Each one stores what visible() returned while
// it was being created.
struct First {
    QString seen;
};
struct Second {
    QString seen;
};
struct Third {
    QString seen;
};

// What a creation function can see of the three entries.
QString visible(QObject* context) {
    QString seen;
    // maybeOf() gives null where nothing is found, so a digit means reachable and a dash means
    // not: with First alone attached the result is "1--".
    seen += ZMProvider<First>::maybeOf(context) ? "1" : "-";
    seen += ZMProvider<Second>::maybeOf(context) ? "2" : "-";
    seen += ZMProvider<Third>::maybeOf(context) ? "3" : "-";
    return seen;
}

// The names come in the order of attachment, so they can be compared directly with the list given
// to the constructor.
QStringList typeNames(const QObject* host) {
    QStringList names;
    for (const auto* state : ZMProviderStateBase::attachedTo(host)) {
        names << state->typeName();
    }
    return names;
}

}  // namespace

class TestZMMultiProvider : public QObject {
    Q_OBJECT

private slots:
    void entriesNestInListOrder() {
        QString builderSaw;
        // Declared before root and so destroyed after it; value() lends the model to the provider
        // without handing over ownership.
        CounterModel ready;
        ZMMultiProvider root({ZMProvider<First>([](QObject* c) { return First{visible(c)}; }),
                              ZMProvider<CounterModel>::value(ready),
                              ZMProvider<Second>([](QObject* c) { return Second{visible(c)}; }),
                              ZMProvider<Third>([](QObject* c) { return Third{visible(c)}; })},
                             [&](QWidget* context) {
                                 builderSaw = visible(context);
                                 return new QLabel("app", context);
                             });

        QCOMPARE(typeNames(&root), (QStringList{"First", "CounterModel", "Second", "Third"}));
        // An entry does not see itself while it is created. First finds nothing, Second finds
        // First ("1--"), Third finds both ("12-"), and the builder, which runs last, finds "123".
        QCOMPARE(ZMProvider<First>::of(&root).seen, QString("---"));
        QCOMPARE(ZMProvider<Second>::of(&root).seen, QString("1--"));
        QCOMPARE(ZMProvider<Third>::of(&root).seen, QString("12-"));
        QCOMPARE(builderSaw, QString("123"));

        auto* child = qobject_cast<QLabel*>(root.child());
        QVERIFY(child != nullptr);
        QCOMPARE(child->parentWidget(), &root);
        // The child has no provider of its own; the lookup climbs to its parent, root, and yields
        // the very object passed to value().
        QCOMPARE(ZMProvider<CounterModel>::maybeOf(child), &ready);
    }

    void laterEntryOfTheSameTypeHidesEarlierOne() {
        ZMMultiProvider root({ZMProvider<First>([](QObject*) { return First{"outer"}; }),
                              ZMProvider<First>([](QObject* c) {
                                  // While this value is being made, the lookup still reaches the
                                  // first entry, so it can build on the value it is about to hide.
                                  return First{"inner over " + ZMProvider<First>::of(c).seen};
                              })},
                             [](QWidget* context) { return new QWidget(context); });
        QCOMPARE(ZMProvider<First>::of(root.child()).seen, QString("inner over outer"));
    }

    void emptyListStillBuildsWithAPlaceholder() {
        bool built = false;
        ZMMultiProvider root({}, [&](QWidget* context) {
            built = true;
            return new QWidget(context);
        });
        QVERIFY(built);
        QVERIFY(root.child() != nullptr);
        QCOMPARE(typeNames(&root), QStringList{"NullProvider"});
    }

    void ownedValuesGoWithTheMultiProvider() {
        // Both models report to this one counter, so its final value tells how many of the two
        // were disposed.
        int disposals = 0;
        CounterModel ready(&disposals);
        auto* root = new ZMMultiProvider({ZMProvider<CounterModel>::value(ready),
                                          ZMProvider<First>([](QObject*) { return First{}; }),
                                          ZMProvider<CounterModel>([&](QObject*) {
                                              return std::make_unique<CounterModel>(&disposals);
                                          })},
                                         [](QWidget* context) { return new QWidget(context); });
        // Two entries offer a CounterModel, and the later, owned one is nearer.
        QVERIFY(ZMProvider<CounterModel>::maybeOf(root) != &ready);
        delete root;
        // One disposal, from the model the provider created; the ready one is left to its owner.
        QCOMPARE(disposals, 1);
        QVERIFY(!ready.isDisposed());
    }
};

SKARVEL_TEST_MAIN(TestZMMultiProvider)
#include "test_zm_multi_provider.moc"
