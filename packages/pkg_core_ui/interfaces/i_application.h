#pragma once

#include <QString>

namespace pkg_core_ui {

// Application services offered to the whole tree. Cookies are named texts that are never
// missing: a key that was never written reads as "".
class IApplication {
public:
    virtual ~IApplication() = default;

    virtual QString getCookie(const QString& key) const = 0;
    virtual void setCookie(const QString& key, const QString& value) = 0;
};

}  // namespace pkg_core_ui
