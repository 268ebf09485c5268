#pragma once

#include "vo/app_info.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace skarvel {

// Finds the organisation's applications installed in one folder: bundles directly inside
// it whose name ends with ".app" and that carry Contents/Resources/pubspec.yaml. Everything
// runs synchronously on the caller's thread.
class ApplicationScan {
public:
    explicit ApplicationScan(QString root = QStringLiteral("/Applications"));

    const QString& root() const { return root_; }

    // One whole scan: the records sorted by description. A missing folder gives none.
    // A bundle whose manifest is unusable is left out with one line on standard error.
    std::vector<AppInfo> scan() const;

    // The qualifying bundle paths, in the order their records are added: by the part of
    // the directory name after the first "-". Symbolic links are not followed.
    QStringList bundles() const;

    // Reads the manifest of bundle and inserts its record into list, which stays sorted by
    // description (equal ones in the order added). Returns whether a record was added: not
    // for the program itself, test applications and unusable manifests.
    bool addAppInfo(std::vector<AppInfo>& list, const QString& bundle,
                    const QString& manifest) const;

    // The manifest path of a bundle.
    static QString manifestOf(const QString& bundle);

private:
    // The record for a manifest, or nothing (with the reason on standard error).
    std::optional<AppInfo> readAppInfo(const QString& bundle, const QString& manifest) const;

    QString root_;
};

}  // namespace skarvel
