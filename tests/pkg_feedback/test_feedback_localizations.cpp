/*
 * Checks which texts the overlay shows for a locale, against a table of the expected ones. Both
 * the table's rows and the program's localizations are flattened by textsOf() into lists of the
 * same order and compared whole. DebugConsole captures the debug output, so the tests can also
 * tell when the fallback to English is reported and when it is not. The tests share state that
 * lives as long as the process, such as the default locale and the loaded system texts, so their
 * order matters and each change to it is undone.
 */
#include <QLocale>
#include <QStringList>
#include <QtTest>

#include "pkg_feedback/common/global_feedback_localizations_delegate.h"
#include "pkg_feedback/interfaces/feedback_localizations.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;

namespace {

// The texts of every language, as the table of languages gives them: prompt, submit, draw,
// navigate; then the name of the redaction box tool; then the consent row's check box and
// link, the details dialog's title and its close button.
struct Texts {
    const char* code;
    const char* prompt;
    const char* submit;
    const char* draw;
    const char* navigate;
    const char* redact;
    const char* attach;
    const char* show;
    const char* title;
    const char* close;
};

// The order of the rows is part of the expectation: the delegate's entries are compared by
// position, and the list of locales with territories in textsByLocale_data() is matched by index.
const Texts kTable[] = {
    {"en", "What's wrong?", "Submit", "Draw", "Navigate", "Redact", "Attach system details", "Show",
     "System details", "Close"},
    {"de", "Was können wir besser machen?", "Abschicken", "Malen", "Navigieren", "Schwärzen",
     "Systeminformationen anhängen", "Anzeigen", "Systeminformationen", "Schließen"},
    {"fr", "Expliquez-nous votre problème", "Envoyer", "Dessiner", "Naviguer", "Masquer",
     "Joindre les informations système", "Afficher", "Informations système", "Fermer"},
    {"ar", "ما هي مشكلتك؟", "إرسال", "ارسم", "إنتقال", "إخفاء", "إرفاق معلومات النظام", "عرض",
     "معلومات النظام", "إغلاق"},
    {"ru", "Опишите проблему", "Отправить", "Рисование", "Навигация", "Скрыть",
     "Приложить сведения о системе", "Показать", "Сведения о системе", "Закрыть"},
    {"sv", "Vad är fel?", "Skicka", "Rita", "Navigera", "Maskera", "Bifoga systeminformation",
     "Visa", "Systeminformation", "Stäng"},
    {"uk", "Опишіть проблему", "Відправити", "Малювання", "Навігація", "Приховати",
     "Додати відомості про систему", "Показати", "Відомості про систему", "Закрити"},
    {"tr", "Sorun nedir?", "Gönder", "Çiz", "Gezin", "Gizle", "Sistem bilgilerini ekle", "Göster",
     "Sistem bilgileri", "Kapat"},
    {"zh", "敬请留下您宝贵的意见和建议：", "提交", "涂鸦", "导航", "遮盖", "附加系统信息", "查看",
     "系统信息", "关闭"},
    {"pl", "Co poszło nie tak?", "Wyślij", "Rysuj", "Nawiguj", "Zamaskuj",
     "Dołącz informacje o systemie", "Pokaż", "Informacje o systemie", "Zamknij"},
    {"pt", "Qual o problema?", "Enviar", "Desenhar", "Navegar", "Ocultar",
     "Anexar informações do sistema", "Mostrar", "Informações do sistema", "Fechar"},
    {"ja", "何がありましたか？", "送信", "描く", "ナビゲート", "黒塗り", "システム情報を添付",
     "表示", "システム情報", "閉じる"},
    {"el", "Τι πρόβλημα υπάρχει;", "Υποβολή", "Σχεδίαση", "Πλοήγηση", "Απόκρυψη",
     "Επισύναψη στοιχείων συστήματος", "Εμφάνιση", "Στοιχεία συστήματος", "Κλείσιμο"},
    {"bg", "текст на описанието", "Подчинение", "Нарисувай", "Навигиране", "Скриване",
     "Прикачи системна информация", "Покажи", "Системна информация", "Затвори"},
    {"nl", "Wat is er mis?", "Verzenden", "Tekenen", "Navigeren", "Afschermen",
     "Systeemgegevens bijvoegen", "Weergeven", "Systeemgegevens", "Sluiten"},
    {"es", "¿Cuál es el problema?", "Enviar", "Dibujar", "Navegar", "Ocultar",
     "Adjuntar información del sistema", "Mostrar", "Información del sistema", "Cerrar"},
    {"fa", "چه مشکلی پیش آمده ؟", "تایید", "رسم", "پیمایش", "پوشاندن", "پیوست اطلاعات سیستم",
     "نمایش", "اطلاعات سیستم", "بستن"},
    {"bn", "সমস্যার বিস্তারিত লিখুন", "জমা দিন", "আঁকুন", "নেভিগেট", "আড়াল করুন",
     "সিস্টেমের তথ্য সংযুক্ত করুন", "দেখুন", "সিস্টেমের তথ্য", "বন্ধ করুন"},
    {"he", "מה הבעיה?", "שליחה", "ציור", "ניווט", "הסתרה", "צירוף פרטי המערכת", "הצגה",
     "פרטי המערכת", "סגירה"},
};

// Returns a reference into the table. An unknown code ends the program, so a mistyped code in a
// test cannot go on with wrong texts.
const Texts& row(const char* code) {
    for (const Texts& t : kTable) {
        if (qstrcmp(t.code, code) == 0) {
            return t;
        }
    }
    qFatal("no row %s", code);
}

// The order here must be the same as in the overload for the table's rows, because the tests
// compare the two results as lists. A text added to one needs its counterpart at the same place in
// the other.
QStringList textsOf(const FeedbackLocalizations& l) {
    return {l.feedbackDescriptionText(),
            l.submitButtonText(),
            l.draw(),
            l.navigate(),
            l.redact(),
            l.attachDiagnosticsText(),
            l.showDiagnosticsText(),
            l.diagnosticsTitleText(),
            l.closeDiagnosticsText()};
}

QStringList textsOf(const Texts& t) {
    QStringList texts;
    for (const char* text :
         {t.prompt, t.submit, t.draw, t.navigate, t.redact, t.attach, t.show, t.title, t.close}) {
        // The literals hold UTF-8, and most of the languages need characters beyond Latin-1.
        texts << QString::fromUtf8(text);
    }
    return texts;
}

// Collects what goes to the debug console while it lives.
class DebugConsole {
public:
    // Starts with an empty list and remembers the handler it replaces. The list is shared by all
    // instances, so only one should be alive at a time.
    DebugConsole() {
        lines().clear();
        previous_ = qInstallMessageHandler(&DebugConsole::handle);
    }
    // Puts the former handler back, also when a failed check leaves the scope early.
    ~DebugConsole() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        // Static because a Qt message handler is a plain function and has no object to write to.
        static QStringList l;
        return l;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& msg) {
        // Messages of other types are neither kept nor passed on while this handler is installed.
        if (type == QtDebugMsg) {
            lines().append(msg);
        }
    }
    QtMessageHandler previous_ = nullptr;
};

