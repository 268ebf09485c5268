#pragma once

#include <QObject>
#include <QString>

#include "pkg_platform/services/http_client.h"
#include "pkg_platform/vo/repository_answers.h"

namespace pkg_platform {

// The package repository server's interface: the five addresses and the four requests the
// program sends. Every value put into a path is encoded as one path segment, so no package
// name, version, user or file name can change the path. Replies are children of this object.
class PubRepository : public QObject {
    Q_OBJECT

public:
    static constexpr int kQueryConnectTimeoutMs = 200;
    // The one connection time-out of installer downloads.
    static constexpr int kDownloadConnectTimeoutMs = 500;
    // The version query, installer query and usage record end within this, answered or not.
    static constexpr int kQueryTotalTimeoutMs = 30000;

    // baseUrl: absolute, without trailing "/" (normally pkg_core::kPubHostedUrl()); the
    // paths are appended to it unchanged.
    explicit PubRepository(QString baseUrl, QObject* parent = nullptr);

    QString baseUrl() const { return baseUrl_; }
    // PEM certificate authorities trusted beside the system's, for every request.
    void setCaFile(const QString& file);
    // Tests: one connection time-out for queries and downloads alike, in place of the two
    // above (the time-out covers the TLS handshake, slow on a busy test machine).
    void setConnectTimeoutMsForTesting(int ms);

    // The addresses. Throw std::invalid_argument when a value is empty.
    QString packageQueryUrl(const QString& package) const;
    QString installerQueryUrl(const QString& package, const QString& version,
                              const QString& installerFile) const;
    QString usageRecordUrl(const QString& package, const QString& version, const QString& user,
                           const QString& host, const QString& platform = "macos") const;
    QString installerDownloadUrl(const QString& package, const QString& version,
                                 const QString& installerFile) const;
    QString packagePageUrl(const QString& package) const;

    // GET of the package query, 200 ms to connect. Queries follow redirects (never from https
    // to another scheme) and take answers of up to HttpClient::kMaxAnswerBytes.
    HttpReply* queryPackage(const QString& package);
    // GET of the installer query, 200 ms to connect.
    HttpReply* queryInstaller(const QString& package, const QString& version,
                              const QString& installerFile);
    // PUT of the usage record, without body; callers ignore the answer.
    HttpReply* recordUsage(const QString& package, const QString& version, const QString& user,
                           const QString& host, const QString& platform = "macos");
    // The installer into targetPath, 500 ms to connect: the one download call of the program.
    // See HttpClient::download: only a complete installer answer, matching expectedSha256 when
    // given, replaces targetPath; a second download of the same target fails at once
    // (alreadyRunning); every failure carries a FailureKind.
    HttpReply* downloadInstaller(const QString& package, const QString& version,
                                 const QString& installerFile, const QString& targetPath,
                                 const QString& expectedSha256 = QString());

    // Reads a package query's answer. A status other than 200 or a body that is not of a
    // JSON media type gives isObject false; a JSON body that does not decode throws
    // std::runtime_error.
    static PackageAnswer parsePackageAnswer(const HttpResponse& response);
    // Reads an installer query's answer; never throws (a broken body means no installer). A
    // malformed checksum is reported in sha256Error: the caller fails the download with it as
    // FailureKind::checksumMismatch, without requesting the installer.
    static InstallerAnswer parseInstallerAnswer(const HttpResponse& response);

private:
    QString baseUrl_;
    HttpClient queries_;
    HttpClient downloads_;
};

}  // namespace pkg_platform
