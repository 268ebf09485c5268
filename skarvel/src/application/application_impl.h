#pragma once

#include "pkg_core_ui/interfaces/i_application.h"

namespace skarvel {

// Cookies over the user's preferences; a missing cookie reads as "".
class ApplicationImpl : public pkg_core_ui::IApplication {
public:
    QString getCookie(const QString& key) const override;
    void setCookie(const QString& key, const QString& value) override;
};

}  // namespace skarvel
