/*
 * Supplies the fixed texts of the feedback form in nineteen languages, one class per language,
 * each answering the same nine questions. The methods keep no state and look nothing up: the class
 * of the object alone decides the language. No text has a placeholder, so callers can show the
 * results as they are. The literals hold many non-ASCII letters, so the file must be saved and
 * compiled as UTF-8, or the texts come out garbled. A new text means one more method in every
 * class.
 */
#include "pkg_feedback/common/feedback_translations.h"

namespace pkg_feedback {

// The prompt for the user's description; the other languages phrase it freely, some as a question
// and some as a request.
QString EnFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("What's wrong?");
}

QString EnFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Submit");
}

QString EnFeedbackLocalizations::draw() const {
    return QStringLiteral("Draw");
}

QString EnFeedbackLocalizations::navigate() const {
    return QStringLiteral("Navigate");
}

// Labels the choice beside draw and navigate; translations lean on words for hiding, masking or
// blacking out.
QString EnFeedbackLocalizations::redact() const {
    return QStringLiteral("Redact");
}

QString EnFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Attach system details");
}

QString EnFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Show");
}

// Shares its noun with attachDiagnosticsText, which ties the details shown to the option that
// attaches them. Reword the two together.
QString EnFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("System details");
}

QString EnFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Close");
}

// Asks "What can we do better?", a wider question than the English one, so it invites suggestions
// as well as faults.
QString DeFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Was können wir besser machen?");
}

QString DeFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Abschicken");
}

QString DeFeedbackLocalizations::draw() const {
    return QStringLiteral("Malen");
}

QString DeFeedbackLocalizations::navigate() const {
    return QStringLiteral("Navigieren");
}

// Literally "blacken", as one does with lines in a paper document. Like the other German button
// labels it is an infinitive.
QString DeFeedbackLocalizations::redact() const {
    return QStringLiteral("Schwärzen");
}

// The noun comes before the verb here, so this label cannot be put together from a translated
// "attach" followed by the title.
QString DeFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Systeminformationen anhängen");
}

QString DeFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Anzeigen");
}

QString DeFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Systeminformationen");
}

QString DeFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Schließen");
}

// A request, "Explain your problem to us", and not a question, hence no question mark.
QString FrFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Expliquez-nous votre problème");
}

QString FrFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Envoyer");
}

QString FrFeedbackLocalizations::draw() const {
    return QStringLiteral("Dessiner");
}

QString FrFeedbackLocalizations::navigate() const {
    return QStringLiteral("Naviguer");
}

// Means "hide" or "mask"; the French buttons use infinitives, while the prompt addresses the user
// directly.
QString FrFeedbackLocalizations::redact() const {
    return QStringLiteral("Masquer");
}

// Carries the article "les", which the title leaves out, so the two strings differ by more than
// their first word.
QString FrFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Joindre les informations système");
}

QString FrFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Afficher");
}

QString FrFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Informations système");
}

QString FrFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Fermer");
}

// Arabic runs from right to left. The literal holds its letters in reading order, and an editor
// may show the line rearranged; the closing mark is the Arabic question mark, not the ASCII one.
QString ArFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("ما هي مشكلتك؟");
}

QString ArFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("إرسال");
}

// An imperative, "draw", where the navigate label is a noun.
QString ArFeedbackLocalizations::draw() const {
    return QStringLiteral("ارسم");
}

QString ArFeedbackLocalizations::navigate() const {
    return QStringLiteral("إنتقال");
}

// Means "hiding"; the same idea as in the French and Russian labels.
QString ArFeedbackLocalizations::redact() const {
    return QStringLiteral("إخفاء");
}

QString ArFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("إرفاق معلومات النظام");
}

QString ArFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("عرض");
}

// The same two words end the attach label, so a change of term has to be made in both.
QString ArFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("معلومات النظام");
}

QString ArFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("إغلاق");
}

// Says "Describe the problem", an instruction without a closing mark.
QString RuFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Опишите проблему");
}

QString RuFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Отправить");
}

// A noun, as is the navigate label: these two name a mode, while the redact label and the buttons
// are verbs.
QString RuFeedbackLocalizations::draw() const {
    return QStringLiteral("Рисование");
}

