#include <QAbstractButton>
#include <QAccessible>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "application/application_impl.h"
#include "application/my_app.h"
#include "application/startup.h"
#include "catalogue_fixture.h"
#include "models/frequently_used_model.h"
#include "pages/my_page.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_feedback/models/feedback_animation.h"
#include "pkg_feedback/widgets/controls_column.h"
#include "pkg_feedback/widgets/feedback_overlay.h"
#include "pkg_feedback/widgets/feedback_widget.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "skarvel_test_main.h"
#include "widgets/app_widget.h"
#include "widgets/catalogue_section.h"
#include "widgets/feedback_button.h"

using skarvel::CatalogueSection;
using skarvel::MyPage;

namespace {

QString roleName(QAccessible::Role role) {
    return QString::number(static_cast<int>(role), 16);
}

// What a screen reader finds below root, by walking the accessibility tree.
struct Walk {
    QSet<QObject*> reached;

    void from(QAccessibleInterface* node, int depth = 0) {
        if (node == nullptr || !node->isValid() || depth > 64) {
            return;
        }
        if (QObject* object = node->object()) {
            if (reached.contains(object)) {
                return;
            }
            reached.insert(object);
        }
        for (int i = 0; i < node->childCount(); ++i) {
            from(node->child(i), depth + 1);
        }
    }
};

// Every widget below window that a person can reach with the keyboard: visible, enabled and
// taking the focus by Tab.
QList<QWidget*> focusable(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            w->focusProxy() == nullptr) {
            out << w;
        }
    }
    return out;
}

QString describe(QWidget* w) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Each focusable widget is reached from the window and says a name and what it is.
void checkReadable(QWidget* window) {
    Walk walk;
    walk.from(QAccessible::queryAccessibleInterface(window));
    QStringList problems;
    const QList<QWidget*> widgets = focusable(window);
    QVERIFY(widgets.size() > 3);
    for (QWidget* w : widgets) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
        if (!walk.reached.contains(w)) {
            problems << describe(w) + QStringLiteral(": not in the tree");
        }
        if (node->text(QAccessible::Name).trimmed().isEmpty()) {
            problems << describe(w) + QStringLiteral(": no name");
        }
        const QAccessible::Role role = node->role();
        if (role == QAccessible::Client || role == QAccessible::NoRole) {
            problems << describe(w) + QStringLiteral(": role ") + roleName(role);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    skarvel::ApplicationImpl application_;
    std::unique_ptr<CatalogueFixture> fixture_;
    std::unique_ptr<QWidget> window_;

    MyPage* page() const { return window_->findChild<MyPage*>(); }

    void start() {
        fixture_->add(QStringLiteral("Viewer.app"), QStringLiteral("viewer"),
                      QStringLiteral("Viewer - media manager"));
        fixture_->add(QStringLiteral("Ledger.app"), QStringLiteral("ledger"),
                      QStringLiteral("Finance - ledger"));
        window_.reset(skarvel::buildApplicationTree(application_, fixture_->root()));
        window_->resize(900, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        auto& model = pkg_state_management::ZMProvider<skarvel::FrequentlyUsedModel>::of(page());
        QTRY_VERIFY(model.isLoaded());
        CatalogueSection* viewer = page()->section(QStringLiteral("Viewer"));
        QTRY_VERIFY(viewer != nullptr && viewer->header()->isVisible());
        QTest::mouseClick(viewer->header(), Qt::LeftButton);
        QTRY_COMPARE(viewer->tiles().size(), 1);
        QTRY_VERIFY(viewer->tiles().first()->isVisible());
    }

private slots:
    void initTestCase() {
        skarvel::setApplicationIdentity();
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        pkg_widgets::installThemeBridge();
    }

    void init() {
        QSettings().clear();
        fixture_ = std::make_unique<CatalogueFixture>();
    }

    void cleanup() {
        window_.reset();
        fixture_.reset();
    }

    void pageIsReadable() {
        start();
        checkReadable(window_.get());
    }

    // Headers are buttons that tell whether they are open; tiles are buttons named by their
    // application, with the offer when there is one.
    void headersAndTiles() {
        start();
        CatalogueSection* viewer = page()->section(QStringLiteral("Viewer"));
        QAccessibleInterface* header = QAccessible::queryAccessibleInterface(viewer->header());
        QCOMPARE(header->role(), QAccessible::Button);
        QCOMPARE(header->text(QAccessible::Name), QStringLiteral("Viewer"));
        QVERIFY(header->state().expandable);
        QVERIFY(header->state().expanded);
        QVERIFY(!header->state().collapsed);
        QVERIFY(header->actionInterface() != nullptr);
        QVERIFY(header->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));

        CatalogueSection* finance = page()->section(QStringLiteral("Finance"));
        QAccessibleInterface* closed = QAccessible::queryAccessibleInterface(finance->header());
        QVERIFY(closed->state().collapsed);
        QVERIFY(!closed->state().expanded);
        // Pressed by the screen reader, it opens like a click.
        closed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(finance->isExpanded());
        QVERIFY(closed->state().expanded);

        skarvel::AppWidget* tile = viewer->tiles().first();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(tile);
        QCOMPARE(node->role(), QAccessible::Button);
        // "Viewer - media manager" in the section "Viewer", as the tile shows it.
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Media manager"));
        tile->controller().ON_LatestVersionReceived(QStringLiteral("2.4.0"));
        QCOMPARE(node->text(QAccessible::Description), QStringLiteral("Download 2.4.0 available"));
    }

    void messageBarIsAnAlert() {
        start();
        auto* bar = pkg_application_scaffold::ZMMessageBar::show(
            page(), QStringLiteral("Thank you for your feedback!"), 15000);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(node->role(), QAccessible::AlertMessage);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Thank you for your feedback!"));
    }

    // Open, the overlay's controls, the sheet and the shrunk application are all reached
    // from the window.
    void openOverlayIsReadable() {
        start();
        auto* button = page()->findChild<skarvel::FeedbackButton*>();
        button->ON_Pressed();
        pkg_feedback::FeedbackOverlay* overlay =
            static_cast<skarvel::MyApp*>(window_->findChild<skarvel::MyApp*>())->overlay();
        pkg_feedback::FeedbackWidget* fw = overlay->feedbackWidget();
        QTRY_COMPARE(fw->animation()->status(), pkg_feedback::FeedbackAnimation::Status::completed);
        checkReadable(window_.get());

        // The chosen colour is the checked one.
        const QColor red = QColor::fromRgba(0xFFF44336);
        QAccessibleInterface* colour = QAccessible::queryAccessibleInterface(
            fw->controlsColumn()->control(red.name(QColor::HexArgb)));
        QCOMPARE(colour->text(QAccessible::Name), QStringLiteral("Red"));
        QVERIFY(colour->state().checked);
    }
};

SKARVEL_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
