/*
 * Keeps the latest known reachability of a repository and tells listeners when it changes. Reports
 * of failure and success update the same flag, host and reason, while a recheck request passes
 * straight through as a signal and alters no state.
 */
#include "pkg_widgets/services/zm_repository_reach.h"

#include <QUrl>

#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core/utils/repository_address.h"

namespace pkg_widgets {

ZMRepositoryReach::ZMRepositoryReach(QObject* parent) : QObject(parent) {}

QString ZMRepositoryReach::hostOf(const QString& baseUrl) {
    // Shown to the user: the host only, never a user name or password.
    const QString host = QUrl(pkg_core::addressWithoutCredentials(baseUrl)).host();
    return host.isEmpty() ? QStringLiteral("(no host)") : host;
}

QString ZMRepositoryReach::messageFor(const QString& host, const QString& reason) {
    return QStringLiteral("The package repository at %1 cannot be reached: %2").arg(host, reason);
}

QString ZMRepositoryReach::message() const {
    return unreachable_ ? messageFor(host_, reason_) : QString();
}

void ZMRepositoryReach::reportUnreachable(const QString& baseUrl, const QString& reason) {
    const QString host = hostOf(baseUrl);
    // Two checks failing on the same host for the same reason give one console line and one
    // changed(); another host or reason is announced again.
    if (unreachable_ && host == host_ && reason == reason_) {
        return;
    }
    unreachable_ = true;
    host_ = host;
    reason_ = reason;
    pkg_core::toDeveloperConsole(message());
    emit changed();
}

void ZMRepositoryReach::reportReached() {
    if (!unreachable_) {
        return;
    }
    // host_ stays set, but with the flag cleared the same failure is announced afresh next time.
    unreachable_ = false;
    reason_.clear();
    emit changed();
}

void ZMRepositoryReach::requestRecheck() {
    emit recheckRequested();
}

}  // namespace pkg_widgets
