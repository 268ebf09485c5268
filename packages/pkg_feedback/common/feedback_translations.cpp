#include "pkg_feedback/common/feedback_translations.h"

namespace pkg_feedback {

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

QString EnFeedbackLocalizations::redact() const {
    return QStringLiteral("Redact");
}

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

QString DeFeedbackLocalizations::redact() const {
    return QStringLiteral("Schwärzen");
}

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

QString FrFeedbackLocalizations::redact() const {
    return QStringLiteral("Masquer");
}

QString ArFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("ما هي مشكلتك؟");
}

QString ArFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("إرسال");
}

QString ArFeedbackLocalizations::draw() const {
    return QStringLiteral("ارسم");
}

QString ArFeedbackLocalizations::navigate() const {
    return QStringLiteral("إنتقال");
}

QString ArFeedbackLocalizations::redact() const {
    return QStringLiteral("إخفاء");
}

QString RuFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Опишите проблему");
}

QString RuFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Отправить");
}

QString RuFeedbackLocalizations::draw() const {
    return QStringLiteral("Рисование");
}

QString RuFeedbackLocalizations::navigate() const {
    return QStringLiteral("Навигация");
}

QString RuFeedbackLocalizations::redact() const {
    return QStringLiteral("Скрыть");
}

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

QString SvFeedbackLocalizations::redact() const {
    return QStringLiteral("Maskera");
}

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

QString UkFeedbackLocalizations::redact() const {
    return QStringLiteral("Приховати");
}

QString TrFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Sorun nedir?");
}

QString TrFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Gönder");
}

QString TrFeedbackLocalizations::draw() const {
    return QStringLiteral("Çiz");
}

QString TrFeedbackLocalizations::navigate() const {
    return QStringLiteral("Gezin");
}

QString TrFeedbackLocalizations::redact() const {
    return QStringLiteral("Gizle");
}

QString ZhFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("敬请留下您宝贵的意见和建议：");
}

QString ZhFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("提交");
}

QString ZhFeedbackLocalizations::draw() const {
    return QStringLiteral("涂鸦");
}

QString ZhFeedbackLocalizations::navigate() const {
    return QStringLiteral("导航");
}

QString ZhFeedbackLocalizations::redact() const {
    return QStringLiteral("遮盖");
}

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

QString PlFeedbackLocalizations::redact() const {
    return QStringLiteral("Zamaskuj");
}

QString PtFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Qual o problema?");
}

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

QString JaFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("何がありましたか？");
}

QString JaFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("送信");
}

QString JaFeedbackLocalizations::draw() const {
    return QStringLiteral("描く");
}

QString JaFeedbackLocalizations::navigate() const {
    return QStringLiteral("ナビゲート");
}

QString JaFeedbackLocalizations::redact() const {
    return QStringLiteral("黒塗り");
}

QString ElFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("Τι πρόβλημα υπάρχει;");
}

QString ElFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Υποβολή");
}

QString ElFeedbackLocalizations::draw() const {
    return QStringLiteral("Σχεδίαση");
}

QString ElFeedbackLocalizations::navigate() const {
    return QStringLiteral("Πλοήγηση");
}

QString ElFeedbackLocalizations::redact() const {
    return QStringLiteral("Απόκρυψη");
}

QString BgFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("текст на описанието");
}

QString BgFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("Подчинение");
}

QString BgFeedbackLocalizations::draw() const {
    return QStringLiteral("Нарисувай");
}

QString BgFeedbackLocalizations::navigate() const {
    return QStringLiteral("Навигиране");
}

QString BgFeedbackLocalizations::redact() const {
    return QStringLiteral("Скриване");
}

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

QString NlFeedbackLocalizations::redact() const {
    return QStringLiteral("Afschermen");
}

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

QString EsFeedbackLocalizations::redact() const {
    return QStringLiteral("Ocultar");
}

QString FaFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("چه مشکلی پیش آمده ؟");
}

QString FaFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("تایید");
}

QString FaFeedbackLocalizations::draw() const {
    return QStringLiteral("رسم");
}

QString FaFeedbackLocalizations::navigate() const {
    return QStringLiteral("پیمایش");
}

QString FaFeedbackLocalizations::redact() const {
    return QStringLiteral("پوشاندن");
}

QString BnFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("সমস্যার বিস্তারিত লিখুন");
}

QString BnFeedbackLocalizations::submitButtonText() const {
    return QStringLiteral("জমা দিন");
}

QString BnFeedbackLocalizations::draw() const {
    return QStringLiteral("আঁকুন");
}

QString BnFeedbackLocalizations::navigate() const {
    return QStringLiteral("নেভিগেট");
}

QString BnFeedbackLocalizations::redact() const {
    return QStringLiteral("আড়াল করুন");
}

QString HeFeedbackLocalizations::feedbackDescriptionText() const {
    return QStringLiteral("מה הבעיה?");
}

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

}  // namespace pkg_feedback
