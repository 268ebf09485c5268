#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "pkg_platform/vo/failure_kind.h"
#include "pkg_platform/vo/http_response.h"

namespace pkg_platform {

namespace detail {
class HttpTransfer;
}

// One request under way, and then its outcome. Signals arrive on the thread that made the
// request; the network itself is driven on a worker thread, so nothing here ever blocks.
// Destroying the reply cancels the transfer. A user name and password in the address are
// used for the request only: url() and every error text show the address without them.
class HttpReply : public QObject {
    Q_OBJECT

public:
    ~HttpReply() override;

    QString method() const { return method_; }
    // The address without credentials (pkg_core::addressWithoutCredentials).
    QString url() const { return url_; }
    bool isFinished() const { return finished_; }

    // An answer arrived (any status, within the size bound). For a download: an installer
    // (see HttpClient::download), written completely and, when a checksum was given,
    // matching it; the file is then at filePath().
    bool succeeded() const { return succeeded_; }
    // Why the request failed; empty on success. For the user and the log only: decisions
    // are taken on failureKind().
    QString errorText() const { return errorText_; }
    // What kind of failure that was; none on success.
    FailureKind failureKind() const { return failureKind_; }
    // The answer. For a download the body holds only (the first 64 KiB of) the body of an
    // answer that is not an installer.
    const HttpResponse& response() const { return response_; }
    // Downloads: the target file and the lower-case hex SHA-256 of the bytes written.
    QString filePath() const { return filePath_; }
    QString sha256() const { return sha256_; }

    // Stops the transfer; finished() follows with the error text "Cancelled" (kind cancelled).
    void cancel();

    // Runs fn with the finished reply on context's thread, then deletes the reply. Nothing
    // runs when context is destroyed first (the reply then goes with its client).
    void onFinished(QObject* context, std::function<void(HttpReply&)> fn);

signals:
    // Bytes received so far and the announced total (-1 while unknown). Reports are merged
    // when the receiver is slower than the network; the last one before finished() is final.
    void progress(qint64 received, qint64 total);
    // Exactly once, after which every accessor holds the outcome.
    void finished();

private:
    friend class HttpClient;
    friend class detail::HttpTransfer;
    HttpReply(QString method, QString url, QObject* parent);

    std::shared_ptr<detail::HttpTransfer> transfer_;
    QString method_;
    QString url_;
    bool finished_ = false;
    bool cancelRequested_ = false;
    bool succeeded_ = false;
    QString errorText_;
    FailureKind failureKind_ = FailureKind::none;
    HttpResponse response_;
    QString filePath_;
    QString sha256_;
    qint64 lastReceived_ = 0;
    qint64 lastTotal_ = -1;
};

// HTTP requests with a connection time-out, a bound on silence (no byte moving either way
// for stallTimeoutMs fails the request: "The server stopped sending for 30 s") and, when
// set, an overall limit; a slow answer that keeps moving is never cut. The answer to a get or
// put is bounded in size too (kMaxAnswerBytes). Connections to a host are kept alive and
// shared, at most six at a time; a request waiting for one is not failed for waiting.
// Redirects are followed only when asked, never from https to another scheme; no headers of
// our own are sent. Replies are children of the client; delete a reply (deleteLater in
// finished()) when done.
class HttpClient : public QObject {
    Q_OBJECT

public:
    static constexpr int kStallTimeoutMs = 30000;
    // The largest answer a get or put takes: a larger one fails the request as it passes the
    // bound (refusedAnswer, "The answer of GET <address> is larger than 1 MiB").
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // connectTimeoutMs <= 0 leaves curl's own connection time-out.
    explicit HttpClient(int connectTimeoutMs = 0, QObject* parent = nullptr);

    int connectTimeoutMs() const { return connectTimeoutMs_; }
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    // The overall limit of each request; 0 (the default) for none.
    int totalTimeoutMs() const { return totalTimeoutMs_; }
    void setTotalTimeoutMs(int ms) { totalTimeoutMs_ = ms; }
    // Followed redirects stay with https when the request is https; a redirect elsewhere fails
    // the request (refusedAnswer) naming where it pointed.
    bool followsRedirects() const { return followRedirects_; }
    void setFollowRedirects(bool follow) { followRedirects_ = follow; }
    // PEM certificate authorities trusted beside the system's (empty: the system's only).
    QString caFile() const { return caFile_; }
    void setCaFile(const QString& file) { caFile_ = file; }
    int stallTimeoutMs() const { return stallTimeoutMs_; }
    void setStallTimeoutMs(int ms) { stallTimeoutMs_ = ms; }

    // The stall bound new clients start with: kStallTimeoutMs unless replaced (tests).
    static int defaultStallTimeoutMs();
    static void setDefaultStallTimeoutMs(int ms);

    HttpReply* get(const QString& url);
    HttpReply* put(const QString& url, const QByteArray& body = QByteArray());

    // GET url streamed into the hidden partial file beside targetPath (PartialDownload),
    // which replaces targetPath only when the answer is an installer (a 200 with a body, or a
    // 206 continuing the partial file as asked), complete, flushed to disk and, when
    // expectedSha256 (hex) is given, matching it; the hash covers exactly the bytes renamed
    // into place. Any other answer (a 204, another 2xx, an empty 200, a range not asked for)
    // fails (refusedAnswer) and changes nothing.
    // One download writes a partial file at a time, across processes: a second download of
    // the same target fails at once (alreadyRunning). The held part is read and hashed on a
    // pool thread before the transfer starts.
    // A body cut short (connection lost, stalled, the reply destroyed) keeps the partial
    // file when the answer named an ETag or Last-Modified; the next download of the same
    // url into the same target continues it with Range and If-Range (a 200 starts over). A
    // 416 or a continuation without bytes checks what is held: complete and matching, it is
    // committed; otherwise it is dropped and the download starts over once.
    // cancel(), a checksum mismatch or a write error remove the partial file; a verified one
    // that could not be moved into place stays for the next try. An existing targetPath is
    // left as it was on every failure.
    HttpReply* download(const QString& url, const QString& targetPath,
                        const QString& expectedSha256 = QString());

    // The partial file of a download into targetPath (PartialDownload::partPath).
    static QString partialPath(const QString& targetPath);

private:
    // Makes and starts the reply's transfer once libcurl is loaded; prepare sets what the
    // kind of request needs.
    HttpReply* start(HttpReply* reply, const QString& url,
                     std::function<void(detail::HttpTransfer&)> prepare);
    int connectTimeoutMs_;
    int totalTimeoutMs_ = 0;
    bool followRedirects_ = false;
    int stallTimeoutMs_;
    QString caFile_;
};

}  // namespace pkg_platform
