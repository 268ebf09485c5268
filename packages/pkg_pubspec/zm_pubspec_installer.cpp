// The installer naming of ZMPubspec, apart from the reader and the writer, and the manifest
// made from the values that name an installer.
#include "pkg_pubspec/zm_pubspec.h"

#include "pkg_core/extensions/string_extension.h"
#include "pkg_local_services/services/cpu_architecture_service.h"
#include "pkg_pubspec/exceptions/missing_value_exception.h"

namespace pkg_pubspec {

namespace {

// The exception carries the entry's own key, so a manifest without a version reports "version".
template <typename T>
const T& required(const KeyValue<T>& entry) {
    if (!entry.value()) {
        throw MissingValueException(entry.key());
    }
    return *entry.value();
}

// Both disk-image types follow the processor, not the type.
bool isArmMachine() {
    // Presence is tested first: without the service the architecture is never asked for and the
    // plain, non-arm64 name is used.
    auto& service = pkg_local_services::CpuArchitectureService::instance();
    return service.isPresent() &&
           service.getCpuArchitecture() == pkg_local_services::CpuArchitecture::arm64;
}

}  // namespace

ZMPubspec ZMPubspec::fromValues(const QString& name, const SemanticVersion& version,
                                const QString& description) {
    ZMPubspec pubspec{QDir(QStringLiteral("."))};
    // An empty name is not stored, so getInstallerFile() throws for it instead of producing
    // "_1.2.3.zip".
    if (!name.isEmpty()) {
        pubspec.name.setValue(name);
    }
    pubspec.version.setValue(version);
    if (!description.isEmpty()) {
        pubspec.description.setValue(description);
    }
    return pubspec;
}

QFileInfo ZMPubspec::getInstallerFile(InstallerType type) const {
    QString file;
    switch (type) {
        case InstallerType::apk:
            // QString(...) makes a copy because replace() edits in place and the manifest's name
            // must keep its underscores. Name my_app with version 1.2.3 gives my-app_1.2.3.apk.
            file = QString(required(name)).replace(u'_', u'-') + u'_' +
                   required(version).toString() + QStringLiteral(".apk");
            break;
        case InstallerType::deb:
            file = QString(required(name)).replace(u'_', u'-') + u'_' +
                   required(version).toString() + QStringLiteral("_all.deb");
            break;
        case InstallerType::dmg:
        case InstallerType::dmg64: {
            // Disk images are titled by the description, not the name, so a manifest without a
            // description throws here even when its name is set.
            const QString title = pkg_core::StringExtension::removeTrailing(required(description));
            const QString text = required(version).toString();
            file =
                isArmMachine()
                    ? title + QStringLiteral(" Installer (arm64)-") + text + QStringLiteral(".dmg")
                    : title + QStringLiteral(" Installer-") + text + QStringLiteral(".dmg");
            break;
        }
        case InstallerType::exe:
            file = required(name) + u'-' + required(version).toString() + QStringLiteral(".exe");
            break;
        case InstallerType::msix: {
            // Built from the three numbers instead of toString(), with a fixed fourth part: my_app
            // at 1.2.3-beta gives my_app-1.2.3.0.msix, the same as 1.2.3.
            const SemanticVersion& v = required(version);
            file = required(name) + u'-' + QString::number(v.major()) + u'.' +
                   QString::number(v.minor()) + u'.' + QString::number(v.patch()) +
                   QStringLiteral(".0.msix");
            break;
        }
        case InstallerType::zip:
            file = required(name) + u'_' + required(version).toString() + QStringLiteral(".zip");
            break;
    }
    // The path is relative and the manifest's directory is not joined to it; callers choose the
    // folder.
    return QFileInfo(file);
}

}  // namespace pkg_pubspec