// Takes the locale's name as QLocale gives it, which may differ from the text the locale was made
// from.
QString fallbackMessage(const char* localeText) {
    return QStringLiteral("The locale %1 is not supported, falling back to english translations")
        .arg(QLatin1String(localeText));
}

}  // namespace

class TestFeedbackLocalizations : public QObject {
    Q_OBJECT

private slots:
    // First: the system locale's texts must not have been loaded before.
    void systemTextsReportTheFallbackOnce();
    void delegateHoldsTheLanguagesInTableOrder();
    void textsByLocale_data();
    void textsByLocale();
    void delegateSurface();
    void systemLocaleIsNotTheProgramsLocale();
    void testsCanStandInForTheSystemLocale();
};

void TestFeedbackLocalizations::systemTextsReportTheFallbackOnce() {
    const QLocale system = QLocale::system();
    const GlobalFeedbackLocalizationsDelegate delegate;
    for (const auto& [code, texts] : delegate.supportedLocales()) {
        // With texts for the system's language there is no fallback to observe, so the test is
        // skipped. The lookup goes through localeKey() because the entries are stored under that
        // key.
        if (code == GlobalFeedbackLocalizationsDelegate::localeKey(system)) {
            QSKIP("the system locale has texts of its own");
        }
    }
    DebugConsole console;
    // Every build of the overlay asks for the texts.
    for (int build = 0; build < 3; ++build) {
        // The English texts come back on each of the three calls, but the list checked afterwards
        // holds one message. The report belongs to the first load in the process, so this check
        // would fail if another test had asked for the system texts before.
        QCOMPARE(textsOf(FeedbackLocalizations::forSystemLocale()), textsOf(row("en")));
    }
    QCOMPARE(DebugConsole::lines(),
             QStringList{fallbackMessage(system.name().toLatin1().constData())});
}