QString RuFeedbackLocalizations::navigate() const {
    return QStringLiteral("Навигация");
}

QString RuFeedbackLocalizations::redact() const {
    return QStringLiteral("Скрыть");
}

// The phrase for the system details returns unchanged in the title, apart from its capital letter,
// because both cases of it look alike in Russian.
QString RuFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Приложить сведения о системе");
}

QString RuFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Показать");
}

QString RuFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Сведения о системе");
}

QString RuFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Закрыть");
}

// A close match of the English question, "What is wrong?".
QString SvFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Vad är fel?");
}

QString SvFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Skicka");
}

QString SvFeedbackLocalizations::draw() const {
    return QStringLiteral("Rita");
}

QString SvFeedbackLocalizations::navigate() const {
    return QStringLiteral("Navigera");
}

// Literally "mask". The ending -a serves as both infinitive and imperative for this verb.
QString SvFeedbackLocalizations::redact() const {
    return QStringLiteral("Maskera");
}

QString SvFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Bifoga systeminformation");
}

QString SvFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Visa");
}

// One compound word, written with a capital here and in lower case inside the attach label.
QString SvFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Systeminformation");
}

// An imperative; the infinitive would end in -a.
QString SvFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Stäng");
}

// Reads like the Russian prompt but is spelled with the Ukrainian letter "і". The two languages
// share several near-identical labels, so check which class a string belongs to before editing it.
QString UkFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Опишіть проблему");
}

QString UkFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Відправити");
}

QString UkFeedbackLocalizations::draw() const {
    return QStringLiteral("Малювання");
}

QString UkFeedbackLocalizations::navigate() const {
    return QStringLiteral("Навігація");
}

// A verb, "hide", next to the nouns for drawing and navigating, the same pattern as in Russian.
QString UkFeedbackLocalizations::redact() const {
    return QStringLiteral("Приховати");
}

// Says "add" the system details rather than "attach"; the noun phrase is the one used for the
// title.
QString UkFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Додати відомості про систему");
}

QString UkFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Показати");
}

QString UkFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Відомості про систему");
}

QString UkFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Закрити");
}

// Asks "What is the problem?".
QString TrFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Sorun nedir?");
}

QString TrFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Gönder");
}

// A bare imperative, the form that all the Turkish action labels take.
QString TrFeedbackLocalizations::draw() const {
    return QStringLiteral("Çiz");
}

QString TrFeedbackLocalizations::navigate() const {
    return QStringLiteral("Gezin");
}

QString TrFeedbackLocalizations::redact() const {
    return QStringLiteral("Gizle");
}

// The verb stands last, and the noun carries an object ending: "bilgilerini" here against
// "bilgileri" in the title. A shared string would be wrong in one of them.
QString TrFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Sistem bilgilerini ekle");
}

QString TrFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Göster");
}

QString TrFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Sistem bilgileri");
}

QString TrFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Kapat");
}

// A polite invitation to leave valued opinions and suggestions. It ends in a full-width colon, so
// it reads as a lead-in to the text the user writes.
QString ZhFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("敬请留下您宝贵的意见和建议：");
}

QString ZhFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("提交");
}

// Means "doodle", a freer word than "draw".
QString ZhFeedbackLocalizations::draw() const {
    return QStringLiteral("涂鸦");
}

QString ZhFeedbackLocalizations::navigate() const {
    return QStringLiteral("导航");
}

// Means "cover over", which describes what happens to the part of the picture.
QString ZhFeedbackLocalizations::redact() const {
    return QStringLiteral("遮盖");
}

QString ZhFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("附加系统信息");
}

// Says "view" rather than "show".
QString ZhFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("查看");
}

QString ZhFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("系统信息");
}

QString ZhFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("关闭");
}

// Asks "What went wrong?", in the past tense.
QString PlFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Co poszło nie tak?");
}

QString PlFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Wyślij");
}

QString PlFeedbackLocalizations::draw() const {
    return QStringLiteral("Rysuj");
}

QString PlFeedbackLocalizations::navigate() const {
    return QStringLiteral("Nawiguj");
}

