#pragma once

#include "pkg_locale/interfaces/i_intl_helper.h"
#include "pkg_state_management/models/zm_change_notifier.h"

#include <memory>

namespace pkg_locale {

// The locale package's model: holds the formatting helper, made with the model and never
// replaced. It keeps no locale of its own.
class ZMLocaleModel : public pkg_state_management::ZMChangeNotifier {
    Q_OBJECT

public:
    explicit ZMLocaleModel(QObject* parent = nullptr);
    ~ZMLocaleModel() override;

    const IIntlHelper& intlHelper() const { return *intlHelper_; }

private:
    std::unique_ptr<IIntlHelper> intlHelper_;
};

}  // namespace pkg_locale