void TestFeedbackLocalizations::delegateHoldsTheLanguagesInTableOrder() {
    const GlobalFeedbackLocalizationsDelegate delegate;
    const auto& entries = delegate.supportedLocales();
    // Compared first, so the loop cannot index past the end of the table.
    QCOMPARE(entries.size(), std::size(kTable));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].first, QLatin1String(kTable[i].code));
        QCOMPARE(textsOf(*entries[i].second), textsOf(kTable[i]));
        // Every code is the key QLocale gives its language, so every row is reachable.
        QCOMPARE(GlobalFeedbackLocalizationsDelegate::localeKey(QLocale(entries[i].first)),
                 entries[i].first);
    }
}

void TestFeedbackLocalizations::textsByLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");  // on the debug console; empty: nothing

    // Each language by its bare code and with a territory.
    const char* withTerritory[] = {"en_US", "de_DE", "fr_FR", "ar_EG", "ru_RU", "sv_SE", "uk_UA",
                                   "tr_TR", "zh_CN", "pl_PL", "pt_PT", "ja_JP", "el_GR", "bg_BG",
                                   "nl_NL", "es_ES", "fa_IR", "bn_BD", "he_IL"};
    // Both arrays are read with the same index: position 8 pairs "zh" with "zh_CN". A new language
    // needs an entry at the same position in each.
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        QTest::addRow("%s", kTable[i].code)
            << QString::fromLatin1(kTable[i].code) << textsOf(kTable[i]) << QString();
        QTest::addRow("%s", withTerritory[i])
            << QString::fromLatin1(withTerritory[i]) << textsOf(kTable[i]) << QString();
    }

    // Territory and script do not matter.
    QTest::newRow("pt_BR") << "pt_BR" << textsOf(row("pt")) << QString();
    QTest::newRow("zh_TW") << "zh_TW" << textsOf(row("zh")) << QString();
    QTest::newRow("zh_Hant_TW") << "zh_Hant_TW" << textsOf(row("zh")) << QString();
    QTest::newRow("de_CH") << "de_CH" << textsOf(row("de")) << QString();
    QTest::newRow("en_GB") << "en_GB" << textsOf(row("en")) << QString();

    // Deprecated language codes read as their preferred values.
    QTest::newRow("iw") << "iw" << textsOf(row("he")) << QString();
    QTest::newRow("iw_IL") << "iw_IL" << textsOf(row("he")) << QString();
    // The message names the preferred code, id_ID, because QLocale has already replaced the
    // deprecated one.
    QTest::newRow("in_ID") << "in_ID" << textsOf(row("en")) << fallbackMessage("id_ID");
    // A bare code gets a territory from QLocale, so "mo" is reported as ro_RO.
    QTest::newRow("mo") << "mo" << textsOf(row("en")) << fallbackMessage("ro_RO");

    // Languages without texts: English, and the miss is reported.
    QTest::newRow("id_ID") << "id_ID" << textsOf(row("en")) << fallbackMessage("id_ID");
    QTest::newRow("it_IT") << "it_IT" << textsOf(row("en")) << fallbackMessage("it_IT");
    QTest::newRow("ko_KR") << "ko_KR" << textsOf(row("en")) << fallbackMessage("ko_KR");
    // The C locale has no language of its own and its name is just "C", so it takes the same way
    // to English.
    QTest::newRow("C") << "C" << textsOf(row("en")) << fallbackMessage("C");
}

