/*
 * Checks the package's translated texts: which table a locale gets, what happens for a language
 * without one, and how a widget finds its table. The lookup and the delegate take a locale
 * directly, while of() resolves one from the widget and the supported locales. Those supported
 * locales are shared by the whole program, so cleanup() empties them after each test.
 */
#include "pkg_locale/common/zm_locale_scope.h"
#include "pkg_locale/exceptions/zm_localization_error.h"
#include "pkg_widgets/common/pkg_widgets_text.h"

#include <QTest>
#include <QWidget>
#include "skarvel_test_main.h"

using namespace pkg_widgets;
using pkg_locale::ZMLocaleScope;
using pkg_locale::ZMLocalizationError;

class TestPkgWidgetsText : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void tables_data();
    void tables();
    void isSupported_data();
    void isSupported();
    void unsupportedLocaleFails();
    void tablesAreLoadedOnce();
    void ofFollowsTheResolvedLocale();
};

void TestPkgWidgetsText::cleanup() {
    // ofFollowsTheResolvedLocale() counts on starting with an empty list, so a list left over from
    // another test would change its first result.
    ZMLocaleScope::setSupportedLocales({});
}

void TestPkgWidgetsText::tables_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("about");
    QTest::addColumn<QString>("versionFailure");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "en"
                           << "About Skarvel"
                           << "Could not fetch version info";
    // The language alone picks the table: British English gets the same "en" table as American
    // English, and Belgian Dutch the same "nl" table as the Netherlands.
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en"
                           << "About Skarvel"
                           << "Could not fetch version info";
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "nl"
                           << "Over Skarvel"
                           << "Kan versie informatie niet ophalen";
    QTest::newRow("nl_BE") << QLocale(QLocale::Dutch, QLocale::Belgium) << "nl"
                           << "Over Skarvel"
                           << "Kan versie informatie niet ophalen";
}

void TestPkgWidgetsText::tables() {
    QFETCH(QLocale, locale);
    QFETCH(QString, localeName);
    QFETCH(QString, about);
    QFETCH(QString, versionFailure);
    const PkgWidgetsText& text = lookupPkgWidgetsText(locale);
    QCOMPARE(text.localeName(), localeName);
    QCOMPARE(text.aboutLabel(QStringLiteral("Skarvel")), about);
    QCOMPARE(text.couldNotFetchVersionInfo(), versionFailure);
}

void TestPkgWidgetsText::isSupported_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("supported");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << true;
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << true;
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << false;
    QTest::newRow("he_IL") << QLocale(QLocale::Hebrew, QLocale::Israel) << false;
}

void TestPkgWidgetsText::isSupported() {
    QFETCH(QLocale, locale);
    QFETCH(bool, supported);
    QCOMPARE(PkgWidgetsText::delegate().isSupported(locale), supported);
}

void TestPkgWidgetsText::unsupportedLocaleFails() {
    try {
        // An unsupported language throws instead of falling back to English, so callers have to
        // resolve the locale to a supported one first.
        lookupPkgWidgetsText(QLocale(QLocale::German, QLocale::Germany));
        QFAIL("lookup of German succeeded");
    } catch (const ZMLocalizationError& error) {
        // The message names the full locale, territory included, although tables are chosen by
        // language. It is compared in full, so a change of wording has to be made here too.
        QCOMPARE(error.message(),
                 QStringLiteral("PkgWidgetsText.delegate failed to load unsupported locale "
                                "\"de_DE\". This is likely an issue with the localizations "
                                "generation tool. Please file an issue on GitHub with a "
                                "reproducible sample app and the gen-l10n configuration that "
                                "was used."));
    }
}

void TestPkgWidgetsText::tablesAreLoadedOnce() {
    const auto& delegate = PkgWidgetsText::delegate();
    QVERIFY(!delegate.shouldReload(delegate));
    // Addresses are compared, not contents: both English locales must get the very same table
    // object, so load() may not build a new one per call.
    QCOMPARE(&delegate.load(QLocale(QLocale::English, QLocale::UnitedStates)),
             &delegate.load(QLocale(QLocale::English, QLocale::UnitedKingdom)));
}

void TestPkgWidgetsText::ofFollowsTheResolvedLocale() {
    QWidget page;
    QWidget* about = new QWidget(&page);
    // Set on the page only; the child made before it inherits the locale through Qt.
    page.setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    // The page asks for Dutch, but with no supported locales set the result is English.
    QCOMPARE(PkgWidgetsText::of(about).aboutLabel(QStringLiteral("Skarvel")),
             QStringLiteral("About Skarvel"));

    ZMLocaleScope::setSupportedLocales({QLocale(QLocale::English, QLocale::UnitedStates),
                                        QLocale(QLocale::Dutch, QLocale::Netherlands)});
    // The same widget now answers in Dutch, so the table is looked up at each call and not
    // remembered from the first.
    QCOMPARE(PkgWidgetsText::of(about).aboutLabel(QStringLiteral("Skarvel")),
             QStringLiteral("Over Skarvel"));
}

SKARVEL_TEST_MAIN(TestPkgWidgetsText)
#include "test_pkg_widgets_text.moc"
