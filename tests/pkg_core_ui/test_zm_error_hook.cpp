/*
 * Tests the process-wide error hook: how a caught exception becomes error details, and how reports
 * travel to the installed handler. The handler is shared static state, so it is reset after each
 * slot. Reports are delivered within the call, and an exception thrown by the handler stays inside
 * it.
 */
#include <QtTest>
#include <stdexcept>

#include "pkg_core_ui/errors/zm_error_hook.h"
#include "skarvel_test_main.h"

using pkg_core_ui::ZMErrorDetails;
using pkg_core_ui::ZMErrorHook;

class TestZMErrorHook : public QObject {
    Q_OBJECT

private slots:
    // Handlers here may hold references to a slot's local variables, so one left installed would
    // outlive what it refers to.
    void cleanup() { ZMErrorHook::setHandler({}); }

    void textOfCaughtExceptions() {
        ZMErrorDetails details;
        try {
            throw std::runtime_error("disk on fire");
        } catch (...) {
            // std::current_exception gives a null pointer outside a catch block, so the conversion
            // is made here and the result kept for the checks.
            details = ZMErrorDetails::fromException(std::current_exception());
        }
        QCOMPARE(details.exception, QStringLiteral("disk on fire"));
        QVERIFY(!details.stackTrace.has_value());

        try {
            // An int has no what() to read, so the fixed text is expected instead.
            throw 42;
        } catch (...) {
            details = ZMErrorDetails::fromException(std::current_exception());
        }
        QCOMPARE(details.exception, QStringLiteral("Unknown exception"));
    }

    void reportsReachTheInstalledHandler() {
        QList<ZMErrorDetails> seen;
        ZMErrorHook::setHandler([&seen](const ZMErrorDetails& d) { seen.append(d); });
        ZMErrorHook::report({QStringLiteral("first"), QStringLiteral("#0 main")});
        ZMErrorHook::report({QStringLiteral("second"), std::nullopt});
        // No event loop runs between the reports and this check, so delivery has to be synchronous
        // and in order.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].exception, QStringLiteral("first"));
        QCOMPARE(seen[0].stackTrace.value(), QStringLiteral("#0 main"));
        QCOMPARE(seen[1].exception, QStringLiteral("second"));
    }

    void failingHandlerDoesNotEscape() {
        ZMErrorHook::setHandler([](const ZMErrorDetails&) { throw std::logic_error("boom"); });
        // The flag turns an escaping exception into an ordinary failed check.
        bool escaped = false;
        try {
            ZMErrorHook::report({QStringLiteral("original"), std::nullopt});
        } catch (...) {
            escaped = true;
        }
        QVERIFY(!escaped);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMErrorHook)
#include "test_zm_error_hook.moc"
