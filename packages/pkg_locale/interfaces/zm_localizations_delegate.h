#pragma once

#include <QLocale>

namespace pkg_locale {

// Loads the text catalogue T for a locale. Tables are made once per locale and then kept,
// so `load` hands out a reference that stays valid for the run.
template <class T>
class ZMLocalizationsDelegate {
public:
    virtual ~ZMLocalizationsDelegate() = default;

    virtual bool isSupported(const QLocale& locale) const = 0;
    virtual const T& load(const QLocale& locale) const = 0;
    virtual bool shouldReload(const ZMLocalizationsDelegate<T>& old) const = 0;
};

}  // namespace pkg_locale
