#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "application/application_impl.h"
#include "application/startup.h"
#include "catalogue_fixture.h"
#include "pages/my_page.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core_ui/utils/platform_util.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/models/feedback_controller.h"
#include "pkg_feedback/widgets/feedback_bottom_sheet.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_feedback/widgets/string_feedback.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "services/feedback_mailer.h"
#include "services/outbox.h"
#include "services/report_mail.h"
#include "skarvel_test_main.h"
#include "test_report_mail_relay.h"
#include "vo/feedback_data.h"
#include "widgets/feedback_button.h"
#include "widgets/outbox_status.h"

using pkg_application_scaffold::ZMMessageBar;
using pkg_feedback::FeedbackAnimation;
using pkg_feedback::FeedbackOverlay;
using skarvel::FeedbackMailer;

namespace {

// What became of a mail kept by an earlier run, once the page has started.
enum class Kept { Delivered, Refused, Unreachable };

}  // namespace

Q_DECLARE_METATYPE(Kept)

// The page's feedback from the footer's button to the relay: the overlay opens, the user
// types and submits, the mail goes through the local relay and the page says how it went.
class TestPageFeedback : public QObject {
    Q_OBJECT

    ReportMailRelay relay_;
    QTemporaryDir workingFolder_;
    skarvel::ApplicationImpl application_;
    CatalogueFixture fixture_;
    std::unique_ptr<QWidget> window_;

    static QStringList keptFiles() {
        return QDir(FeedbackMailer::defaultOutboxFolder())
            .entryList({"*.json", "*.png"}, QDir::Files, QDir::Name);
    }

