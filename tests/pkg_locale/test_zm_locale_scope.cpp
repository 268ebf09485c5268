#include "pkg_locale/common/zm_locale_scope.h"
#include "pkg_locale/models/zm_locale_model.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include "skarvel_test_main.h"

using namespace pkg_locale;

namespace {

const QLocale kEnUs(QLocale::English, QLocale::UnitedStates);
const QLocale kEnGb(QLocale::English, QLocale::UnitedKingdom);
const QLocale kNlNl(QLocale::Dutch, QLocale::Netherlands);
const QLocale kNlBe(QLocale::Dutch, QLocale::Belgium);
const QLocale kDeDe(QLocale::German, QLocale::Germany);

}  // namespace

class TestZMLocaleScope : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void resolve_data();
    void resolve();
    void widgetLocaleIsInheritedFromParents();
    void languageCodes_data();
    void languageCodes();
    void localeModelHoldsItsHelper();
};

void TestZMLocaleScope::cleanup() {
    ZMLocaleScope::setSupportedLocales({});
}

void TestZMLocaleScope::resolve_data() {
    QTest::addColumn<QList<QLocale>>("supported");
    QTest::addColumn<QLocale>("requested");
    QTest::addColumn<QLocale>("resolved");
    const QList<QLocale> appOnly{};  // the application's own list: en_US
    const QList<QLocale> both{kEnUs, kNlNl};
    QTest::newRow("app: Dutch resolves to English") << appOnly << kNlNl << kEnUs;
    QTest::newRow("app: British English") << appOnly << kEnGb << kEnUs;
    QTest::newRow("both: Dutch") << both << kNlNl << kNlNl;
    QTest::newRow("both: Belgian Dutch by language") << both << kNlBe << kNlNl;
    QTest::newRow("both: German falls back to the first") << both << kDeDe << kEnUs;
    QTest::newRow("territory preferred") << QList<QLocale>{kEnUs, kEnGb} << kEnGb << kEnGb;
}

void TestZMLocaleScope::resolve() {
    QFETCH(QList<QLocale>, supported);
    QFETCH(QLocale, requested);
    QFETCH(QLocale, resolved);
    ZMLocaleScope::setSupportedLocales(supported);
    QCOMPARE(ZMLocaleScope::resolve(requested), resolved);
}

void TestZMLocaleScope::widgetLocaleIsInheritedFromParents() {
    ZMLocaleScope::setSupportedLocales({kEnUs, kNlNl});
    QWidget parent;
    QWidget* child = new QWidget(&parent);
    parent.setLocale(kNlBe);
    QCOMPARE(ZMLocaleScope::of(child), kNlNl);
    child->setLocale(kDeDe);
    QCOMPARE(ZMLocaleScope::of(child), kEnUs);
    QCOMPARE(ZMLocaleScope::of(&parent), kNlNl);
}

void TestZMLocaleScope::languageCodes_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("code");
    QTest::newRow("en_US") << kEnUs << "en";
    QTest::newRow("nl_BE") << kNlBe << "nl";
    QTest::newRow("deprecated iw") << QLocale(QStringLiteral("iw")) << "he";
}

void TestZMLocaleScope::languageCodes() {
    QFETCH(QLocale, locale);
    QFETCH(QString, code);
    QCOMPARE(ZMLocaleScope::languageCode(locale), code);
}

void TestZMLocaleScope::localeModelHoldsItsHelper() {
    ZMLocaleModel model;
    const IIntlHelper* helper = &model.intlHelper();
    QCOMPARE(helper->localeName(), QLocale().name());
    QSignalSpy changed(&model, &ZMLocaleModel::changed);
    model.dispose();
    QCOMPARE(&model.intlHelper(), helper);
    QCOMPARE(changed.count(), 0);
}

SKARVEL_TEST_MAIN(TestZMLocaleScope)
#include "test_zm_locale_scope.moc"
