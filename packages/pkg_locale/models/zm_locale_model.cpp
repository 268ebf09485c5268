#include "pkg_locale/models/zm_locale_model.h"

#include <QLocale>

namespace pkg_locale {

namespace {

// Formats for the process's default locale.
class IntlHelper final : public IIntlHelper {
public:
    QString localeName() const override { return QLocale().name(); }
};

}  // namespace

ZMLocaleModel::ZMLocaleModel(QObject* parent)
    : ZMChangeNotifier(parent), intlHelper_(std::make_unique<IntlHelper>()) {}

ZMLocaleModel::~ZMLocaleModel() = default;

}  // namespace pkg_locale
