/*
 * Checks the way of a log record from a named logger to the receiver, and how the tracer turns a
 * compiler's function signature into a short "Class.method". The receiver is shared by all
 * loggers; it is attached before each test, collects into one list and is detached afterwards. The
 * signature tests call the parser directly with fixed texts, so the spellings of several compilers
 * are checked whichever one builds the tests.
 */
#include "pkg_core/logging/zm_logger.h"
#include "pkg_core/logging/zm_logging.h"
#include "pkg_core/mixins/zm_tracer_mixin.h"

#include <QtTest>

#include <vector>
#include "skarvel_test_main.h"

using namespace pkg_core;

namespace demo {

// Stands in for a class of the program that mixes in the tracer.
class ListFilterState : public ZMTracerMixin {
public:
    // Only the logger is passed; the tracer finds the name of the calling method itself.
    void ON_Search() { trace(logger()); }
    void ON_Change(const QString& text) const { trace(logger(), text); }
    // The trace runs inside a lambda, yet the record must name ON_Clear. The lambda captures
    // nothing, which compiles only because trace() and logger() are static. The pointer result and
    // the parameter make the signature harder to read.
    int* ON_Clear(int) {
        const auto later = [] { trace(logger(), QStringLiteral("inner")); };
        later();
        return nullptr;
    }
    void getCpuArchitecture() {
        error(logger(), QStringLiteral("Unhandled CPU architecture: i386"));
    }

    static ZMLogger& logger() { return ZMLogger::get(QStringLiteral("ListFilter")); }
};

}  // namespace demo

class TestZMTracerMixin : public QObject {
    Q_OBJECT

private:
    // Records in the order of arrival, so tests may address them by index.
    std::vector<ZMLogRecord> records;

private slots:
    void init() {
        records.clear();
        // The receiver holds a pointer to this object and must not stay attached longer than the
        // object lives.
        ZMLogging::setReceiver([this](const ZMLogRecord& r) { records.push_back(r); });
    }
    void cleanup() { ZMLogging::setReceiver({}); }

    void sameLoggerForSameName() {
        ZMLogger& a = ZMLogger::get(QStringLiteral("ZMPaths"));
        // Compared by address: one name means one logger object. The first reference is used again
        // after another logger was created, so it has to stay valid.
        QCOMPARE(&ZMLogger::get(QStringLiteral("ZMPaths")), &a);
        QVERIFY(&ZMLogger::get(QStringLiteral("ZMAbout")) != &a);
        QCOMPARE(a.name(), QStringLiteral("ZMPaths"));
    }

    void levels() {
        const ZMLogger& logger = ZMLogger::get(QStringLiteral("levels"));
        logger.config(QStringLiteral("tmp: /tmp"));
        logger.info(QStringLiteral("shown"));
        logger.severe(QStringLiteral("futureWrapper callback threw"), QStringLiteral("boom"),
                      QStringLiteral("#0 f"));
        // Three calls but two records, since the config level is below what is accepted.
        QCOMPARE(records.size(), size_t(2));
        QCOMPARE(records[0].loggerName, QStringLiteral("levels"));
        QCOMPARE(records[0].level, ZMLogLevel::INFO);
        QCOMPARE(records[0].message, QStringLiteral("shown"));
        QVERIFY(!records[0].error);
        // Compared as a number, which fixes the value that severe() records and not just its name.
        QCOMPARE(records[1].level.value, 1000);
        QCOMPARE(records[1].error, std::optional<QString>(QStringLiteral("boom")));
        QCOMPARE(records[1].stackTrace, std::optional<QString>(QStringLiteral("#0 f")));
    }

    void messageBuiltOnlyWhenAccepted() {
        const ZMLogger& logger = ZMLogger::get(QStringLiteral("lazy"));
        int built = 0;
        // The text is passed as a function, so a rejected level costs no formatting. The counter
        // proves that it was not even called.
        logger.log(ZMLogLevel::CONFIG, [&] {
            ++built;
            return QStringLiteral("dropped");
        });
        QCOMPARE(built, 0);
        logger.log(ZMLogLevel::INFO, [&] {
            ++built;
            return QStringLiteral("kept");
        });
        QCOMPARE(built, 1);
        QCOMPARE(records.size(), size_t(1));
    }

    void detachedReceiverGetsNothing() {
        ZMLogging::setReceiver({});
        ZMLogger::get(QStringLiteral("x")).info(QStringLiteral("nowhere"));
        QVERIFY(records.empty());
    }