// Means "mask"; the Polish action labels are imperatives addressed to one person.
QString PlFeedbackLocalizations::redact() const {
    return QStringLiteral("Zamaskuj");
}

// The phrase after the verb is the title's, with a small first letter; Polish has the same form
// for both uses.
QString PlFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Dołącz informacje o systemie");
}

QString PlFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Pokaż");
}

QString PlFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Informacje o systemie");
}

QString PlFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Zamknij");
}

// Asks "What is the problem?", with a question mark only at the end, unlike Spanish.
QString PtFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Qual o problema?");
}

// The submit, navigate, redact and show labels are spelled alike in Portuguese and Spanish. The
// draw and close labels are not, so the classes cannot stand in for each other.
QString PtFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Enviar");
}

QString PtFeedbackLocalizations::draw() const {
    return QStringLiteral("Desenhar");
}

QString PtFeedbackLocalizations::navigate() const {
    return QStringLiteral("Navegar");
}

QString PtFeedbackLocalizations::redact() const {
    return QStringLiteral("Ocultar");
}

// Keeps the accents and the "ç" sequence of the title's noun; only the capital letter differs.
QString PtFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Anexar informações do sistema");
}

QString PtFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Mostrar");
}

QString PtFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Informações do sistema");
}

QString PtFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Fechar");
}

// Asks "What happened?" and ends in a full-width question mark.
QString JaFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("何がありましたか？");
}

QString JaFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("送信");
}

// A verb in its plain form, whereas the submit label is a noun.
QString JaFeedbackLocalizations::draw() const {
    return QStringLiteral("描く");
}

QString JaFeedbackLocalizations::navigate() const {
    return QStringLiteral("ナビゲート");
}

// Means "blacking out", the usual word for censored passages, close to the German label.
QString JaFeedbackLocalizations::redact() const {
    return QStringLiteral("黒塗り");
}

// The title's words come first, then the object particle and "attach", so the order is the reverse
// of the English one.
QString JaFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("システム情報を添付");
}

QString JaFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("表示");
}

QString JaFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("システム情報");
}

QString JaFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("閉じる");
}

// The semicolon inside the quotes is the Greek question mark and part of the text: "What problem
// is there?". Deleting it as a stray character would turn the question into a statement.
QString ElFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Τι πρόβλημα υπάρχει;");
}

QString ElFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Υποβολή");
}

// A noun, "drawing"; the Greek labels name the action instead of giving an order.
QString ElFeedbackLocalizations::draw() const {
    return QStringLiteral("Σχεδίαση");
}

QString ElFeedbackLocalizations::navigate() const {
    return QStringLiteral("Πλοήγηση");
}

QString ElFeedbackLocalizations::redact() const {
    return QStringLiteral("Απόκρυψη");
}

// The noun after "attachment" is in the genitive, so its ending and accent differ from the title's
// form. Neither can be cut out of the other.
QString ElFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Επισύναψη στοιχείων συστήματος");
}

QString ElFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Εμφάνιση");
}

QString ElFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Στοιχεία συστήματος");
}

QString ElFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Κλείσιμο");
}

QString BgFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("текст на описанието");
}

QString BgFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Подчинение");
}

// An imperative, "draw", while the redact label is a noun, "hiding".
QString BgFeedbackLocalizations::draw() const {
    return QStringLiteral("Нарисувай");
}

QString BgFeedbackLocalizations::navigate() const {
    return QStringLiteral("Навигиране");
}

QString BgFeedbackLocalizations::redact() const {
    return QStringLiteral("Скриване");
}

// Repeats the title's two words after the verb, with a small first letter.
QString BgFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Прикачи системна информация");
}

QString BgFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Покажи");
}

QString BgFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Системна информация");
}

QString BgFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Затвори");
}

// Asks "What is wrong?", close to the English.
QString NlFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Wat is er mis?");
}

QString NlFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Verzenden");
}

QString NlFeedbackLocalizations::draw() const {
    return QStringLiteral("Tekenen");
}

QString NlFeedbackLocalizations::navigate() const {
    return QStringLiteral("Navigeren");
}

