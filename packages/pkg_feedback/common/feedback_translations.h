/*
 * Declares the overlay's texts as classes without data members, one class to a language, tied
 * together by nothing but the interface they implement. GlobalFeedbackLocalizationsDelegate
 * creates them in its constructor, files each under its language code and hands them out as const
 * FeedbackLocalizations references, so a caller needs only the interface. A class takes effect
 * once that constructor has an entry for it. It must override every pure virtual text of the
 * interface, or creating its entry does not compile.
 */
#pragma once

#include "pkg_feedback/interfaces/feedback_localizations.h"

namespace pkg_feedback {

// One class per language; the delegate holds one instance of each.

// English (en).
class EnFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // These strings also serve every language without a class, because load() falls back to the
    // delegate's first entry and that entry is this class. QLocale::c() ends here too: its key is
    // "C", which matches no code.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    // With override the compiler rejects a name or a const that no longer matches the interface.
    // Without it a misspelt text would count as a new method and leave the class abstract.
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// German (de).
class DeFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // Locales such as de_AT and de_CH get these strings, since the key keeps only the language.
    // Swiss German (gsw) is a language of its own to QLocale and reads English.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// French (fr).
class FrFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // fr_FR, fr_CA and fr_BE all give the key "fr", so one wording has to suit every
    // French-speaking territory.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Arabic (ar).
class ArFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // Right-to-left text. The interface carries strings only and says nothing about direction, so
    // the layout cannot learn from this class that it should be mirrored.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Russian (ru).
class RuFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // Chosen by language and not by territory: kk_RU has the key "kk", matches no entry and reads
    // English, although its territory is Russia.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Swedish (sv).
class SvFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // The key is the language code "sv", not the territory SE. As a language code "se" means
    // Northern Sami, which has no entry. A Swedish locale in Finland, sv_FI, does end here.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Ukrainian (uk).
class UkFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // "uk" is the language here, not the United Kingdom: uk_UA gives this class, while en_GB gives
    // the English one.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Turkish (tr).
class TrFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // The lookup compares codes exactly, without the rules of the user's locale, so the Turkish
    // dotted and dotless i cannot disturb it.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Chinese (zh).
class ZhFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // One set of strings for both scripts: zh_CN and zh_HK read the same text. Telling them apart
    // takes more than a second class, because localeKey() drops script and territory before the
    // search. Cantonese (yue) has its own key and reads English.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Polish (pl).
class PlFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // The texts take no arguments, so no string has to be inflected for a number or a name. A text
    // with a count would need a new signature in the interface and in all its implementations.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Portuguese (pt).
class PtFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // pt_PT shares these strings with pt_BR, so a word peculiar to one of them is shown to readers
    // of both.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Japanese (ja).
class JaFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // Filed under the language code "ja". JP is the territory, and an entry under "jp" would not
    // be found, because ja_JP gives the key "ja".
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Greek (el).
class ElFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // "el" is the language code of Greek and GR only a territory, so el_GR and el_CY both lead
    // here.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Bulgarian (bg).
class BgFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // A miss tries no related language: Macedonian (mk) goes straight to English and not to these
    // strings.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Dutch (nl).
class NlFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // nl_BE reads these strings as nl_NL does. Afrikaans (af) and Western Frisian (fy) have keys
    // of their own and read English.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Spanish (es).
class EsFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // Shared by es_ES, es_MX and the other Spanish locales. Catalan (ca), Galician (gl) and Basque
    // (eu) are separate languages, so they read English even when the territory is Spain.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Persian (fa).
class FaFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // Right-to-left like Arabic, but found only through its own key. fa_AF gives "fa" as well as
    // fa_IR does, while Urdu (ur) has no entry.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Bengali (bn).
class BnFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // bn_BD and bn_IN both give the key "bn" and share this wording.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

// Hebrew (he).
class HeFeedbackLocalizations final : public FeedbackLocalizations {
public:
    // Right-to-left text again. A class added after this one also needs its own push_back in the
    // delegate's constructor; its place there is free as long as English stays first.
    QString feedbackDescriptionText() const override;
    QString submitButtonText() const override;
    QString draw() const override;
    QString navigate() const override;
    QString redact() const override;
    QString attachDiagnosticsText() const override;
    QString showDiagnosticsText() const override;
    QString diagnosticsTitleText() const override;
    QString closeDiagnosticsText() const override;
};

}  // namespace pkg_feedback