    void traceAndError() {
        demo::ListFilterState state;
        state.ON_Search();
        state.ON_Change(QStringLiteral("abc"));
        // A null text still counts as a given text: the result is "ON_Change()" with parentheses,
        // while ON_Search, which passes none, has no parentheses.
        state.ON_Change(QString());
        state.ON_Clear(1);
        state.getCpuArchitecture();
        QCOMPARE(records.size(), size_t(5));
        QCOMPARE(records[0].message, QStringLiteral("ListFilterState.ON_Search"));
        QCOMPARE(records[0].level, ZMLogLevel::INFO);
        QCOMPARE(records[0].loggerName, QStringLiteral("ListFilter"));
        QCOMPARE(records[1].message, QStringLiteral("ListFilterState.ON_Change(abc)"));
        QCOMPARE(records[2].message, QStringLiteral("ListFilterState.ON_Change()"));
        QCOMPARE(records[3].message, QStringLiteral("ListFilterState.ON_Clear(inner)"));
        QCOMPARE(
            records[4].message,
            QStringLiteral("ListFilterState.getCpuArchitecture(Unhandled CPU architecture: i386)"));
        QCOMPARE(records[4].level, ZMLogLevel::SEVERE);
    }

    // Each row pairs a signature with the context expected from it. Return type, parameters,
    // template arguments and outer namespaces go, and the last two names are joined by a dot:
    // "void demo::ListFilterState::ON_Search()" becomes "ListFilterState.ON_Search".
    void context_data() {
        QTest::addColumn<QString>("functionName");
        QTest::addColumn<QString>("context");
        // Strings as GCC 12 prints them.
        QTest::newRow("gcc method") << "void demo::ListFilterState::ON_Search()"
                                    << "ListFilterState.ON_Search";
        QTest::newRow("gcc const method") << "void ns::Cls::method(int) const"
                                          << "Cls.method";
        QTest::newRow("gcc returns pointer") << "int* ns::Cls::ptr()"
                                             << "Cls.ptr";
        QTest::newRow("gcc returns reference") << "const int& ns::Cls::ref()"
                                               << "Cls.ref";
        QTest::newRow("gcc operator==") << "bool ns::Cls::operator==(const ns::Cls&) const"
                                        << "Cls.operator==";
        // The "<" belongs to the name here and must not be taken for the start of template
        // arguments, which would have no end.
        QTest::newRow("gcc operator<") << "bool ns::Cls::operator<(const ns::Cls&) const"
                                       << "Cls.operator<";
        // For a free function in a namespace, the namespace takes the place of the class.
        QTest::newRow("gcc operator<<")
            << "std::ostream& ns::operator<<(std::ostream&, const ns::Cls&)"
            << "ns.operator<<";
        // The ">" of the arrow closes nothing, so counting it as a bracket would upset the
        // nesting.
        QTest::newRow("gcc operator->") << "ns::Cls* ns::Ptr::operator->() const"
                                        << "Ptr.operator->";
        // The first pair of parentheses is part of the name and only the second is the parameter
        // list.
        QTest::newRow("gcc call operator") << "void ns::Cls::operator()()"
                                           << "Cls.operator()";
        // There is no return type in front, and the name itself holds a blank. Cutting at the last
        // blank would leave only "bool".
        QTest::newRow("gcc conversion") << "ns::Cls::operator bool() const"
                                        << "Cls.operator bool";
        // A closure has no name of its own, so its part is dropped and the enclosing method
        // remains, also when closures are nested.
        QTest::newRow("gcc lambda") << "ns::Cls::lam()::<lambda(int)>"
                                    << "Cls.lam";
        QTest::newRow("gcc nested lambda") << "ns::Cls::lam()::<lambda()>::<lambda()>"
                                           << "Cls.lam";
        QTest::newRow("gcc member template") << "U ns::Cls::tm(U) [with U = double]"
                                             << "Cls.tm";
        QTest::newRow("gcc class template in anonymous namespace")
            << "void ns::{anonymous}::Tpl<T>::m(T) [with T = int]"
            << "Tpl.m";
        // The appended list contains brackets itself. Cutting at the last "[" would remove only
        // "[3]" and leave the rest in place.
        QTest::newRow("gcc template argument with brackets")
            << "void ns::Box<T>::put(T) [with T = std::array<int, 3>; U = int [3]]"
            << "Box.put";
        QTest::newRow("gcc static") << "static void ns::Cls::st()"
                                    << "Cls.st";
        QTest::newRow("gcc virtual") << "virtual void ns::Cls::v()"
                                     << "Cls.v";
        QTest::newRow("gcc constructor") << "ns::Cls::Cls()"
                                         << "Cls.Cls";
        QTest::newRow("gcc destructor") << "ns::Cls::~Cls()"
                                        << "Cls.~Cls";
        // Without a qualifier there is no class part and no dot.
        QTest::newRow("gcc free function") << "void freeFn()"
                                           << "freeFn";
        QTest::newRow("gcc lambda in free function") << "main()::<lambda()>"
                                                     << "main";
        // The name stands inside the first parentheses, and the final "(int)" belongs to the
        // returned pointer type, not to the method.
        QTest::newRow("gcc returns function pointer") << "void (* ns::Cls::fp())(int)"
                                                      << "Cls.fp";
        // The return type has blanks and a comma between its angle brackets, so only a blank
        // outside them can separate it from the name.
        QTest::newRow("gcc template return type")
            << "std::map<int, std::vector<int> > ns::Cls::table() const"
            << "Cls.table";
        // Here "m()" is an enclosing scope and no closure: the last two names are the local class
        // and its method.
        QTest::newRow("gcc local class") << "void ns::Cls::m()::Local::f()"
                                         << "Local.f";
        // The words before the name are dropped just as a return type would be.
        QTest::newRow("thunk") << "virtual thunk to ns::Cls::v()"
                               << "Cls.v";
        // Strings as clang prints them.
        QTest::newRow("clang returns pointer") << "int *ns::Cls::ptr()"
                                               << "Cls.ptr";
        // The "&" touches the name instead of the type, as a "*" does in the row before, and must
        // not end up in the class name.
        QTest::newRow("clang returns reference") << "const int &ns::Cls::ref()"
                                                 << "Cls.ref";
        QTest::newRow("clang operator==") << "bool ns::Cls::operator==(const ns::Cls &) const"
                                          << "Cls.operator==";
        // This spelling gives the closure a call operator. Both parts go, although the operator()
        // of a named class is kept.
        QTest::newRow("clang lambda")
            << "auto ns::Cls::lam()::(anonymous class)::operator()(int) const"
            << "Cls.lam";
        QTest::newRow("clang nested lambda")
            << "auto ns::Cls::lam()::(anonymous class)::operator()()::(anonymous "
               "class)::operator()() const"
            << "Cls.lam";
        // The parentheses hold a file path with a blank, a dot and colons. They have to be skipped
        // as a whole, or pieces of the path would be read as names.
        QTest::newRow("newer clang lambda")
            << "auto demo::ListFilterState::ON_Clear(int)::(lambda at /src/my file.cpp:18:28)"
               "::operator()() const"
            << "ListFilterState.ON_Clear";
        QTest::newRow("clang member template") << "U ns::Cls::tm(U) [U = double]"
                                               << "Cls.tm";
        // These parentheses enclose a scope and are not a parameter list, so reading must go on
        // behind them.
        QTest::newRow("clang anonymous namespace")
            << "void ns::(anonymous namespace)::Tpl<int>::m(T) [T = int]"
            << "Tpl.m";
        QTest::newRow("clang leading anonymous namespace") << "void (anonymous namespace)::Cls::m()"
                                                           << "Cls.m";
        QTest::newRow("clang lambda in free function")
            << "auto main()::(anonymous class)::operator()() const"
            << "main";
        // A name without parentheses or scopes is returned as it is.
        QTest::newRow("bare name of older compilers") << "ON_Search"
                                                      << "ON_Search";
        // Nothing to read.
        QTest::newRow("empty") << ""
                               << "<unknown>";
        QTest::newRow("blank") << "   "
                               << "<unknown>";
        // Once the closure is dropped no name is left, which gives the same marker as an empty
        // text.
        QTest::newRow("only a closure") << "<lambda()>"
                                        << "<unknown>";
        // Three brackets open and none closes; the parser must still come to an end and report the
        // marker.
        QTest::newRow("unbalanced") << "void ((("
                                    << "<unknown>";
    }

    void context() {
        QFETCH(QString, functionName);
        QFETCH(QString, context);
        QCOMPARE(ZMTracerMixin::contextOfApp(functionName.toStdString()), context);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMTracerMixin)
#include "test_zm_tracer_mixin.moc"