    // The program's window, its mails going to the relay on port as dart_zm.env in the
    // working folder says.
    void open(quint16 port) {
        QVERIFY(relay_.writeEnvironment(QStringLiteral("dart_zm.env"), port));
        window_.reset(skarvel::buildApplicationTree(application_, fixture_.root()));
        window_->resize(600, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Clicks the footer's feedback button, types text and submits it.
    void submit(const QString& text) {
        auto* page = window_->findChild<skarvel::MyPage*>();
        auto* button = page->footer()->findChild<skarvel::FeedbackButton*>();
        QVERIFY(button != nullptr);
        QTest::mouseClick(button->findChild<pkg_widgets::ZMIconButton*>(), Qt::LeftButton);
        auto* overlay = window_->findChild<FeedbackOverlay*>();
        QVERIFY(overlay->controller()->isVisible());
        pkg_feedback::FeedbackWidget* feedback = overlay->feedbackWidget();
        QTRY_COMPARE(feedback->animation()->status(), FeedbackAnimation::Status::completed);
        pkg_feedback::StringFeedback* sheet = feedback->bottomSheet()->content();
        QTest::mouseClick(sheet->field(), Qt::LeftButton);
        QTest::keyClicks(sheet->field(), text);
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // Kept in the outbox, so the overlay may close before the relay has it.
        QTRY_VERIFY(!overlay->controller()->isVisible());
    }

    // The bar shown now. A send that ends while the overlay is still open shows it over the
    // captured area, which is then a window of its own; it stays there once the area is back
    // in the page.
    ZMMessageBar* bar() const {
        return window_->findChild<ZMMessageBar*>(QStringLiteral("ZMMessageBar"));
    }

    skarvel::OutboxStatus* outboxStatus() const {
        return window_->findChild<skarvel::MyPage*>()
            ->footer()
            ->findChild<skarvel::OutboxStatus*>();
    }

    // A mail an earlier run kept in the outbox.
    static QString keepEarlierMail(const QString& text) {
        const skarvel::Outbox outbox(FeedbackMailer::defaultOutboxFolder());
        const QString id = skarvel::Outbox::newId();
        const pkg_core::ZMBuildVersion version(QStringLiteral("skarvel"), QString(), QString(),
                                               QStringLiteral("Version 1.1.19"));
        if (!outbox.makeFolder().isEmpty() ||
            !outbox
                 .write(id, skarvel::report_mail::feedbackMail(ReportMailRelay::addresses(),
                                                               version, text, QByteArray("png")))
                 .isEmpty()) {
            return QString();
        }
        return id;
    }

private slots:
    void initTestCase() {
        QVERIFY2(relay_.prepare(), "openssl, /usr/bin/python3 or the relay script is missing");
        qputenv("USER", "tester");
        pkg_core_ui::PlatformUtil::resetForTesting();
        skarvel::setApplicationIdentity();
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        pkg_widgets::installThemeBridge();
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
    }

    void init() {
        QSettings().clear();
        relay_.clear();
        QDir(FeedbackMailer::defaultOutboxFolder()).removeRecursively();
    }

    void cleanup() { window_.reset(); }

    void thanksForADeliveredMail() {
        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY(port != 0);
        open(port);
        submit(QStringLiteral("The list does not scroll."));

        QTRY_VERIFY_WITH_TIMEOUT(bar() != nullptr, 30000);
        QCOMPARE(bar()->text(), QStringLiteral("Thank you for your feedback!"));
        QCOMPARE(bar()->durationTimer().interval(), 15000);
        QVERIFY(bar()->actionButton() == nullptr);

        QVERIFY(relay_.settle());
        const QList<QJsonObject> received = relay_.received();
        QCOMPARE(received.size(), 1);
        const QJsonObject root = received[0]["message"].toObject();
        QCOMPARE(ReportMailRelay::header(root, "Subject"),
                 QStringLiteral("[FEEDBACK] skarvel 1.1.19"));
        const QByteArray plain = ReportMailRelay::payload(root["parts"][0]["parts"][0]);
        QVERIFY2(plain.endsWith("\r\n\r\nThe list does not scroll.\r\n"), plain.constData());
        // The screenshot is the page at three times its size.
        const QJsonObject attachment = root["parts"][1].toObject();
        QCOMPARE(attachment["content_type"].toString(), QStringLiteral("image/png"));
        const QImage screenshot = QImage::fromData(ReportMailRelay::payload(attachment), "PNG");
        QCOMPARE(screenshot.size(), window_->size() * 3);
        QCOMPARE(keptFiles(), QStringList());
    }

    // The relay is down: the failure stays on screen with Retry, the mail waits in the
    // outbox; once the relay is back, Retry delivers it and thanks.
    void failureOffersRetry() {
        const quint16 port = socket_fixtures::closedPort();
        open(port);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        submit(QStringLiteral("Kept for later."));

        QTRY_VERIFY_WITH_TIMEOUT(bar() != nullptr, 30000);
        QVERIFY2(bar()->text().contains(QStringLiteral("127.0.0.1")), qPrintable(bar()->text()));
        QCOMPARE(bar()->durationTimer().interval(), 15000);
        QVERIFY(bar()->actionButton() != nullptr);
        QCOMPARE(bar()->actionButton()->text(), QStringLiteral("Retry"));
        QCOMPARE(keptFiles().size(), 2);
        QCOMPARE(relay_.receivedCount(), 0);

        ServerProcess relay;
        QCOMPARE(relay_.start(relay, ReportMailRelay::Kind::StartTls, port), port);
        QPointer<ZMMessageBar> failure = bar();
        QTest::mouseClick(failure->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(failure.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(
            bar() != nullptr && bar()->text() == QStringLiteral("Thank you for your feedback!"),
            30000);
        QCOMPARE(bar()->durationTimer().interval(), 15000);
        QVERIFY(relay_.settle());
        QCOMPARE(relay_.receivedCount(), 1);
        const QJsonObject root = relay_.received()[0]["message"].toObject();
        const QByteArray plain = ReportMailRelay::payload(root["parts"][0]["parts"][0]);
        QVERIFY2(plain.endsWith("\r\n\r\nKept for later.\r\n"), plain.constData());
        QCOMPARE(keptFiles(), QStringList());
    }

    // Mails kept by an earlier run go at the start without a message bar: the user did
    // nothing in this run. The footer counts them until they have gone, and shows a
    // refusal (with its Retry) or the failure.
    void keptMailReportsInTheFooterOnly_data() {
        QTest::addColumn<Kept>("kept");
        QTest::newRow("delivered") << Kept::Delivered;
        QTest::newRow("refused by the relay") << Kept::Refused;
        QTest::newRow("relay unreachable") << Kept::Unreachable;
    }
    void keptMailReportsInTheFooterOnly() {
        QFETCH(Kept, kept);
        QVERIFY(!keepEarlierMail(QStringLiteral("From an earlier run.")).isEmpty());
        ServerProcess relay;
        quint16 port = socket_fixtures::closedPort();
        if (kept != Kept::Unreachable) {
            port = relay_.start(relay, kept == Kept::Refused ? ReportMailRelay::Kind::Refusing
                                                             : ReportMailRelay::Kind::StartTls);
            QVERIFY(port != 0);
        }
        open(port);
        skarvel::OutboxStatus* status = outboxStatus();
        switch (kept) {
            case Kept::Delivered:
                QTRY_COMPARE_WITH_TIMEOUT(keptFiles(), QStringList(), 30000);
                QVERIFY(!status->isVisible());
                QVERIFY(relay_.settle());
                QCOMPARE(relay_.receivedCount(), 1);
                {
                    // The mail the earlier run kept, not another.
                    const QJsonObject root = relay_.received()[0]["message"].toObject();
                    const QByteArray plain = ReportMailRelay::payload(root["parts"][0]["parts"][0]);
                    QVERIFY2(plain.endsWith("\r\n\r\nFrom an earlier run.\r\n"), plain.constData());
                }
                break;
            case Kept::Refused:
                QTRY_VERIFY_WITH_TIMEOUT(status->refusalLabel()->isVisible(), 30000);
                QCOMPARE(status->label()->text(), QStringLiteral("1 feedback mail waiting"));
                QCOMPARE(status->refusalLabel()->text(),
                         skarvel::OutboxStatus::refusalText(
                             QStringLiteral("550 5.1.1 Recipient refused")));
                QCOMPARE(status->refusalLabel()->toolTip(),
                         QStringLiteral(
                             "The mail relay refused the feedback: 550 5.1.1 Recipient refused"));
                break;
            case Kept::Unreachable:
                QTRY_VERIFY_WITH_TIMEOUT(!status->label()->toolTip().isEmpty(), 30000);
                QVERIFY2(status->label()->toolTip().contains(QStringLiteral("127.0.0.1")),
                         qPrintable(status->label()->toolTip()));
                QVERIFY(status->isVisible());
                QCOMPARE(status->label()->text(), QStringLiteral("1 feedback mail waiting"));
                break;
        }
        QVERIFY(bar() == nullptr);
        if (kept != Kept::Refused) {
            return;
        }

        // The user mends the cause and retries in the footer: the count drops, still no bar.
        relay.stop();
        ServerProcess mended;
        QCOMPARE(relay_.start(mended, ReportMailRelay::Kind::StartTls, port), port);
        QTest::mouseClick(status->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!status->isVisible(), 30000);
        QCOMPARE(keptFiles(), QStringList());
        QVERIFY(relay_.settle());
        QCOMPARE(relay_.receivedCount(), 1);
        QVERIFY(bar() == nullptr);
    }

    // Retry reads the relay's settings anew: a dart_zm.env mended after the failure counts.
    void retryReadsTheMendedSettings() {
        open(socket_fixtures::closedPort());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Message not sent: "));
        submit(QStringLiteral("Sent once mended."));
        QTRY_VERIFY_WITH_TIMEOUT(bar() != nullptr && bar()->actionButton() != nullptr, 30000);

        ServerProcess relay;
        const quint16 port = relay_.start(relay);
        QVERIFY(port != 0);
        QVERIFY(relay_.writeEnvironment(QStringLiteral("dart_zm.env"), port));
        QPointer<ZMMessageBar> failure = bar();
        QTest::mouseClick(failure->actionButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            bar() != nullptr && bar()->text() == QStringLiteral("Thank you for your feedback!"),
            30000);
        QVERIFY(relay_.settle());
        QCOMPARE(relay_.receivedCount(), 1);
        QCOMPARE(keptFiles(), QStringList());
    }
};

SKARVEL_TEST_MAIN(TestPageFeedback)
#include "test_page_feedback.moc"
