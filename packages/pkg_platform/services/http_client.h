#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "pkg_platform/vo/http_response.h"

namespace pkg_platform {

namespace detail {
class HttpTransfer;
}

// One request under way, and then its outcome. Signals arrive on the thread that made the
// request; the network itself is driven on a worker thread, so nothing here ever blocks.
// Destroying the reply cancels the transfer.
class HttpReply : public QObject {
    Q_OBJECT

public:
    ~HttpReply() override;

    QString method() const { return method_; }
    QString url() const { return url_; }
    bool isFinished() const { return finished_; }

    // An answer arrived (any status). For a download: a 2xx answer, written completely
    // and, when a checksum was given, matching it; the file is then at filePath().
    bool succeeded() const { return succeeded_; }
    // Why the request failed; empty on success.
    QString errorText() const { return errorText_; }
    // The answer. For a download the body holds only the body of a non-2xx answer.
    const HttpResponse& response() const { return response_; }
    // Downloads: the target file and the lower-case hex SHA-256 of the bytes written.
    QString filePath() const { return filePath_; }
    QString sha256() const { return sha256_; }

    // Stops the transfer; finished() follows with the error text "Cancelled".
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
    HttpResponse response_;
    QString filePath_;
    QString sha256_;
    qint64 lastReceived_ = 0;
    qint64 lastTotal_ = -1;
};

// HTTP requests with a connection time-out, a bound on silence (no byte moving either way
// for stallTimeoutMs fails the request: "The server stopped sending for 30 s") and, when
// set, an overall limit; a slow answer that keeps moving is never cut. Connections to a host
// are kept alive and shared, at most six at a time; a request waiting for one is not failed
// for waiting. Redirects are followed only when asked; no headers of our own are sent.
// Replies are children of the client; delete a reply (deleteLater in finished()) when done.
class HttpClient : public QObject {
    Q_OBJECT

public:
    static constexpr int kStallTimeoutMs = 30000;

    // connectTimeoutMs <= 0 leaves curl's own connection time-out.
    explicit HttpClient(int connectTimeoutMs = 0, QObject* parent = nullptr);

    int connectTimeoutMs() const { return connectTimeoutMs_; }
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    // The overall limit of each request; 0 (the default) for none.
    int totalTimeoutMs() const { return totalTimeoutMs_; }
    void setTotalTimeoutMs(int ms) { totalTimeoutMs_ = ms; }
    bool followsRedirects() const { return followRedirects_; }
    void setFollowRedirects(bool follow) { followRedirects_ = follow; }
    int stallTimeoutMs() const { return stallTimeoutMs_; }
    void setStallTimeoutMs(int ms) { stallTimeoutMs_ = ms; }

    // The stall bound new clients start with: kStallTimeoutMs unless replaced (tests).
    static int defaultStallTimeoutMs();
    static void setDefaultStallTimeoutMs(int ms);

    HttpReply* get(const QString& url);
    HttpReply* put(const QString& url, const QByteArray& body = QByteArray());

    // GET url streamed into the hidden partial file beside targetPath (partialPath), which
    // replaces targetPath only when the answer is 2xx, complete, flushed to disk and, when
    // expectedSha256 (hex) is given, matching it; the hash is taken while the bytes arrive.
    // A body cut short (connection lost, stalled, the reply destroyed) keeps the partial
    // file when the answer named an ETag or Last-Modified; the next download of the same
    // url into the same target continues it with Range and If-Range (a 200 starts over).
    // cancel(), a checksum mismatch or a write error remove it. An existing targetPath is
    // left as it was on every failure.
    HttpReply* download(const QString& url, const QString& targetPath,
                        const QString& expectedSha256 = QString());

    // The partial file of a download into targetPath; its address and validator are kept
    // beside it in partialPath + ".meta".
    static QString partialPath(const QString& targetPath);
    // Removes the partial files in folder last written more than maxAgeDays ago; how many
    // were removed.
    static int removeStalePartials(const QString& folder, int maxAgeDays = 7);

private:
    // Makes and starts the reply's transfer once libcurl is loaded; prepare sets what the
    // kind of request needs.
    HttpReply* start(HttpReply* reply, std::function<void(detail::HttpTransfer&)> prepare);
    int connectTimeoutMs_;
    int totalTimeoutMs_ = 0;
    bool followRedirects_ = false;
    int stallTimeoutMs_;
};

}  // namespace pkg_platform