// Means "shield" or "screen off"; like the other Dutch action labels it is an infinitive.
QString NlFeedbackLocalizations::redact() const {
    return QStringLiteral("Afschermen");
}

// The noun leads and the verb follows, so it starts with the very word that makes up the title,
// capital included.
QString NlFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Systeemgegevens bijvoegen");
}

QString NlFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Weergeven");
}

QString NlFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Systeemgegevens");
}

QString NlFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Sluiten");
}

// Spanish opens a question with an inverted mark, so both marks belong to the text.
QString EsFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("¿Cuál es el problema?");
}

QString EsFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Enviar");
}

QString EsFeedbackLocalizations::draw() const {
    return QStringLiteral("Dibujar");
}

QString EsFeedbackLocalizations::navigate() const {
    return QStringLiteral("Navegar");
}

// Means "hide"; the Spanish action labels are infinitives.
QString EsFeedbackLocalizations::redact() const {
    return QStringLiteral("Ocultar");
}

QString EsFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("Adjuntar información del sistema");
}

QString EsFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("Mostrar");
}

// Singular "information", where the Portuguese title uses a plural.
QString EsFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("Información del sistema");
}

QString EsFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("Cerrar");
}

// Asks "What problem has come up?". Persian also runs from right to left, so edit by reading order
// and not by where the letters appear on the line.
QString FaFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("چه مشکلی پیش آمده ؟");
}

// Means "confirm" rather than "send", unlike most of the other submit labels.
QString FaFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("تایید");
}

QString FaFeedbackLocalizations::draw() const {
    return QStringLiteral("رسم");
}

QString FaFeedbackLocalizations::navigate() const {
    return QStringLiteral("پیمایش");
}

// Means "to cover".
QString FaFeedbackLocalizations::redact() const {
    return QStringLiteral("پوشاندن");
}

QString FaFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("پیوست اطلاعات سیستم");
}

QString FaFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("نمایش");
}

QString FaFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("اطلاعات سیستم");
}

QString FaFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("بستن");
}

// Asks the user to write the details of the problem; a request, so no question mark.
QString BnFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("সমস্যার বিস্তারিত লিখুন");
}

QString BnFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("জমা দিন");
}

QString BnFeedbackLocalizations::draw() const {
    return QStringLiteral("আঁকুন");
}

// The English word "navigate" in Bengali letters, where the draw and redact labels are polite
// requests.
QString BnFeedbackLocalizations::navigate() const {
    return QStringLiteral("নেভিগেট");
}

QString BnFeedbackLocalizations::redact() const {
    return QStringLiteral("আড়াল করুন");
}

// The title's words come first and the verb closes the phrase.
QString BnFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("সিস্টেমের তথ্য সংযুক্ত করুন");
}

// Says "see" or "look", addressed politely to the user.
QString BnFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("দেখুন");
}

QString BnFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("সিস্টেমের তথ্য");
}

QString BnFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("বন্ধ করুন");
}

// Asks "What is the problem?". The question mark is the plain ASCII one; it has no direction of
// its own, is stored last and appears on the left when the text is laid out from right to left.
QString HeFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("מה הבעיה?");
}

// A noun, "sending"; the Hebrew action labels are nouns of this kind, which avoids choosing a
// gender for the user as an imperative would.
QString HeFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("שליחה");
}

QString HeFeedbackLocalizations::draw() const {
    return QStringLiteral("ציור");
}

QString HeFeedbackLocalizations::navigate() const {
    return QStringLiteral("ניווט");
}

QString HeFeedbackLocalizations::redact() const {
    return QStringLiteral("הסתרה");
}

// Ends in the title's two words, unchanged, as Hebrew has no capital letters to adjust.
QString HeFeedbackLocalizations::attachDiagnosticsText() const {
    return QStringLiteral("צירוף פרטי המערכת");
}

QString HeFeedbackLocalizations::showDiagnosticsText() const {
    return QStringLiteral("הצגה");
}

QString HeFeedbackLocalizations::diagnosticsTitleText() const {
    return QStringLiteral("פרטי המערכת");
}

QString HeFeedbackLocalizations::closeDiagnosticsText() const {
    return QStringLiteral("סגירה");
}

}  // namespace pkg_feedback
