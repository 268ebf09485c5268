#include "services/application_scan.h"

#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/extensions/string_extension.h"
#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_pubspec/utils/manifest_file.h"
#include "pkg_pubspec/utils/yaml_reader.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "utils/utf16_order.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace skarvel {

namespace fs = std::filesystem;
using pkg_core::FileExtension::withParent;

namespace {

const QString kManifest = QStringLiteral("Contents/Resources/pubspec.yaml");

fs::path nativePath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// Something other than a folder is at path (following links). Whether it is a manifest that
// can be read is the reader's question, which names the reason.
bool fileExists(const QString& path) {
    std::error_code ec;
    const fs::file_type type = fs::status(nativePath(path), ec).type();
    return type != fs::file_type::not_found && type != fs::file_type::directory;
}

[[noreturn]] void cannotRead(const QString& root, const std::error_code& error) {
    throw ApplicationScanError(QStringLiteral("Cannot read %1: %2")
                                   .arg(root, QString::fromLocal8Bit(error.message().c_str())));
}

// An unusable manifest; the text says why.
struct Skip {
    QString reason;
};

void reportSkipped(const QString& bundle, QString reason) {
    reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray line =
        (QStringLiteral("Skipped ") + bundle + QStringLiteral(": ") + reason + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

// A text entry of the manifest; nothing when absent or null.
std::optional<QString> textEntry(const pkg_pubspec::YamlNode& root, std::string_view key) {
    const pkg_pubspec::YamlNode* node = root.find(key);
    if (node == nullptr || node->isNull()) {
        return std::nullopt;
    }
    if (!node->isText()) {
        throw Skip{QStringLiteral("the manifest's \"%1\" is not a text")
                       .arg(QLatin1String(key.data(), qsizetype(key.size())))};
    }
    return node->toQString();
}

// A name shown in a message: control characters (a NUL among them) as blanks.
QString printable(QString text) {
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

}  // namespace

bool ApplicationScan::isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

ApplicationScan::ApplicationScan(QString root) : root_(std::move(root)) {}

QString ApplicationScan::manifestOf(const QString& bundle) {
    return withParent(kManifest, bundle);
}

QStringList ApplicationScan::bundles() const {
    std::error_code ec;
    fs::directory_iterator it(nativePath(root_), ec);
    if (ec) {
        cannotRead(root_, ec);
    }

    QStringList names;
    // A failed step ends the iteration and leaves its error in ec.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A link to a bundle is no directory here.
        std::error_code typeError;
        if (it->is_symlink(typeError) || !it->is_directory(typeError)) {
            continue;
        }
        const QString name = QFile::decodeName(it->path().filename().c_str());
        if (!name.endsWith(QStringLiteral(".app"), Qt::CaseSensitive)) {
            continue;
        }
        if (fileExists(withParent(kManifest, withParent(name, root_)))) {
            names.append(name);
        }
    }
    if (ec) {
        cannotRead(root_, ec);
    }

    // The listing order is the file system's; start from the names' order so that equal
    // keys come out the same on every run.
    std::sort(names.begin(), names.end(), utf16Less);
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (const QString& name : std::as_const(names)) {
        keyed.emplace_back(pkg_core::StringExtension::afterFirst(name, QStringLiteral("-")), name);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return utf16Less(a.first, b.first); });

    QStringList paths;
    paths.reserve(qsizetype(keyed.size()));
    for (const auto& entry : keyed) {
        paths.append(withParent(entry.second, root_));
    }
    return paths;
}

std::vector<AppInfo> ApplicationScan::scan() const {
    std::vector<AppInfo> list;
    for (const QString& bundle : bundles()) {
        const QString manifest = manifestOf(bundle);
        if (fileExists(manifest)) {
            addAppInfo(list, bundle, manifest);
        }
    }
    return list;
}

ScanOutcome ApplicationScan::scanOutcome() const {
    ScanOutcome outcome;
    try {
        outcome.applications = scan();
    } catch (const ApplicationScanError& e) {
        outcome.error = e.message();
    }
    return outcome;
}

bool ApplicationScan::addAppInfo(std::vector<AppInfo>& list, const QString& bundle,
                                 const QString& manifest) const {
    std::optional<AppInfo> info = readAppInfo(bundle, manifest);
    if (!info) {
        return false;
    }
    // Inserting after the equal descriptions keeps the list as a sort after each append
    // would, without sorting the whole list each time.
    const auto at =
        std::upper_bound(list.begin(), list.end(), *info, [](const AppInfo& a, const AppInfo& b) {
            return utf16Less(a.description(), b.description());
        });
    list.insert(at, std::move(*info));
    return true;
}

std::optional<AppInfo> ApplicationScan::readAppInfo(const QString& bundle,
                                                    const QString& manifest) const {
    QString name;
    QString description;
    QString version = QStringLiteral("null");
    try {
        QByteArray bytes;
        try {
            bytes = pkg_pubspec::readManifestFile(manifest);
        } catch (const pkg_pubspec::ManifestFileError& e) {
            throw Skip{QString::fromUtf8(e.what())};
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8(bytes));
        if (utf8.hasError()) {
            throw Skip{QStringLiteral("the manifest is not UTF-8 text")};
        }

        pkg_pubspec::YamlNode root;
        try {
            root = pkg_pubspec::readYaml(
                std::string_view(bytes.constData(), std::size_t(bytes.size())));
        } catch (const pkg_pubspec::YamlError& e) {
            throw Skip{QStringLiteral("the manifest is not valid YAML: ") +
                       QString::fromUtf8(e.what())};
        }
        if (!root.isMap()) {
            throw Skip{QStringLiteral("the manifest is not a YAML mapping")};
        }
        const std::optional<QString> nameText = textEntry(root, "name");
        if (!nameText || nameText->isEmpty()) {
            throw Skip{QStringLiteral("the manifest has no name")};
        }
        if (!isPlainFileName(*nameText)) {
            // The name is the file started in Contents/MacOS: it must not lead elsewhere.
            throw Skip{QStringLiteral("the manifest's name \"%1\" is not a plain file name")
                           .arg(printable(*nameText))};
        }
        const std::optional<QString> descriptionText = textEntry(root, "description");
        if (!descriptionText) {
            throw Skip{QStringLiteral("the manifest has no description")};
        }
        if (const std::optional<QString> versionText = textEntry(root, "version")) {
            const auto parsed = pkg_pubspec::SemanticVersion::tryParse(*versionText);
            if (!parsed) {
                throw Skip{
                    QStringLiteral("the manifest's version \"%1\" is invalid").arg(*versionText)};
            }
            version = parsed->toString();
        }
        name = *nameText;
        description = pkg_core::StringExtension::removeTrailing(*descriptionText);
    } catch (const Skip& skip) {
        reportSkipped(bundle, skip.reason);
        return std::nullopt;
    }

    if (name == QStringLiteral("skarvel") || name.toLower().startsWith(QStringLiteral("test"))) {
        return std::nullopt;
    }
    const QColor color = pkg_core_ui::ColorExtension::fromText(AppInfo::split(description));
    return AppInfo(bundle, color, description, name, version);
}

}  // namespace skarvel
