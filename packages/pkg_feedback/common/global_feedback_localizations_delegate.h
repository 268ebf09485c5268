#pragma once

#include <QLocale>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "pkg_feedback/interfaces/feedback_localizations.h"

namespace pkg_feedback {

// The overlay's texts by language: the 19 languages that have texts, English for the rest.
class GlobalFeedbackLocalizationsDelegate {
public:
    using Entry = std::pair<QString, std::unique_ptr<const FeedbackLocalizations>>;

    GlobalFeedbackLocalizationsDelegate();

    // Language code -> texts, in the order of the table of languages (English first).
    const std::vector<Entry>& supportedLocales() const { return supportedLocales_; }

    // The language code alone, with deprecated codes already replaced by their preferred
    // values (iw -> he, in -> id, mo -> ro, ...): QLocale does that when it parses a name.
    // Territory and script are ignored, so pt_BR reads Portuguese and zh_TW Chinese.
    static QString localeKey(const QLocale& locale);

    // Always true, so the texts always load; a language without texts is reported on the
    // debug console first.
    bool isSupported(const QLocale& locale) const;

    // The texts of locale's language, or the English ones. Never waits.
    const FeedbackLocalizations& load(const QLocale& locale) const;

    bool shouldReload(const GlobalFeedbackLocalizationsDelegate&) const { return false; }

    QString toString() const;

private:
    const FeedbackLocalizations* find(const QString& key) const;

    std::vector<Entry> supportedLocales_;
};

}  // namespace pkg_feedback
