#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <optional>

namespace skarvel {

// The versions the user chose not to be offered, stored under the preference
// "updates.skipped" as one JSON object {package: version}. A skip covers its version and any
// older one; a newer version is offered again. What is stored and is no such object reads as
// no skips.
class SkippedUpdates : public QObject {
    Q_OBJECT

public:
    static const QString kKey;  // "updates.skipped"

    // The one instance of the run: it tells every tile of a package about a change.
    static SkippedUpdates& instance();

    // Package to skipped version, as stored; empty for a missing or unusable value.
    static std::map<QString, QString> read();
    static std::optional<QString> skippedVersion(const QString& package);
    // Whether version is not newer than skipped (semantic versions; texts that are no
    // versions only cover themselves).
    static bool covers(const QString& skipped, const QString& version);
    // Whether the offer of version for package is skipped.
    static bool isSkipped(const QString& package, const QString& version);

    void skip(const QString& package, const QString& version);
    void unskip(const QString& package);

signals:
    void changed(const QString& package);

private:
    using QObject::QObject;
    static void write(const std::map<QString, QString>& skips);
};

}  // namespace skarvel
