/*
 * Keeps an application's texts by moving them in, writes them out as manifest text and cuts the
 * group text from a description.
 */
#include "vo/app_info.h"

#include <utility>

namespace skarvel {

AppInfo::AppInfo(QString bundle, QColor color, QString description, QString name, QString version)
    : bundle_(std::move(bundle)),
      color_(color),
      description_(std::move(description)),
      name_(std::move(name)),
      version_(std::move(version)) {}

QString AppInfo::toYaml() const {
    return QStringLiteral("name: ") + name_ + QStringLiteral("\ndescription: ") + description_ +
           QStringLiteral("\nversion: ") + version_ + QStringLiteral("\n  ");
}

QString AppInfo::split(const QString& description) {
    // "Zeta Tool - Edits" gives "Zeta Tool", "Zeta Tool" gives "Zeta" and "Zeta" stays whole.
    const qsizetype dash = description.indexOf(QStringLiteral(" - "));
    if (dash >= 0) {
        return description.left(dash);
    }
    const qsizetype space = description.indexOf(QLatin1Char(' '));
    return space >= 0 ? description.left(space) : description;
}

}  // namespace skarvel
