/*
 * Resolves the user's and the application's folders once and hands them out through a lazily
 * created singleton. Construction runs ensureInitialized, where the fonts and executable folders
 * are mandatory and a failure throws, while documents and downloads may be missing. Those two are
 * looked up again by their getters until found. One mutex guards the singleton slot and another,
 * lateMutex_, the late lookups.
 */
#include "pkg_core/filesystem/zm_paths.h"

#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/logging/zm_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace pkg_core {

namespace {

// A function-local static is built on first use, so this also works when called during static
// initialisation elsewhere.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<ZMPaths>& instanceSlot() {
    static std::unique_ptr<ZMPaths> slot;
    return slot;
}

const ZMLogger& logger() {
    return ZMLogger::get(QStringLiteral("ZMPaths"));
}

void logFolder(const char* label, const QString& path) {
    logger().log(ZMLogLevel::CONFIG, [&] { return QLatin1String(label) + path; });
}

QString joined(const QString& folder, const QString& name) {
    return folder + FileExtension::pathSeparator() + name;
}

// A plain file with that name does not count as a folder.
bool folderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

}  // namespace

// The lock covers creation only; the returned reference is used without it.
ZMPaths& ZMPaths::instance() {
    const std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        // A constructor that throws leaves the slot empty: the next use starts again.
        slot.reset(new ZMPaths());
    }
    return *slot;
}

// Destroys the object, so references obtained from instance() earlier become invalid. The next
// instance() call resolves the folders afresh.
void ZMPaths::resetForTesting() {
    const std::lock_guard lock(instanceMutex());
    instanceSlot().reset();
}

ZMPaths::ZMPaths() {
    ensureInitialized();
}

// The order matters: documents, downloads and fonts are built from home_, which must be set before
// them.
void ZMPaths::ensureInitialized() {
    tmp_ = QDir::tempPath();
    logFolder("tmp: ", tmp_);

    const QString homeVariable = qEnvironmentVariable("HOME");
    // With HOME unset or not a folder, the paths below become relative to the current folder, such
    // as "./Documents".
    home_ = folderExists(homeVariable) ? homeVariable : QStringLiteral(".");
    logFolder("home: ", home_);

    documents_ = resolveDocuments();
    // A missing folder is no error here, so an application that never asks for it can still start.
    if (documents_) {
        logFolder("documents: ", *documents_);
    }
    downloads_ = resolveDownloads();
    if (downloads_) {
        logFolder("downloads: ", *downloads_);
    }

    fonts_ = joined(home_, QStringLiteral(".fonts"));
    if (!folderExists(fonts_)) {
        std::error_code error;
        // Only the last level: a missing home is not created behind the user's back.
        std::filesystem::create_directory(std::filesystem::path(fonts_.toStdString()), error);
        // The folder is checked again even if no error was reported; file_exists then supplies the
        // reason for the message.
        if (error || !folderExists(fonts_)) {
            const std::string reason =
                error ? error.message() : std::make_error_code(std::errc::file_exists).message();
            // Both values go into one arg() call, so a "%2" inside the path is not mistaken for
            // the second placeholder.
            fail(QStringLiteral("Creation failed, path = '%1' (OS Error: %2)")
                     .arg(fonts_, QString::fromStdString(reason)));
        }
    }
    logFolder("fonts: ", fonts_);

    // Without an application object there is no reliable executable path to ask for.
    executable_ = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    // Without an application object the path is empty and this throws, so a QCoreApplication must
    // exist before the first instance() call.
    if (!folderExists(executable_)) {
        fail(QStringLiteral("Unhandled resolver for 'executable' folder."));
    }
    logFolder("executable: ", executable_);
}

std::optional<QString> ZMPaths::resolveDocuments() const {
    const QString path = joined(home_, QStringLiteral("Documents"));
    return folderExists(path) ? std::optional(path) : std::nullopt;
}

std::optional<QString> ZMPaths::resolveDownloads() const {
    const QString path = joined(home_, QStringLiteral("Downloads"));
    return folderExists(path) ? std::optional(path) : std::nullopt;
}

// Fills documents_ late, although const, and therefore holds lateMutex_ throughout. The
// constructor needs no such lock, as no other thread can reach the object yet.
QString ZMPaths::documents() const {
    const std::lock_guard lock(lateMutex_);
    if (!documents_) {
        // Repeated on each call until it succeeds, so a folder created later is picked up; once
        // found, it is not checked again.
        documents_ = resolveDocuments();
        if (!documents_) {
            fail(QStringLiteral("Unhandled resolver for 'documents' folder in ") + home_ +
                 QStringLiteral("."));
        }
        logFolder("documents: ", *documents_);
    }
    return *documents_;
}

// Works like documents(), sharing its mutex. The copy returned is made while the lock is still
// held.
QString ZMPaths::downloads() const {
    const std::lock_guard lock(lateMutex_);
    if (!downloads_) {
        downloads_ = resolveDownloads();
        if (!downloads_) {
            fail(QStringLiteral("Unhandled resolver for 'downloads' folder."));
        }
        logFolder("downloads: ", *downloads_);
    }
    return *downloads_;
}

}  // namespace pkg_core
