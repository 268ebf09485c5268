#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include "pkg_core/vo/zm_build_version.h"

namespace pkg_platform {
class HttpReply;
class PubRepository;
struct InstallerAnswer;
}  // namespace pkg_platform

namespace pkg_widgets {

// What one version check found.
struct ZMVersionCheckResult {
    QString package;
    QString installed;
    // The newest published version as published; unset when the query gave no answer.
    std::optional<QString> latest;
    // The installer's file name for this machine when a newer version is published.
    QString installerFile;
    // The installer's SHA-256 when the installer query named it.
    QString installerSha256;
    // A download link is offered: newer, and the installer exists.
    bool offered = false;
    // Why the check failed (query, answer, installer name or usage record); empty when not.
    QString error;
    // Why the installer query failed; only reported, never a failure of the check.
    QString installerError;
    // Whether the installer carries the organisation's signature: unset when nothing was
    // checked (no key configured, or no installer to check); false with notSigned saying why.
    std::optional<bool> signedByOrganisation;
    QString notSigned;
    // The repository answered the package query (whatever it said).
    bool reached = false;
    // The repository could not be connected to (refused, not resolved, time-out, TLS): a
    // state of the repository, not of this package; error holds the whole text then.
    bool unreachable = false;
    // Why, without the request's method and address.
    QString unreachableReason;
};

// Asks the repository for the newest version of one package, compares it with the installed
// one and, when newer, whether an installer for this machine exists. Runs asynchronously on
// the caller's event loop and reports every step; deletes nothing it is not given.
class ZMVersionCheck : public QObject {
    Q_OBJECT

public:
    // record: the package and its installed version ("Version 1.2.3").
    ZMVersionCheck(QString baseUrl, pkg_core::ZMBuildVersion record, bool recordUsage,
                   QObject* parent = nullptr);
    ~ZMVersionCheck() override;

    void start();
    // Ends with a result found before (by another check of the same record), telling it as
    // start() would have, without asking the repository.
    void replay(const ZMVersionCheckResult& known);
    bool isFinished() const { return finished_; }
    const ZMVersionCheckResult& result() const { return result_; }

    // "Download " + version; the address is the package's page.
    QString linkAddress() const;
    QString baseUrl() const { return baseUrl_; }

signals:
    void latestVersionReceived(const QString& version);
    void linkReady(const QString& address, const QString& label);
    void failed(const QString& error);
    void finished();

private:
    void ON_CheckResponse(int status, const QByteArray& body, const QString& contentType);
    void queryInstaller(const QString& latest);
    // Whether installer may be offered: signed by the organisation, or no key to check with.
    bool signedByOrganisation(const QString& latest,
                              const pkg_platform::InstallerAnswer& installer);
    void recordUsage();
    void fail(const QString& error);
    void failReply(const pkg_platform::HttpReply& reply);
    void finish();

    QString baseUrl_;
    pkg_core::ZMBuildVersion record_;
    bool recordUsage_;
    pkg_platform::PubRepository* repository_;
    ZMVersionCheckResult result_;
    bool finished_ = false;
};

}  // namespace pkg_widgets
