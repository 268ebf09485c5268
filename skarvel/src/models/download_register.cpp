/*
 * Looks up or creates a DownloadModel under a key made of package and version, and turns its
 * finished() signal into a message bar. start() goes through model(), which wires the signal once,
 * so repeated downloads of one version reuse the same object and show one bar each. Models are
 * children of the register and stay in the hash after they finish, so find() can also return an
 * idle one.
 */
#include "download_register.h"

#include <QThreadPool>

#include "models/download_model.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core_ui/utils/desktop_actions.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/partial_download.h"
#include "vo/app_info.h"

namespace skarvel {

namespace {
constexpr int kOutcomeBarMs = 10000;

// The line break ends the package part, so running() can search by prefix: "app" at "1.2" gives
// "app\n1.2", and the prefix "app\n" does not match "app2\n1.0".
QString keyOf(const QString& package, const QString& version) {
    return package + QLatin1Char('\n') + version;
}
}  // namespace

DownloadRegister::DownloadRegister(QWidget* host, DownloadModel::RepositoryAddress address)
    : host_(host), address_(std::move(address)) {}

// Quitting asks nothing: the transfers stop with their models, and what they had received
// stays as partial files for a resume.
DownloadRegister::~DownloadRegister() = default;

DownloadModel& DownloadRegister::start(const AppInfo& app, const QString& version,
                                       DownloadModel::AfterDownload after) {
    DownloadModel& download = model(app.name(), version);
    // Does nothing while this model is busy, so the after passed here is then dropped and the
    // running download keeps its own.
    download.start(app, version, after);
    return download;
}

DownloadModel& DownloadRegister::model(const QString& package, const QString& version) {
    const QString key = keyOf(package, version);
    if (DownloadModel* found = models_.value(key)) {
        return *found;
    }
    auto* made = new DownloadModel(address_, this);
    made->setPrintsErrors(printsErrors_);
    models_.insert(key, made);
    connect(made, &DownloadModel::finished, this,
            [this, made](const DownloadOutcome& outcome) { showOutcome(*made, outcome); });
    return *made;
}

DownloadModel* DownloadRegister::find(const QString& package, const QString& version) const {
    return models_.value(keyOf(package, version));
}

DownloadModel* DownloadRegister::running(const QString& package) const {
    const QString prefix = package + QLatin1Char('\n');
    // The hash has no defined order: with two versions of the package running, either may be
    // returned.
    for (auto it = models_.cbegin(); it != models_.cend(); ++it) {
        if (it.key().startsWith(prefix) && it.value()->isBusy()) {
            return it.value();
        }
    }
    return nullptr;
}

void DownloadRegister::setPrintsErrors(bool prints) {
    printsErrors_ = prints;
    for (DownloadModel* model : std::as_const(models_)) {
        model->setPrintsErrors(prints);
    }
}

void DownloadRegister::showOutcome(const DownloadModel& model, const DownloadOutcome& outcome) {
    using pkg_application_scaffold::ZMMessageBar;
    // host_ turns null when the widget is destroyed, so a download that outlives it ends without a
    // bar.
    if (host_ == nullptr || outcome.message.isEmpty() ||
        model.afterDownload() == DownloadModel::AfterDownload::keep) {
        return;
    }
    // Without a path there is no file to reveal; one saved but not opened has a path and still
    // gets the button.
    if (outcome.path.isEmpty()) {
        ZMMessageBar::show(host_, outcome.message, kOutcomeBarMs);
        return;
    }
    ZMMessageBar::show(host_, outcome.message, kOutcomeBarMs,
                       {QStringLiteral("Show in folder"), [path = outcome.path] {
                            pkg_core_ui::DesktopActions::current().reveal(path);
                        }});
}

void DownloadRegister::removeStalePartials() {
    // The task captures nothing of a register, so it may outlive one. Exceptions are caught inside
    // it because none may escape a pool thread.
    QThreadPool::globalInstance()->start([] {
        try {
            pkg_platform::PartialDownload::removeStale(pkg_core::ZMPaths::instance().downloads(),
                                                       kStalePartialDays);
        } catch (const std::exception&) {
            // No Downloads folder: nothing to clean.
        }
    });
}

}  // namespace skarvel
