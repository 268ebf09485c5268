/*
 * Gives a test process a temporary home folder and proves that Qt really uses it. The constructor
 * makes the folder and points the environment at it, which has to happen before the application
 * object is created. verify() then asks Qt for its actual folders and refuses the run if one lies
 * elsewhere. Failures are reported on stderr, and a failed constructor leaves no folder and an
 * empty path.
 */
#include "test_home.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <utility>

namespace skarvel_test {

namespace {

// Not owned. Set only once a home is completely prepared, and null again when that home is
// destroyed.
const TestHome* gCurrent = nullptr;

void complain(const QString& text) {
    // The text is passed as an argument, not as the format, because a path in it may contain
    // percent signs.
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

// The path with its links resolved as far as it exists, the rest appended: a folder not made
// yet still counts where it will be.
QString resolved(const QString& path) {
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QString rest;
    // Moves missing trailing parts into rest, last one first. If only /tmp/t exists, /tmp/t/a/b
    // yields /b, then /a/b, and the result is the canonical /tmp/t followed by /a/b.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        // Not even the topmost folder exists, so there are no links to resolve.
        if (slash <= 0) {
            return QDir::cleanPath(path);
        }
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

// The root must already be resolved, since only the path is resolved here.
bool inside(const QString& path, const QString& root) {
    const QString p = resolved(path);
    // The added slash keeps siblings apart: /tmp/home-12 does not lie in /tmp/home-1, though the
    // text starts the same.
    return p == root || p.startsWith(root + u'/');
}

}  // namespace

TestHome::TestHome(const char* program) {
    // Has to be read before the loop below replaces HOME.
    previousHome_ = qEnvironmentVariable("HOME");
    // Named after the program, so that a folder left by a crash tells whose it was.
    const QString name =
        program != nullptr ? QFileInfo(QFile::decodeName(program)).fileName() : QString();
    // Qt gives an empty path for a TMPDIR that does not exist; a relative template would
    // then make the home in the working folder.
    const QString base = QDir::tempPath();
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        complain(QStringLiteral("Cannot make a home for the test in %1: no such folder. The test "
                                "does not run with the user's home.")
                     .arg(qEnvironmentVariable("TMPDIR")));
        return;
    }
    dir_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(
        (name.isEmpty() ? QStringLiteral("test") : name) + QStringLiteral("-home-XXXXXX")));
    if (!dir_->isValid()) {
        complain(QStringLiteral("Cannot make a home for the test in %1: %2. The test does not run "
                                "with the user's home.")
                     .arg(base, dir_->errorString()));
        dir_.reset();
        return;
    }
    // The temporary folder may itself be reached through a link, as /tmp is on macOS. Using the
    // canonical path gives the variables and later comparisons one spelling.
    const QString root = QFileInfo(dir_->path()).canonicalFilePath();
    const std::pair<const char*, QString> variables[] = {
        {"HOME", root},
        {"XDG_CONFIG_HOME", root + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", root + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", root + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", root + QStringLiteral("/.local/state")},
        {"TMPDIR", root + QStringLiteral("/tmp")},
        // macOS: where CoreFoundation (standard folders, preferences) takes the home from.
        {"CFFIXED_USER_HOME", root},
    };
    for (const auto& [variable, value] : variables) {
        // mkpath also succeeds for a folder that already exists, as the root does, so each
        // variable names a real folder by the time it is set.
        if (!QDir().mkpath(value) || !qputenv(variable, QFile::encodeName(value))) {
            complain(QStringLiteral("Cannot prepare %1 for the test's home").arg(value));
            // Dropping the QTemporaryDir deletes the folder and what was made in it.
            dir_.reset();
            return;
        }
    }
    // Reached only when every variable is set, so a partly prepared home is never published.
    path_ = root;
    gCurrent = this;
}

TestHome::~TestHome() {
    // A newer home may have taken over as the current one; destroying an older one must not clear
    // it.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

const TestHome* TestHome::current() {
    return gCurrent;
}

bool TestHome::verify() const {
    const QString stray = problem(path_);
    if (!stray.isEmpty()) {
        complain(QStringLiteral("The test does not run: %1, outside its own home %2.")
                     .arg(stray, path_));
        return false;
    }
    return true;
}

// Returns a description of the first setting found outside the root, or an empty string when all
// are inside. It only looks and creates nothing.
QString TestHome::problem(const QString& root) {
    const QString home = resolved(root);
    // Checks the variables themselves first, so that the message names the cause rather than a
    // folder derived from it. An unset variable counts as a problem too.
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty() || !inside(value, home)) {
            return QStringLiteral("%1 is \"%2\"").arg(QLatin1String(variable), value);
        }
    }
    if (!inside(QDir::homePath(), home)) {
        return QStringLiteral("the home folder is %1").arg(QDir::homePath());
    }
    if (!inside(QDir::tempPath(), home)) {
        return QStringLiteral("the temporary folder is %1").arg(QDir::tempPath());
    }
    const std::pair<QStandardPaths::StandardLocation, const char*> locations[] = {
        {QStandardPaths::HomeLocation, "home"},
        {QStandardPaths::DownloadLocation, "downloads"},
        {QStandardPaths::DocumentsLocation, "documents"},
        {QStandardPaths::AppDataLocation, "application data"},
        {QStandardPaths::AppLocalDataLocation, "local application data"},
        {QStandardPaths::GenericDataLocation, "data"},
        {QStandardPaths::AppConfigLocation, "application configuration"},
        {QStandardPaths::ConfigLocation, "configuration"},
        {QStandardPaths::GenericConfigLocation, "shared configuration"},
        {QStandardPaths::CacheLocation, "cache"},
        {QStandardPaths::GenericCacheLocation, "shared cache"},
    };
    // These folders need not exist: resolved() judges a missing one by where it would be. Qt
    // returns an empty path when it cannot determine a location, and that fails as well.
    for (const auto& [location, label] : locations) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (folder.isEmpty() || !inside(folder, home)) {
            return QStringLiteral("the %1 folder is \"%2\"").arg(QLatin1String(label), folder);
        }
    }
    // QSettings chooses its file by its own rules, so the standard folders being right does not
    // settle this one.
    const QString settings = QSettings().fileName();
    if (!inside(settings, home)) {
        return QStringLiteral("the settings are kept in %1").arg(settings);
    }
    return QString();
}

}  // namespace skarvel_test
