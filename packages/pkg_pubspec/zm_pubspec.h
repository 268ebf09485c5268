#pragma once

#include "pkg_pubspec/common/json.h"
#include "pkg_pubspec/enums/installer_type.h"
#include "pkg_pubspec/utils/yaml_node.h"
#include "pkg_pubspec/vo/dependency_lists.h"
#include "pkg_pubspec/vo/environment.h"
#include "pkg_pubspec/vo/executables.h"
#include "pkg_pubspec/vo/flutter.h"
#include "pkg_pubspec/vo/key_list.h"
#include "pkg_pubspec/vo/key_value.h"
#include "pkg_pubspec/vo/msix_config.h"
#include "pkg_pubspec/vo/platforms.h"
#include "pkg_pubspec/vo/screenshots.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "pkg_pubspec/vo/uri.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <utility>
#include <vector>

namespace pkg_pubspec {

// A package manifest (pubspec.yaml) with the organisation's zm_ keys. Every entry is created
// empty with its key; the reader fills the values.
class ZMPubspec {
public:
    explicit ZMPubspec(QDir directory);

    // Reads a manifest from YAML text; its directory is ".". Never fails: on the first error
    // it writes the directory's path and the error's text to standard error, one line each,
    // and returns the manifest as far as it got.
    static ZMPubspec fromString(const QString& text);
    // The same for a manifest that lives in directory.
    static ZMPubspec fromString(const QString& text, const QDir& directory);

    // A manifest holding only these values, as they stand: no text is parsed, so a ": ",
    // " #", quote or line break in them is part of the value. An empty name or description
    // stays unset, as an empty YAML value would.
    static ZMPubspec fromValues(const QString& name, const SemanticVersion& version,
                                const QString& description);

    // Whether the last reading stopped at an error, and its text.
    bool hadError() const { return !errorText_.isEmpty(); }
    const QString& errorText() const { return errorText_; }

    // The key-value tree: known entries in a fixed order, then the unknown keys.
    Json toJson() const;
    // The tree as block YAML.
    QString toString() const;

    // The installer's bare file name for type. Throws MissingValueException when the
    // manifest lacks a value the name needs; may throw the processor detection's failure.
    QFileInfo getInstallerFile(InstallerType type) const;

    QDir directory;
    KeyValue<QString> name{QStringLiteral("name"), false};
    KeyValue<SemanticVersion> version{QStringLiteral("version"), false};
    KeyValue<QString> description{QStringLiteral("description"), false};
    KeyValue<Uri> publish_to{QStringLiteral("publish_to"), true};
    KeyValue<Uri> homepage{QStringLiteral("homepage"), true};
    KeyValue<Uri> repository{QStringLiteral("repository"), true};
    KeyValue<Uri> issue_tracker{QStringLiteral("issue_tracker"), true};
    KeyValue<Uri> documentation{QStringLiteral("documentation"), true};
    KeyList<Uri> funding{QStringLiteral("funding"), true};
    Environment environment;
    Dependencies dependencies;
    DevDependencies dev_dependencies;
    DependencyOverrides dependency_overrides;
    Executables executables;
    Platforms platforms;
    KeyList<Uri> false_secrets{QStringLiteral("false_secrets"), true};
    Screenshots screenshots;
    KeyList<QString> topics{QStringLiteral("topics"), true};
    KeyList<QString> ignored_advisories{QStringLiteral("ignored_advisories"), true};
    Flutter flutter;
    ZMDependencies zm_dependencies;
    ZMDevDependencies zm_dev_dependencies;
    ZMDependencyOverrides zm_dependency_overrides;
    KeyValue<QString> zm_status{QStringLiteral("zm_status"), true};
    KeyList<QString> zm_package_authors{QStringLiteral("zm_package_authors"), true};
    KeyList<QString> zm_formatting{QStringLiteral("zm_formatting"), true};
    KeyList<QString> zm_after_analyze{QStringLiteral("zm_after_analyze"), true};
    KeyList<QString> zm_after_generate{QStringLiteral("zm_after_generate"), true};
    KeyList<QString> zm_after_make{QStringLiteral("zm_after_make"), true};
    KeyList<QString> zm_after_get{QStringLiteral("zm_after_get"), true};
    KeyList<QString> zm_before_analyze{QStringLiteral("zm_before_analyze"), true};
    KeyList<QString> zm_before_generate{QStringLiteral("zm_before_generate"), true};
    KeyList<QString> zm_before_make{QStringLiteral("zm_before_make"), true};
    KeyList<QString> zm_before_get{QStringLiteral("zm_before_get"), true};
    MsixConfig msix_config;
    // Top-level keys the reader does not know, with their values as read, in document order.
    std::vector<std::pair<QString, YamlNode>> unparsed;

private:
    QString errorText_;
};

}  // namespace pkg_pubspec
