/*
 * Picks the overlay's texts for a locale: the locale is reduced to a language code, the code is
 * searched in a table built once, and a miss ends at the table's first entry, English. forLocale()
 * first lets isSupported() report a miss and then calls load(). forSystemLocale() puts a cache in
 * front of that path, keyed by the locale's name, so the report is not repeated at each rendering.
 * The test override feeds in through overlayLocale(), which the cache consults on every call.
 */
#include "pkg_feedback/common/global_feedback_localizations_delegate.h"

#include "pkg_core/logging/zm_console_output.h"
#include "pkg_feedback/common/feedback_translations.h"

namespace pkg_feedback {

namespace {

// Creates the texts as their concrete type; the pair then owns them through a pointer to the
// interface, whose virtual destructor makes deletion through that pointer valid.
template <typename T>
GlobalFeedbackLocalizationsDelegate::Entry entry(const char* code) {
    return {QString::fromLatin1(code), std::make_unique<const T>()};
}

}  // namespace

GlobalFeedbackLocalizationsDelegate::GlobalFeedbackLocalizationsDelegate() {
    // Saves reallocations only; a further entry would still fit. The entries hold a unique_ptr and
    // cannot be copied, which rules out filling the vector from an initializer list.
    supportedLocales_.reserve(19);
    // Must stay first: load() takes front() as its fallback.
    supportedLocales_.push_back(entry<EnFeedbackLocalizations>("en"));
    supportedLocales_.push_back(entry<DeFeedbackLocalizations>("de"));
    supportedLocales_.push_back(entry<FrFeedbackLocalizations>("fr"));
    supportedLocales_.push_back(entry<ArFeedbackLocalizations>("ar"));
    supportedLocales_.push_back(entry<RuFeedbackLocalizations>("ru"));
    supportedLocales_.push_back(entry<SvFeedbackLocalizations>("sv"));
    supportedLocales_.push_back(entry<UkFeedbackLocalizations>("uk"));
    supportedLocales_.push_back(entry<TrFeedbackLocalizations>("tr"));
    supportedLocales_.push_back(entry<ZhFeedbackLocalizations>("zh"));
    supportedLocales_.push_back(entry<PlFeedbackLocalizations>("pl"));
    supportedLocales_.push_back(entry<PtFeedbackLocalizations>("pt"));
    supportedLocales_.push_back(entry<JaFeedbackLocalizations>("ja"));
    supportedLocales_.push_back(entry<ElFeedbackLocalizations>("el"));
    supportedLocales_.push_back(entry<BgFeedbackLocalizations>("bg"));
    supportedLocales_.push_back(entry<NlFeedbackLocalizations>("nl"));
    supportedLocales_.push_back(entry<EsFeedbackLocalizations>("es"));
    supportedLocales_.push_back(entry<FaFeedbackLocalizations>("fa"));
    supportedLocales_.push_back(entry<BnFeedbackLocalizations>("bn"));
    supportedLocales_.push_back(entry<HeFeedbackLocalizations>("he"));
}

QString GlobalFeedbackLocalizationsDelegate::localeKey(const QLocale& locale) {
    return QLocale::languageToCode(locale.language());
}

// A linear search for an exact match. The pointer it returns stays owned by the table and lasts as
// long as the delegate.
const FeedbackLocalizations* GlobalFeedbackLocalizationsDelegate::find(const QString& key) const {
    for (const auto& [code, texts] : supportedLocales_) {
        if (code == key) {
            return texts.get();
        }
    }
    return nullptr;
}

bool GlobalFeedbackLocalizationsDelegate::isSupported(const QLocale& locale) const {
    if (find(localeKey(locale)) == nullptr) {
        pkg_core::toDeveloperConsole(
            QStringLiteral("The locale %1 is not supported, falling back to english translations")
                .arg(locale.name()));
    }
    return true;
}

const FeedbackLocalizations& GlobalFeedbackLocalizationsDelegate::load(
    const QLocale& locale) const {
    if (const FeedbackLocalizations* texts = find(localeKey(locale))) {
        return *texts;
    }
    // front() is valid because the constructor fills the table and no method removes entries.
    return *supportedLocales_.front().second;
}

QString GlobalFeedbackLocalizationsDelegate::toString() const {
    return QStringLiteral("DefaultFeedbackLocalizations.delegate(en_EN)");
}

// --- FeedbackLocalizations lookups ---

const FeedbackLocalizations& FeedbackLocalizations::forLocale(const QLocale& locale) {
    // Built at the first call and kept until the program ends, so the references handed out from
    // it can be stored.
    static const GlobalFeedbackLocalizationsDelegate delegate;
    // As a localisation scope loads a delegate: ask first, then load.
    delegate.isSupported(locale);
    return delegate.load(locale);
}

namespace {

// Returns a reference to the one stored override, so setOverlayLocaleForTesting() can assign
// through it. An empty optional means the system's locale.
std::optional<QLocale>& standIn() {
    static std::optional<QLocale> locale;
    return locale;
}

}  // namespace

QLocale FeedbackLocalizations::overlayLocale() {
    return standIn().value_or(QLocale::system());
}

void FeedbackLocalizations::setOverlayLocaleForTesting(const std::optional<QLocale>& locale) {
    // The cache needs no reset here, since forSystemLocale() compares names at its next call.
    standIn() = locale;
}

const FeedbackLocalizations& FeedbackLocalizations::forSystemLocale() {
    // Loaded once per system locale: every build of the overlay asks for its texts, and the
    // fallback line belongs to the loading only.
    static QString loadedName;
    static const FeedbackLocalizations* loaded = nullptr;
    const QLocale system = overlayLocale();
    // Compares the full name, not the language: a change from de_DE to de_AT loads again and gets
    // the same object.
    if (loaded == nullptr || system.name() != loadedName) {
        loaded = &forLocale(system);
        loadedName = system.name();
    }
    return *loaded;
}

}  // namespace pkg_feedback
