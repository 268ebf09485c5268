#pragma once

#include "vo/app_info.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace skarvel {

// The applications folder cannot be listed; the text names the folder and the system's
// reason ("Cannot read /Applications: Permission denied").
class ApplicationScanError : public std::runtime_error {
public:
    explicit ApplicationScanError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// What one scan found, with folder failures as a value: the page keeps showing what it had.
struct ScanOutcome {
    std::vector<AppInfo> applications;
    // Why the folder could not be listed; empty when it could.
    QString error;
};

// Finds the organisation's applications installed in one folder: bundles directly inside
// it whose name ends with ".app" and that carry Contents/Resources/pubspec.yaml. Every call
// returns when its work is done; a scan of many bundles reads their manifests on a second
// thread as well.
class ApplicationScan {
public:
    explicit ApplicationScan(QString root = QStringLiteral("/Applications"));

    const QString& root() const { return root_; }

    // One whole scan: the records sorted by description. A bundle whose manifest is
    // unusable (unreadable, not a regular file, over 1 MiB, not YAML, a name that is no plain
    // file name, ...) is left out with one line on standard error. Throws
    // ApplicationScanError when the folder cannot be listed (missing, not a folder, no
    // permission, a loop of links, a failing volume).
    std::vector<AppInfo> scan() const;
    // The same, with the folder's failure in the outcome instead of thrown. Safe to run on a
    // worker thread.
    ScanOutcome scanOutcome() const;

    // The qualifying bundle paths, in the order their records are added: by the part of
    // the directory name after the first "-". Symbolic links are not followed. Throws
    // ApplicationScanError.
    QStringList bundles() const;

    // Reads the manifest of bundle and inserts its record into list, which stays sorted by
    // description (equal ones in the order added). Returns whether a record was added: not
    // for the program itself, test applications and unusable manifests.
    bool addAppInfo(std::vector<AppInfo>& list, const QString& bundle,
                    const QString& manifest) const;

    // The manifest path of a bundle.
    static QString manifestOf(const QString& bundle);

    // Whether name can only mean a file directly inside a folder: not empty, "." or "..",
    // and without "/", "\" or NUL.
    static bool isPlainFileName(const QString& name);

private:
    // A bundle the listing found with something in its manifest's place.
    struct Candidate {
        QString bundle;
        QByteArray manifest;  // in the file system's encoding
        bool seenRegular;     // the manifest was a regular file when listed
        QString key;          // the sort key: the folder name after the first "-"
        QString name;         // the folder name
    };
    // The bundles in the order of bundles(). Throws ApplicationScanError.
    std::vector<Candidate> candidates() const;

    // What one manifest gave: a record, nothing (the program itself, a test application) or
    // why it was skipped.
    struct Reading {
        std::optional<AppInfo> info;
        QString skipped;  // null unless skipped
    };
    // Reads the manifest whose bytes readManifest gives. Reports nothing: safe on any
    // thread.
    Reading readAppInfo(const QString& bundle,
                        const std::function<QByteArray()>& readManifest) const;

    QString root_;
};

}  // namespace skarvel
