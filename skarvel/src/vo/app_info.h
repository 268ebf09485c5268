#pragma once

#include <QColor>
#include <QString>

namespace skarvel {

// One installed application as the scan found it. Immutable once made; the page's list
// owns it and tiles read it.
class AppInfo {
public:
    AppInfo(QString bundle, QColor color, QString description, QString name, QString version);

    // Path of the bundle, e.g. /Applications/Tool.app.
    const QString& bundle() const { return bundle_; }
    // Derived from the group text of the description.
    const QColor& color() const { return color_; }
    // The manifest's description without its final ".".
    const QString& description() const { return description_; }
    // The package name, also the file name of the bundle's executable.
    const QString& name() const { return name_; }
    // The version as written in the manifest, or "null" when it has none.
    const QString& version() const { return version_; }

    // The record as a small manifest the manifest reader reads back; values unquoted.
    QString toYaml() const;

    // Group text of a description: the part before the first " - ", else before the first
    // space, else the whole description.
    static QString split(const QString& description);

private:
    QString bundle_;
    QColor color_;
    QString description_;
    QString name_;
    QString version_;
};

}  // namespace skarvel