void TestFeedbackLocalizations::textsByLocale() {
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);

    const QLocale l(locale);
    const GlobalFeedbackLocalizationsDelegate delegate;
    {
        // Each block has its own console, so its list starts empty and a message from one step is
        // not counted in the next.
        DebugConsole console;
        // True for Korean or the C locale too: since English stands in, no locale is turned down.
        // The missing texts show only in the message.
        QVERIFY(delegate.isSupported(l));
        QCOMPARE(DebugConsole::lines(), message.isEmpty() ? QStringList() : QStringList{message});
    }
    {
        // Loading reports nothing of its own.
        DebugConsole console;
        QCOMPARE(textsOf(delegate.load(l)), expected);
        QCOMPARE(DebugConsole::lines(), QStringList());
    }
    {
        // The overlay's lookup asks, then loads.
        DebugConsole console;
        QCOMPARE(textsOf(FeedbackLocalizations::forLocale(l)), expected);
        // Unlike the system lookup, this one reports each time: the rows in_ID and id_ID both
        // expect the same message within one process.
        QCOMPARE(DebugConsole::lines(), message.isEmpty() ? QStringList() : QStringList{message});
    }
}

void TestFeedbackLocalizations::delegateSurface() {
    const GlobalFeedbackLocalizationsDelegate delegate;
    QCOMPARE(delegate.toString(), QStringLiteral("DefaultFeedbackLocalizations.delegate(en_EN)"));
    const GlobalFeedbackLocalizationsDelegate other;
    // The delegate's texts are fixed, so neither another instance nor the same one gives a reason
    // to load again.
    QVERIFY(!delegate.shouldReload(other));
    QVERIFY(!delegate.shouldReload(delegate));
}

void TestFeedbackLocalizations::systemLocaleIsNotTheProgramsLocale() {
    const QLocale system = QLocale::system();
    // On a Dutch system the right and the wrong lookup would give the same texts, and the test
    // could not tell them apart.
    if (system.language() == QLocale::Dutch) {
        QSKIP("the system itself speaks Dutch");
    }
    // A default-constructed QLocale is a copy of the current default, kept here so it can be
    // restored.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    const FeedbackLocalizations& shown = FeedbackLocalizations::forSystemLocale();
    // Restored before the checks: a failing check returns at once and would leave Dutch as the
    // default for the tests that follow.
    QLocale::setDefault(previous);

    // Compares addresses: both lookups hand out a reference to one and the same object, not equal
    // copies.
    QCOMPARE(&shown, &FeedbackLocalizations::forLocale(system));
    QVERIFY(shown.submitButtonText() != QStringLiteral("Verzenden"));
}

void TestFeedbackLocalizations::testsCanStandInForTheSystemLocale() {
    const QLocale system = QLocale::system();
    FeedbackLocalizations::setOverlayLocaleForTesting(QLocale(QStringLiteral("bg_BG")));
    QCOMPARE(FeedbackLocalizations::overlayLocale(), QLocale(QStringLiteral("bg_BG")));
    QCOMPARE(textsOf(FeedbackLocalizations::forSystemLocale()), textsOf(row("bg")));
    FeedbackLocalizations::setOverlayLocaleForTesting(QLocale(QStringLiteral("he")));
    QCOMPARE(FeedbackLocalizations::overlayLocale().textDirection(), Qt::RightToLeft);
    QCOMPARE(textsOf(FeedbackLocalizations::forSystemLocale()), textsOf(row("he")));

    FeedbackLocalizations::setOverlayLocaleForTesting(std::nullopt);
    QCOMPARE(FeedbackLocalizations::overlayLocale(), system);
    QCOMPARE(&FeedbackLocalizations::forSystemLocale(), &FeedbackLocalizations::forLocale(system));
}

SKARVEL_TEST_GUILESS_MAIN(TestFeedbackLocalizations)
#include "test_feedback_localizations.moc"
