/*
 * Checks which text table a locale gets, what happens when there is none, and how the table for a
 * widget is chosen. The lookup function, the delegate and PkgLocaleText::of have to agree: English
 * and Dutch have a table whatever the country, and German fails with ZMLocalizationError. The list
 * of supported locales in ZMLocaleScope is shared by all tests, so cleanup resets it.
 */
#include "pkg_locale/common/pkg_locale_text.h"
#include "pkg_locale/common/zm_locale_scope.h"
#include "pkg_locale/exceptions/zm_localization_error.h"

#include <QTest>
#include <QWidget>
#include "skarvel_test_main.h"

using namespace pkg_locale;

class TestPkgLocaleText : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void lookup_data();
    void lookup();
    void isSupported_data();
    void isSupported();
    void unsupportedLocaleFails();
    void tablesAreLoadedOnce();
    void ofFollowsTheResolvedLocale();
};

void TestPkgLocaleText::cleanup() {
    // An empty list brings back the default, under which even a Dutch widget gets English.
    ZMLocaleScope::setSupportedLocales({});
}

void TestPkgLocaleText::lookup_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("languageName");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "en"
                           << "English";
    // The country plays no part: en_GB gets the same en table as en_US, and nl_BE the same nl
    // table as nl_NL.
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en"
                           << "English";
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "nl"
                           << "Nederlands";
    QTest::newRow("nl_BE") << QLocale(QLocale::Dutch, QLocale::Belgium) << "nl"
                           << "Nederlands";
}

void TestPkgLocaleText::lookup() {
    QFETCH(QLocale, locale);
    QFETCH(QString, localeName);
    QFETCH(QString, languageName);
    const PkgLocaleText& text = lookupPkgLocaleText(locale);
    QCOMPARE(text.localeName(), localeName);
    QCOMPARE(text.languageName(), languageName);
}

void TestPkgLocaleText::isSupported_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("supported");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << true;
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << true;
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << false;
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << false;
}

void TestPkgLocaleText::isSupported() {
    QFETCH(QLocale, locale);
    QFETCH(bool, supported);
    // Asking is harmless for an unsupported locale: it returns false, while loading the same
    // locale throws.
    QCOMPARE(PkgLocaleText::delegate().isSupported(locale), supported);
}

void TestPkgLocaleText::unsupportedLocaleFails() {
    const QLocale german(QLocale::German, QLocale::Germany);
    try {
        lookupPkgLocaleText(german);
        // Reached only when the lookup returns, which would otherwise let the test pass without an
        // exception.
        QFAIL("lookup of German succeeded");
    } catch (const ZMLocalizationError& error) {
        // The whole message is compared, with the locale in the form de_DE, so a change of wording
        // has to be made here too.
        QCOMPARE(error.message(),
                 QStringLiteral("PkgLocaleText.delegate failed to load unsupported locale "
                                "\"de_DE\". This is likely an issue with the localizations "
                                "generation tool. Please file an issue on GitHub with a "
                                "reproducible sample app and the gen-l10n configuration that "
                                "was used."));
    }
    // The delegate called directly must refuse the locale in the same way as the lookup function.
    QVERIFY_THROWS_EXCEPTION(ZMLocalizationError, PkgLocaleText::delegate().load(german));
}

void TestPkgLocaleText::tablesAreLoadedOnce() {
    const auto& delegate = PkgLocaleText::delegate();
    QVERIFY(!delegate.shouldReload(delegate));
    const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
    // Addresses are compared, not contents: both Dutch locales must get the one table already
    // loaded, not an equal copy.
    QCOMPARE(&delegate.load(dutch), &delegate.load(QLocale(QLocale::Dutch, QLocale::Belgium)));
}

void TestPkgLocaleText::ofFollowsTheResolvedLocale() {
    QWidget widget;
    // The widget stays Dutch to the end. Only the list of supported locales changes, and the
    // result goes from en to nl to an exception.
    widget.setLocale(QLocale(QLocale::Dutch, QLocale::Netherlands));
    // The application supports en_US only: English everywhere.
    QCOMPARE(PkgLocaleText::of(&widget).localeName(), QStringLiteral("en"));

    ZMLocaleScope::setSupportedLocales({QLocale(QLocale::English, QLocale::UnitedStates),
                                        QLocale(QLocale::Dutch, QLocale::Netherlands)});
    // Now that the list contains Dutch, the locale of the widget decides, although English comes
    // first in the list.
    QCOMPARE(PkgLocaleText::of(&widget).localeName(), QStringLiteral("nl"));

    // A supported locale without a table is a programming error.
    ZMLocaleScope::setSupportedLocales({QLocale(QLocale::German, QLocale::Germany)});
    // Dutch has a table, but only German is supported now, so the widget resolves to German and
    // the load fails. There is no silent return to English.
    QVERIFY_THROWS_EXCEPTION(ZMLocalizationError, PkgLocaleText::of(&widget));
}

SKARVEL_TEST_MAIN(TestPkgLocaleText)
#include "test_pkg_locale_text.moc"
