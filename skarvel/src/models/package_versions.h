#pragma once

#include <QString>

#include <map>

namespace skarvel {

// A preference that holds one JSON object {package: version}, as the skipped and the notified
// versions are kept. What is no such object, or is larger than any number of packages needs,
// reads as empty; members whose value is not a text are left out.
std::map<QString, QString> readPackageVersions(const QString& key);
void writePackageVersions(const QString& key, const std::map<QString, QString>& versions);

}  // namespace skarvel
