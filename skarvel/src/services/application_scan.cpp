#include "services/application_scan.h"

#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/extensions/string_extension.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_pubspec/utils/manifest_file.h"
#include "pkg_pubspec/utils/yaml_reader.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "utils/utf16_order.h"

#include <QFile>
#include <QStringDecoder>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace skarvel {

namespace fs = std::filesystem;
using pkg_core::FileExtension::withParent;

namespace {

const QString kManifest = QStringLiteral("Contents/Resources/pubspec.yaml");

fs::path nativePath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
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
    pkg_core::toStandardError(QStringLiteral("Skipped ") + bundle + QStringLiteral(": ") + reason);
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

std::vector<ApplicationScan::Candidate> ApplicationScan::candidates() const {
    const fs::path rootPath = nativePath(root_);
    std::error_code ec;
    fs::directory_iterator it(rootPath, ec);
    if (ec) {
        cannotRead(root_, ec);
    }

    const std::string manifestSuffix = QFile::encodeName(u'/' + kManifest).toStdString();
    std::vector<Candidate> found;
    // A failed step ends the iteration and leaves its error in ec.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A link to a bundle is no directory here.
        std::error_code typeError;
        if (it->is_symlink(typeError) || !it->is_directory(typeError)) {
            continue;
        }
        const std::string& entry = it->path().native();
        if (!entry.ends_with(".app")) {
            continue;
        }
        // One stat per bundle: whether it carries a manifest, and whether reading it needs
        // the full checks. A folder in the manifest's place is no manifest; anything else
        // that is there is the reader's to name.
        const std::string manifest = entry + manifestSuffix;
        struct stat info {};
        const bool exists = ::stat(manifest.c_str(), &info) == 0;
        if (exists ? S_ISDIR(info.st_mode) : (errno == ENOENT || errno == ENOTDIR)) {
            continue;
        }
        const QString name = QFile::decodeName(it->path().filename().c_str());
        found.push_back(Candidate{withParent(name, root_), QByteArray::fromStdString(manifest),
                                  exists && S_ISREG(info.st_mode),
                                  pkg_core::StringExtension::afterFirst(name, QStringLiteral("-")),
                                  name});
    }
    if (ec) {
        cannotRead(root_, ec);
    }

    // By the part after the first "-", then by the whole name: the listing order is the file
    // system's, and equal keys must come out the same on every run.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.key != b.key) {
            return utf16Less(a.key, b.key);
        }
        return utf16Less(a.name, b.name);
    });
    return found;
}

QStringList ApplicationScan::bundles() const {
    QStringList paths;
    for (Candidate& candidate : candidates()) {
        paths.append(std::move(candidate.bundle));
    }
    return paths;
}

std::vector<AppInfo> ApplicationScan::scan() const {
    const std::vector<Candidate> found = candidates();
    std::vector<Reading> readings(found.size());
    // Reading and parsing is most of a scan: a second core takes every other manifest as it
    // comes free. Below a few bundles a thread costs more than it saves.
    std::atomic<std::size_t> next{0};
    const auto readSome = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < found.size();) {
            const Candidate& candidate = found[i];
            readings[i] = readAppInfo(candidate.bundle, [&] {
                return candidate.seenRegular
                           ? pkg_pubspec::readSeenRegularManifestFile(candidate.manifest)
                           : pkg_pubspec::readManifestFile(QFile::decodeName(candidate.manifest));
            });
        }
    };
    constexpr std::size_t kBundlesForASecondThread = 16;
    if (found.size() >= kBundlesForASecondThread && std::thread::hardware_concurrency() > 1) {
        std::exception_ptr failure;
        std::thread helper([&] {
            try {
                readSome();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        try {
            readSome();
        } catch (...) {
            next = found.size();
            helper.join();
            throw;
        }
        helper.join();
        if (failure) {
            std::rethrow_exception(failure);
        }
    } else {
        readSome();
    }

    std::vector<AppInfo> list;
    list.reserve(readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
        // In the listing's order, whichever thread read them.
        if (!readings[i].skipped.isNull()) {
            reportSkipped(found[i].bundle, readings[i].skipped);
        } else if (readings[i].info) {
            list.push_back(std::move(*readings[i].info));
        }
    }
    // Equal descriptions stay in the order added.
    std::stable_sort(list.begin(), list.end(), [](const AppInfo& a, const AppInfo& b) {
        return utf16Less(a.description(), b.description());
    });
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
    Reading reading = readAppInfo(bundle, [&] { return pkg_pubspec::readManifestFile(manifest); });
    if (!reading.skipped.isNull()) {
        reportSkipped(bundle, reading.skipped);
    }
    std::optional<AppInfo>& info = reading.info;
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

ApplicationScan::Reading ApplicationScan::readAppInfo(
    const QString& bundle, const std::function<QByteArray()>& readManifest) const {
    QString name;
    QString description;
    QString version = QStringLiteral("null");
    try {
        QByteArray bytes;
        try {
            bytes = readManifest();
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
        return Reading{std::nullopt, skip.reason};
    }

    if (name == QStringLiteral("skarvel") || name.toLower().startsWith(QStringLiteral("test"))) {
        return {};
    }
    const QColor color = pkg_core_ui::ColorExtension::fromText(AppInfo::split(description));
    return Reading{AppInfo(bundle, color, description, name, version), QString()};
}

}  // namespace skarvel
