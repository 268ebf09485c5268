#include "pkg_platform/services/http_client.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <QPointer>

#include "pkg_platform/common/curl_worker.h"
#include "pkg_platform/common/on_finished.h"
#include "pkg_platform/utils/sha256.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace pkg_platform {

namespace detail {

namespace {

// The body of a refused download is kept for the error message only; a huge error page
// must not fill the memory.
constexpr qsizetype kMaxErrorBody = 64 * 1024;

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

class HttpTransfer : public Transfer {
public:
    HttpTransfer(QString method, QString url) : method_(std::move(method)), url_(std::move(url)) {
        curl_easy_setopt(easy(), CURLOPT_URL, url_.toUtf8().constData());
        setHostKey(url_);
        curl_easy_setopt(easy(), CURLOPT_FOLLOWLOCATION, 0L);
        // An address from a configuration file must not reach local files or other schemes.
        require(CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
        require(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
        require(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
        // A peer that vanishes (a laptop asleep, a dropped VPN) is noticed on an idle
        // kept-alive connection too.
        curl_easy_setopt(easy(), CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(easy(), CURLOPT_TCP_KEEPIDLE, 30L);
        curl_easy_setopt(easy(), CURLOPT_TCP_KEEPINTVL, 15L);
        curl_easy_setopt(easy(), CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
        curl_easy_setopt(easy(), CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy(), CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
        curl_easy_setopt(easy(), CURLOPT_XFERINFODATA, this);
    }

    ~HttpTransfer() override { discardFile(); }

    void setConnectTimeout(int ms) {
        if (ms > 0) {
            curl_easy_setopt(easy(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ms));
        }
    }

    // Queries follow redirects (a server that moved to https keeps answering), only to
    // http and https.
    void setFollowRedirects(bool follow) {
        if (follow) {
            curl_easy_setopt(easy(), CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy(), CURLOPT_MAXREDIRS, 10L);
            require(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "CURLOPT_REDIR_PROTOCOLS_STR");
        }
    }

    void setTotalTimeout(int ms) {
        if (ms > 0) {
            curl_easy_setopt(easy(), CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
        }
    }

    void setUpload(const QByteArray& body) {
        upload_ = body;
        curl_easy_setopt(easy(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy(), CURLOPT_READFUNCTION, &HttpTransfer::onRead);
        curl_easy_setopt(easy(), CURLOPT_READDATA, this);
    }

    void setTarget(const QString& targetPath, const QString& expectedSha256) {
        targetPath_ = targetPath;
        expectedSha256_ = expectedSha256.toLower();
    }

    void attach(HttpReply* reply) {
        reply_ = reply;
        setReceiver(reply);
    }

    void done(CURLcode code) override {
        long status = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
        char* type = nullptr;
        curl_easy_getinfo(easy(), CURLINFO_CONTENT_TYPE, &type);

        HttpResponse response;
        response.status = static_cast<int>(status);
        response.contentType = type != nullptr ? QString::fromUtf8(type) : QString();
        response.body = std::move(body_);

        bool ok = false;
        QString error;
        QString sha;
        if (!localError_.isEmpty()) {
            error = localError_;
        } else if (hasStalled()) {
            error = QStringLiteral("%1 %2: The server stopped sending for %3")
                        .arg(method_, url_, secondsText(stallMs()));
        } else if (isCancelled() || code == CURLE_ABORTED_BY_CALLBACK) {
            error = QStringLiteral("Cancelled");
        } else if (code != CURLE_OK) {
            error = QStringLiteral("%1 %2: %3").arg(method_, url_, errorText(code));
        } else if (targetPath_.isEmpty()) {
            ok = true;
        } else if (!response.isSuccess()) {
            error =
                method_ + u' ' + url_ + QStringLiteral(": HTTP status ") + QString::number(status);
        } else {
            sha = QString::fromLatin1(hash_.hexResult());
            error = commitFile(sha);
            ok = error.isEmpty();
        }
        if (!ok) {
            discardFile();
        }

        const qint64 received = received_;
        const qint64 total = total_;
        HttpReply* reply = reply_;
        post([reply, ok, error, response, sha, received, total,
              path = ok && !targetPath_.isEmpty() ? targetPath_ : QString()] {
            if (received != reply->lastReceived_ || total != reply->lastTotal_) {
                reply->lastReceived_ = received;
                reply->lastTotal_ = total;
                emit reply->progress(received, total);
            }
            reply->finished_ = true;
            reply->succeeded_ = ok;
            reply->errorText_ = error;
            reply->response_ = response;
            reply->sha256_ = sha;
            reply->filePath_ = path;
            emit reply->finished();
        });
    }

private:
    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<HttpTransfer*>(user);
        const size_t n = size * count;
        if (self->isCancelled()) {
            return 0;
        }
        if (self->targetPath_.isEmpty() || !self->statusIsSuccess()) {
            const qsizetype room = self->targetPath_.isEmpty()
                                       ? static_cast<qsizetype>(n)
                                       : qMax<qsizetype>(0, kMaxErrorBody - self->body_.size());
            self->body_.append(data, qMin(room, static_cast<qsizetype>(n)));
            return n;
        }
        if (self->file_ == nullptr && !self->openFile()) {
            return 0;
        }
        if (std::fwrite(data, 1, n, self->file_) != n) {
            self->localError_ =
                QStringLiteral("Cannot write %1: %2").arg(self->tempPath_, systemError(errno));
            return 0;
        }
        self->hash_.addData(QByteArrayView(data, static_cast<qsizetype>(n)));
        return n;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* user) {
        auto* self = static_cast<HttpTransfer*>(user);
        const size_t left = static_cast<size_t>(self->upload_.size()) - self->uploaded_;
        const size_t n = qMin(left, size * count);
        std::memcpy(buffer, self->upload_.constData() + self->uploaded_, n);
        self->uploaded_ += n;
        return n;
    }

    static int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t,
                          curl_off_t ulnow) {
        auto* self = static_cast<HttpTransfer*>(user);
        if (self->isCancelled() || !self->keepsMoving(dlnow + ulnow)) {
            return 1;
        }
        const qint64 total = dltotal > 0 ? static_cast<qint64>(dltotal) : -1;
        const qint64 now = static_cast<qint64>(dlnow);
        if (now == self->received_ && total == self->total_) {
            return 0;
        }
        self->received_ = now;
        self->total_ = total;
        self->pendingReceived_ = now;
        self->pendingTotal_ = total;
        // One queued report at a time: a fast network must not flood the event loop.
        if (!self->progressQueued_.exchange(true)) {
            HttpReply* reply = self->reply_;
            auto* pendingReceived = &self->pendingReceived_;
            auto* pendingTotal = &self->pendingTotal_;
            auto* queued = &self->progressQueued_;
            self->post([reply, pendingReceived, pendingTotal, queued] {
                queued->store(false);
                const qint64 r = pendingReceived->load();
                const qint64 t = pendingTotal->load();
                if (reply->finished_ || (r == reply->lastReceived_ && t == reply->lastTotal_)) {
                    return;
                }
                reply->lastReceived_ = r;
                reply->lastTotal_ = t;
                emit reply->progress(r, t);
            });
        }
        return 0;
    }

    bool statusIsSuccess() {
        long status = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
        return status >= 200 && status <= 299;
    }

    bool openFile() {
        const QFileInfo target(targetPath_);
        const QString name =
            QStringLiteral(".%1.%2.part")
                .arg(target.fileName())
                .arg(static_cast<qulonglong>(QRandomGenerator::global()->generate()), 8, 16,
                     QLatin1Char('0'));
        tempPath_ = target.dir().filePath(name);
        // "x": never write into a file that someone else created under this name.
        file_ = std::fopen(QFile::encodeName(tempPath_).constData(), "wbx");
        if (file_ == nullptr) {
            localError_ = QStringLiteral("Cannot create %1: %2").arg(tempPath_, systemError(errno));
            tempPath_.clear();
            return false;
        }
        return true;
    }

    // Flushes the temporary file to the disk and moves it over the target; an error text,
    // or empty on success.
    QString commitFile(const QString& sha) {
        if (file_ == nullptr && !openFile()) {
            return localError_;
        }
        if (!expectedSha256_.isEmpty() && expectedSha256_ != sha) {
            return QStringLiteral("Checksum mismatch for %1: expected %2, received %3")
                .arg(QFileInfo(targetPath_).fileName(), expectedSha256_, sha);
        }
        bool flushed = std::fflush(file_) == 0;
#ifdef Q_OS_UNIX
        flushed = flushed && ::fsync(fileno(file_)) == 0;
#endif
        const int flushError = errno;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed || !closed) {
            return QStringLiteral("Cannot write %1: %2").arg(tempPath_, systemError(flushError));
        }
        if (std::rename(QFile::encodeName(tempPath_).constData(),
                        QFile::encodeName(targetPath_).constData()) != 0) {
            return QStringLiteral("Cannot replace %1: %2").arg(targetPath_, systemError(errno));
        }
        tempPath_.clear();
        return QString();
    }

    void discardFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
            file_ = nullptr;
        }
        if (!tempPath_.isEmpty()) {
            std::remove(QFile::encodeName(tempPath_).constData());
            tempPath_.clear();
        }
    }

    QString method_;
    QString url_;
    HttpReply* reply_ = nullptr;
    QByteArray body_;
    QByteArray upload_;
    size_t uploaded_ = 0;
    QString targetPath_;
    QString expectedSha256_;
    QString tempPath_;
    std::FILE* file_ = nullptr;
    Sha256 hash_;
    QString localError_;
    qint64 received_ = 0;
    qint64 total_ = -1;
    std::atomic<qint64> pendingReceived_{0};
    std::atomic<qint64> pendingTotal_{-1};
    std::atomic<bool> progressQueued_{false};
};

}  // namespace detail

HttpReply::HttpReply(QString method, QString url, QObject* parent)
    : QObject(parent), method_(std::move(method)), url_(std::move(url)) {}

HttpReply::~HttpReply() {
    if (transfer_) {
        transfer_->dropReceiver();
        transfer_->cancel();
        detail::CurlWorker::instance().wake();
    }
}

void HttpReply::cancel() {
    if (transfer_ && !finished_) {
        transfer_->cancel();
        detail::CurlWorker::instance().wake();
    }
}

void HttpReply::onFinished(QObject* context, std::function<void(HttpReply&)> fn) {
    detail::onFinished(this, context, std::move(fn));
}

namespace {
std::atomic<int>& defaultStall() {
    static std::atomic<int> ms{HttpClient::kStallTimeoutMs};
    return ms;
}
}  // namespace

int HttpClient::defaultStallTimeoutMs() {
    return defaultStall().load();
}

void HttpClient::setDefaultStallTimeoutMs(int ms) {
    defaultStall().store(ms);
}

HttpClient::HttpClient(int connectTimeoutMs, QObject* parent)
    : QObject(parent),
      connectTimeoutMs_(connectTimeoutMs),
      stallTimeoutMs_(defaultStallTimeoutMs()) {}

HttpReply* HttpClient::start(HttpReply* reply, std::shared_ptr<detail::HttpTransfer> transfer) {
    transfer->setConnectTimeout(connectTimeoutMs_);
    transfer->setTotalTimeout(totalTimeoutMs_);
    transfer->setFollowRedirects(followRedirects_);
    transfer->setStallTimeoutMs(stallTimeoutMs_);
    transfer->attach(reply);
    reply->transfer_ = transfer;
    detail::CurlWorker::instance().start(std::move(transfer));
    return reply;
}

HttpReply* HttpClient::get(const QString& url) {
    auto* reply = new HttpReply(QStringLiteral("GET"), url, this);
    return start(reply, std::make_shared<detail::HttpTransfer>(reply->method(), url));
}

HttpReply* HttpClient::put(const QString& url, const QByteArray& body) {
    auto* reply = new HttpReply(QStringLiteral("PUT"), url, this);
    auto transfer = std::make_shared<detail::HttpTransfer>(reply->method(), url);
    transfer->setUpload(body);
    return start(reply, std::move(transfer));
}

HttpReply* HttpClient::download(const QString& url, const QString& targetPath,
                                const QString& expectedSha256) {
    auto* reply = new HttpReply(QStringLiteral("GET"), url, this);
    auto transfer = std::make_shared<detail::HttpTransfer>(reply->method(), url);
    transfer->setTarget(targetPath, expectedSha256);
    return start(reply, std::move(transfer));
}

}  // namespace pkg_platform
