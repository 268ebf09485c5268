/*
 * Runs a feedback submission against a fake overlay whose steps log their names, so the tests can
 * compare the exact order in which things happened. Submitting looks up the receiver, drops the
 * focus, waits, captures, hands over the feedback and then closes. One test checks that path and
 * the feedback that arrives, the other makes one chosen step fail and checks where the log stops
 * and which error the future carries. Both need a running event loop between submitting and
 * reading the result.
 */
#include <QtTest>

#include <QPromise>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "pkg_feedback/exceptions/feedback_exception.h"
#include "pkg_feedback/services/feedback_submission.h"
#include "pkg_feedback/widgets/diagnostics_consent.h"
#include "skarvel_test_main.h"

using pkg_feedback::FeedbackController;
using pkg_feedback::FeedbackException;
using pkg_feedback::FeedbackSubmission;
using pkg_feedback::UserFeedback;

namespace {

// The step of the sequence that fails, if any.
enum class Failing { none, noReceiver, capture, receiverThrows, delivery };

// Builds a future that has already failed, for steps that report errors through their result
// instead of throwing. The error is stored in the state shared with the future, so it outlives the
// local promise and is rethrown to whoever waits on the future.
template <typename T>
QFuture<T> failed(std::exception_ptr error) {
    QPromise<T> promise;
    promise.start();
    promise.setException(error);
    // Without this call the promise's destructor would cancel the future.
    promise.finish();
    return promise.future();
}

// The overlay's steps as a log: each one records its name when it runs.
struct Overlay {
    QStringList steps;
    std::optional<UserFeedback> received;

    // The lambdas keep a pointer to this overlay, so it must outlive the submission that holds
    // them. The tests declare the overlay first, which destroys it last.
    FeedbackSubmission::Steps fake(Failing failing) {
        FeedbackSubmission::Steps s;
        s.receiver = [this, failing]() -> FeedbackController::FeedbackCallback {
            // An empty callback stands for a missing receiver. The lookup itself is not logged;
            // only calling the returned callback adds "feedback".
            if (failing == Failing::noReceiver) {
                return {};
            }
            return [this, failing](const UserFeedback& feedback) -> QFuture<void> {
                steps << QStringLiteral("feedback");
                received = feedback;
                // This error leaves the callback directly, while the delivery case returns a
                // future that fails. The submission has to turn both into a failed future of its
                // own.
                if (failing == Failing::receiverThrows) {
                    throw std::runtime_error("relay unreachable");
                }
                if (failing == Failing::delivery) {
                    return failed<void>(
                        std::make_exception_ptr(std::runtime_error("not delivered")));
                }
                return QtFuture::makeReadyFuture();
            };
        };
        s.dropFocus = [this] { steps << QStringLiteral("dropFocus"); };
        s.capture = [this, failing]() -> QFuture<QByteArray> {
            steps << QStringLiteral("capture");
            if (failing == Failing::capture) {
                return failed<QByteArray>(std::make_exception_ptr(
                    FeedbackException(QStringLiteral("Could not take screenshot"))));
            }
            return QtFuture::makeReadyFuture(QByteArray("png"));
        };
        s.close = [this] { steps << QStringLiteral("close"); };
        return s;
    }
};

}  // namespace

Q_DECLARE_METATYPE(Failing)

class TestFeedbackSubmission : public QObject {
    Q_OBJECT

private slots:
    // The focus goes at once, the rest after the delay; the overlay closes last. Only the
    // system details of the extras go with the feedback, and only when attached.
    void stepsInOrder_data() {
        QTest::addColumn<QVariantMap>("extras");
        // The details the feedback carries; "-" for none.
        QTest::addColumn<QString>("diagnostics");
        QTest::newRow("details attached")
            << QVariantMap{{pkg_feedback::kDiagnosticsExtra, QStringLiteral("os: linux")},
                           {QStringLiteral("other"), 1}}
            << QStringLiteral("os: linux");
        // Details that are attached but empty must arrive as a present, empty value. The "-"
        // placeholder would show up here if they were dropped.
        QTest::newRow("details attached empty")
            << QVariantMap{{pkg_feedback::kDiagnosticsExtra, QString()}} << QString();
        QTest::newRow("no details")
            << QVariantMap{{QStringLiteral("other"), 1}} << QStringLiteral("-");
    }
    void stepsInOrder() {
        QFETCH(QVariantMap, extras);
        QFETCH(QString, diagnostics);
        Overlay overlay;
        FeedbackSubmission submission(overlay.fake(Failing::none));

        QFuture<void> done = submission.submit(QStringLiteral("  Two\nlines  "), extras);
        // Checked before the event loop has run again: a capture started inside submit() would
        // already be in the log.
        QCOMPARE(overlay.steps, QStringList{"dropFocus"});
        QTRY_VERIFY(done.isFinished());
        // The future is finished by now, so this does not wait; it rethrows a stored error, which
        // would otherwise go unnoticed.
        done.waitForFinished();
        QCOMPARE(overlay.steps, (QStringList{"dropFocus", "capture", "feedback", "close"}));
        QVERIFY(overlay.received.has_value());
        QCOMPARE(overlay.received->text, QStringLiteral("  Two\nlines  "));
        QCOMPARE(overlay.received->screenshot, QByteArray("png"));
        QCOMPARE(overlay.received->diagnostics.value_or(QStringLiteral("-")), diagnostics);
    }

    // A failing step ends the sequence there: the overlay stays open and the future fails
    // with that step's error.
    void failingStepEndsTheSequence_data() {
        QTest::addColumn<Failing>("failing");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("error");
        // The log is empty because the receiver is looked up before the focus is dropped.
        QTest::newRow("no receiver")
            << Failing::noReceiver << QStringList()
            << QStringLiteral("Exception: No onFeedback: the overlay opens only with show");
        QTest::newRow("capture") << Failing::capture << QStringList{"dropFocus", "capture"}
                                 << QStringLiteral("Exception: Could not take screenshot");
        QTest::newRow("receiver throws")
            << Failing::receiverThrows << QStringList{"dropFocus", "capture", "feedback"}
            << QStringLiteral("relay unreachable");
        QTest::newRow("delivery fails")
            << Failing::delivery << QStringList{"dropFocus", "capture", "feedback"}
            << QStringLiteral("not delivered");
    }
    void failingStepEndsTheSequence() {
        QFETCH(Failing, failing);
        QFETCH(QStringList, steps);
        QFETCH(QString, error);
        Overlay overlay;
        FeedbackSubmission submission(overlay.fake(failing));

        QFuture<void> done = submission.submit(QStringLiteral("x"));
        QTRY_VERIFY(done.isFinished());
        // Stays empty when nothing is thrown, which matches none of the expected errors, so a
        // wrongly successful submission fails the comparison.
        QString thrown;
        try {
            done.waitForFinished();
        } catch (const std::exception& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        QCOMPARE(overlay.steps, steps);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestFeedbackSubmission)
#include "test_feedback_submission.moc"
