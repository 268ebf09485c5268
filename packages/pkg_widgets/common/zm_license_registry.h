#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pkg_widgets {

// One licence shown by the about box: the packages it covers and its text.
struct ZMLicenseEntry {
    QStringList packages;
    QString text;
};

// The licences registered at start-up, in the order registered.
class ZMLicenseRegistry {
public:
    ZMLicenseRegistry() = delete;

    static void addLicense(ZMLicenseEntry entry);
    static QList<ZMLicenseEntry> licenses();
    // For tests.
    static void reset();
};

}  // namespace pkg_widgets
