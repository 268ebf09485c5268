#pragma once

#include <QString>

namespace pkg_locale {

// The locale package's formatting helper.
class IIntlHelper {
public:
    virtual ~IIntlHelper() = default;

    // The name of the locale the helper formats for, e.g. "en_US".
    virtual QString localeName() const = 0;
};

}  // namespace pkg_locale
