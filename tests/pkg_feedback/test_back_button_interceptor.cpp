/*
 * Tests the static registry of back handlers: the order they are asked in, when asking stops, and
 * how Escape and the mouse's back button reach them. Lower priorities are asked first and handlers
 * without one last; the first to return true ends the round. The registry counts as mounted while
 * it holds a handler. Because it is shared by the whole process, ids are collected as handlers are
 * added and removed after each slot.
 */
#include <QtTest>

#include <QLineEdit>

#include "pkg_feedback/common/back_button_interceptor.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

class TestBackButtonInterceptor : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void priorityOrder();
    void stopsAtTheFirstThatHandles();
    void nothingRegistered();
    void equalPrioritiesKeepRegistrationOrder();
    void removeDetachesAndAddReattaches();
    void backRequests_data();
    void backRequests();

private:
    // Ids of handlers that cleanup has to remove. A handler added without being recorded here must
    // be removed by its own slot.
    std::vector<BackButtonInterceptor::HandlerId> ids_;
};

// Handlers refer to local variables of the slot that added them, so they must be gone before the
// next slot sends a back request. The final check catches an id that was not recorded.
void TestBackButtonInterceptor::cleanup() {
    for (auto id : ids_) {
        BackButtonInterceptor::remove(id);
    }
    ids_.clear();
    QVERIFY(!BackButtonInterceptor::isMounted());
}

void TestBackButtonInterceptor::priorityOrder() {
    QStringList calls;
    const auto record = [&calls](const QString& name) {
        // The name is copied into the returned handler because the parameter ends with this call,
        // while calls is a reference to the slot's list.
        return [&calls, name] {
            calls << name;
            return false;
        };
    };
    ids_.push_back(BackButtonInterceptor::add(record("none")));
    ids_.push_back(BackButtonInterceptor::add(record("10"), 10));
    ids_.push_back(BackButtonInterceptor::add(record("0"), 0));
    ids_.push_back(BackButtonInterceptor::add(record("-5"), -5));
    // Each handler returns false, so the round visits all four and reports the request as not
    // handled.
    QVERIFY(!BackButtonInterceptor::didPopRoute());
    QCOMPARE(calls, (QStringList{"-5", "0", "10", "none"}));
}

void TestBackButtonInterceptor::stopsAtTheFirstThatHandles() {
    QStringList calls;
    ids_.push_back(BackButtonInterceptor::add([&] {
        calls << "overlay";
        return true;
    }));
    ids_.push_back(BackButtonInterceptor::add(
        [&] {
            calls << "sheet";
            return true;
        },
        0));
    // The sheet was added second but has priority 0, so it comes before the overlay, which has
    // none. Its true ends the round before the overlay is asked.
    QVERIFY(BackButtonInterceptor::didPopRoute());
    QCOMPARE(calls, QStringList{"sheet"});
}

void TestBackButtonInterceptor::nothingRegistered() {
    QVERIFY(!BackButtonInterceptor::isMounted());
    QVERIFY(!BackButtonInterceptor::didPopRoute());
}

void TestBackButtonInterceptor::equalPrioritiesKeepRegistrationOrder() {
    QStringList calls;
    ids_.push_back(BackButtonInterceptor::add(
        [&] {
            calls << "first";
            return false;
        },
        3));
    ids_.push_back(BackButtonInterceptor::add(
        [&] {
            calls << "second";
            return false;
        },
        3));
    // The two handlers share one entry, a priority with its count. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    QCOMPARE(BackButtonInterceptor::handlerCounts(),
             (std::vector<std::pair<double, int>>{{3.0, 2}}));
    BackButtonInterceptor::didPopRoute();
    QCOMPARE(calls, (QStringList{"first", "second"}));
}

void TestBackButtonInterceptor::removeDetachesAndAddReattaches() {
    const auto a = BackButtonInterceptor::add([] { return false; }, 1);
    const auto b = BackButtonInterceptor::add([] { return false; });
    QVERIFY(BackButtonInterceptor::isMounted());
    BackButtonInterceptor::remove(a);
    QVERIFY(BackButtonInterceptor::isMounted());
    // This counts priorities, not handlers: taking out the only handler of priority 1 must remove
    // its entry, not leave one with a count of 0.
    QCOMPARE(BackButtonInterceptor::handlerCounts().size(), size_t(1));
    BackButtonInterceptor::remove(b);
    QVERIFY(!BackButtonInterceptor::isMounted());
    QVERIFY(BackButtonInterceptor::handlerCounts().empty());

    int calls = 0;
    ids_.push_back(BackButtonInterceptor::add([&] {
        ++calls;
        return true;
    }));
    QVERIFY(BackButtonInterceptor::isMounted());
    QLineEdit field;
    field.show();
    // The key goes to a text field, so the request is seen even when the event is aimed at a
    // widget that handles keys itself.
    QTest::keyClick(&field, Qt::Key_Escape);
    QCOMPARE(calls, 1);
}

void TestBackButtonInterceptor::backRequests_data() {
    QTest::addColumn<bool>("handled");
    QTest::newRow("handled") << true;
    QTest::newRow("not handled") << false;
}

// Escape and the mouse's back button are back requests; a handled one goes no further,
// other keys and buttons are left alone.
void TestBackButtonInterceptor::backRequests() {
    QFETCH(bool, handled);
    int asked = 0;
    ids_.push_back(BackButtonInterceptor::add([&] {
        ++asked;
        return handled;
    }));

    // Counts the presses that get past the interceptor. Releases are not counted, so one click
    // adds one.
    class Probe : public QWidget {
    public:
        int escapes = 0;
        int backPresses = 0;
        int others = 0;

    protected:
        // The conditional picks the counter itself, not its value, so the increment changes the
        // chosen member.
        void keyPressEvent(QKeyEvent* e) override {
            (e->key() == Qt::Key_Escape ? escapes : others)++;
        }
        void mousePressEvent(QMouseEvent* e) override {
            (e->button() == Qt::BackButton ? backPresses : others)++;
        }
    } probe;
    probe.resize(100, 100);
    probe.show();
    // The window has to be on screen before mouse events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&probe));

    QTest::keyClick(&probe, Qt::Key_Escape);
    QTest::mouseClick(&probe, Qt::BackButton, {}, QPoint(10, 10));
    // Two requests were made, so at least two questions are expected; the exact number is left
    // open.
    QVERIFY(asked >= 2);
    QCOMPARE(probe.escapes, handled ? 0 : 1);
    QCOMPARE(probe.backPresses, handled ? 0 : 1);

    const int askedBefore = asked;
    QTest::keyClick(&probe, Qt::Key_A);
    QTest::mouseClick(&probe, Qt::LeftButton, {}, QPoint(10, 10));
    // An ordinary key and the left button must not ask the handlers, whatever they would answer,
    // and both reach the widget, giving 2.
    QCOMPARE(asked, askedBefore);
    QCOMPARE(probe.others, 2);
}

SKARVEL_TEST_MAIN(TestBackButtonInterceptor)
#include "test_back_button_interceptor.moc"
