#include "services/application_scan.h"

#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/extensions/string_extension.h"
#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_pubspec/utils/yaml_reader.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "utils/utf16_order.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Dart's File.existsSync: a file, or a link to one.
bool fileExists(const QString& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(nativePath(path), ec));
}

// The whole file; false with errno set when it cannot be read. Plain C streams: this is
// most of the scan's time, and they make fewer system calls than QFile.
bool readFile(const QString& path, QByteArray& bytes) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, qsizetype(n));
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    errno = error;
    return !failed;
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

}  // namespace

ApplicationScan::ApplicationScan(QString root) : root_(std::move(root)) {}

QString ApplicationScan::manifestOf(const QString& bundle) {
    return withParent(kManifest, bundle);
}

QStringList ApplicationScan::bundles() const {
    std::error_code ec;
    fs::directory_iterator it(nativePath(root_), ec);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
        return {};
    }
    if (ec) {
        throw fs::filesystem_error("Cannot list the applications folder", nativePath(root_), ec);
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
        throw fs::filesystem_error("Cannot list the applications folder", nativePath(root_), ec);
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
        if (!readFile(manifest, bytes)) {
            throw Skip{QStringLiteral("cannot read the manifest: ") +
                       QString::fromLocal8Bit(std::strerror(errno))};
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
