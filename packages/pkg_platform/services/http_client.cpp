#include "pkg_platform/services/http_client.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QPointer>

#include "pkg_platform/common/curl_library.h"
#include "pkg_platform/common/curl_worker.h"
#include "pkg_platform/common/on_finished.h"
#include "pkg_platform/utils/sha256.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pkg_platform {

namespace detail {

namespace {

// The body of a refused download is kept for the error message only; a huge error page
// must not fill the memory.
constexpr qsizetype kMaxErrorBody = 64 * 1024;

// How much of a download may wait in the page cache before it is handed to the disk.
constexpr qint64 kWritebackChunk = 8 * 1024 * 1024;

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

    ~HttpTransfer() override {
        closeFile();
        curl_slist_free_all(headers_);
    }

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
        partPath_ = HttpClient::partialPath(targetPath_);
        metaPath_ = partPath_ + QStringLiteral(".meta");
        curl_easy_setopt(easy(), CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
        curl_easy_setopt(easy(), CURLOPT_HEADERDATA, this);
        // Pieces of 256 KiB instead of 16: a sixteenth of the calls and writes for an installer
        // of hundreds of megabytes.
        curl_easy_setopt(easy(), CURLOPT_BUFFERSIZE, 256L * 1024);
        // A partial file of the same address continues where it stopped, unless the file on
        // the server has changed since (If-Range: then the answer is the whole file).
        QFile meta(metaPath_);
        const qint64 have = QFileInfo(partPath_).size();
        if (have > 0 && meta.size() < 4096 && meta.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = meta.readAll().split('\n');
            if (lines.size() >= 2 && QString::fromUtf8(lines.at(0)) == url_ &&
                !lines.at(1).isEmpty()) {
                resumeFrom_ = have;
                validator_ = lines.at(1);
                curl_easy_setopt(easy(), CURLOPT_RANGE,
                                 (QByteArray::number(have) + '-').constData());
                headers_ = curl_slist_append(headers_, ("If-Range: " + validator_).constData());
                curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, headers_);
            }
        }
    }

    // An explicit cancel leaves nothing behind; a transfer stopped otherwise (its reply
    // destroyed, the program quitting) keeps its partial file for a resume.
    void discardOnCancel() { discardOnCancel_ = true; }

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
        if (!ok && !targetPath_.isEmpty()) {
            // A body cut short keeps what arrived when it can be continued; a cancel, a
            // wrong checksum or a local error leaves nothing. An answer that never reached
            // the file leaves an earlier partial file as it was.
            const bool broken = discardOnCancel_ || !localError_.isEmpty() ||
                                error.startsWith(QStringLiteral("Checksum mismatch"));
            if (!broken && file_ != nullptr && !validator_.isEmpty()) {
                closeFile();
            } else if (broken || file_ != nullptr) {
                discardFile();
            }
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
        if (!self->writePiece(data, n)) {
            self->localError_ =
                QStringLiteral("Cannot write %1: %2").arg(self->partPath_, systemError(errno));
            return 0;
        }
        return n;
    }

    // Writes and hashes one piece; every 8 MiB, hands what arrived so far to the disk without
    // waiting for it, so that the flush before the file is committed finds little left to
    // write instead of the whole file. False, with errno set, when the file cannot be written.
    bool writePiece(const char* data, size_t n) {
        if (std::fwrite(data, 1, n, file_) != n) {
            return false;
        }
        hash_.addData(QByteArrayView(data, static_cast<qsizetype>(n)));
        written_ += static_cast<qint64>(n);
        if (written_ - writebackFrom_ < kWritebackChunk) {
            return true;
        }
        if (std::fflush(file_) != 0) {
            return false;
        }
#ifdef Q_OS_LINUX
        // Only a hint: the flush before the commit still checks that everything was written.
        ::sync_file_range(fileno(file_), offset_ + writebackFrom_, written_ - writebackFrom_,
                          SYNC_FILE_RANGE_WRITE);
#endif
        writebackFrom_ = written_;
        return true;
    }

    // Keeps the validators and the range of the final answer (after any interim one).
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<HttpTransfer*>(user);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            self->etag_.clear();
            self->lastModified_.clear();
            self->rangeStart_ = -1;
            return n;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            return n;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "etag") {
            self->etag_ = value;
        } else if (name == "last-modified") {
            self->lastModified_ = value;
        } else if (name == "content-range" && value.startsWith("bytes ")) {
            bool ok = false;
            const qint64 start = value.mid(6, value.indexOf('-') - 6).toLongLong(&ok);
            self->rangeStart_ = ok ? start : -1;
        }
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
        // A continued download counts what the partial file already held.
        const qint64 total = dltotal > 0 ? self->offset_ + static_cast<qint64>(dltotal) : -1;
        const qint64 now = self->offset_ + static_cast<qint64>(dlnow);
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

    // Opens the hidden partial file beside the target: appended to for a 206 that continues
    // it (its bytes hashed first, so the checksum covers the whole file), else started anew.
    bool openFile() {
        long status = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
        const bool append = status == 206;
        if (append && (resumeFrom_ <= 0 || rangeStart_ != resumeFrom_)) {
            localError_ = QStringLiteral("%1 %2: the server sent a range that was not asked for")
                              .arg(method_, url_);
            return false;
        }
        file_ = openNoFollow(partPath_, append);
        if (file_ == nullptr) {
            localError_ = QStringLiteral("Cannot create %1: %2").arg(partPath_, systemError(errno));
            return false;
        }
        if (append) {
            if (!hashExisting()) {
                return false;
            }
            offset_ = resumeFrom_;
        }
        validator_ = !etag_.isEmpty() ? etag_ : lastModified_;
        writeMeta();
        return true;
    }

    bool hashExisting() {
        std::FILE* in = std::fopen(QFile::encodeName(partPath_).constData(), "rb");
        if (in == nullptr) {
            localError_ = QStringLiteral("Cannot read %1: %2").arg(partPath_, systemError(errno));
            return false;
        }
        std::vector<char> buffer(1 << 20);
        qint64 total = 0;
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
            hash_.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
            total += static_cast<qint64>(n);
        }
        std::fclose(in);
        if (total != resumeFrom_) {
            localError_ = QStringLiteral("%1 changed while it was continued").arg(partPath_);
            return false;
        }
        return true;
    }

    // The address and validator that a later download needs to continue the partial file;
    // without a validator there is nothing to guard a continuation with.
    void writeMeta() {
        if (validator_.isEmpty()) {
            std::remove(QFile::encodeName(metaPath_).constData());
            return;
        }
        std::FILE* meta = openNoFollow(metaPath_, false);
        if (meta != nullptr) {
            const QByteArray text = url_.toUtf8() + '\n' + validator_ + '\n';
            std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), meta);
            std::fclose(meta);
        }
    }

    // Never follows a symbolic link planted under the partial file's name.
    static std::FILE* openNoFollow(const QString& path, bool append) {
#ifdef Q_OS_UNIX
        const int fd = ::open(
            QFile::encodeName(path).constData(),
            O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
        return fd < 0 ? nullptr : ::fdopen(fd, append ? "ab" : "wb");
#else
        return std::fopen(QFile::encodeName(path).constData(), append ? "ab" : "wb");
#endif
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
            return QStringLiteral("Cannot write %1: %2").arg(partPath_, systemError(flushError));
        }
        if (std::rename(QFile::encodeName(partPath_).constData(),
                        QFile::encodeName(targetPath_).constData()) != 0) {
            return QStringLiteral("Cannot replace %1: %2").arg(targetPath_, systemError(errno));
        }
        std::remove(QFile::encodeName(metaPath_).constData());
        return QString();
    }

    void closeFile() {
        if (file_ != nullptr) {
            std::fflush(file_);
            std::fclose(file_);
            file_ = nullptr;
        }
    }

    void discardFile() {
        closeFile();
        if (!partPath_.isEmpty()) {
            std::remove(QFile::encodeName(partPath_).constData());
            std::remove(QFile::encodeName(metaPath_).constData());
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
    QString partPath_;
    QString metaPath_;
    std::FILE* file_ = nullptr;
    qint64 resumeFrom_ = 0;
    qint64 offset_ = 0;
    // Bytes of this answer written to the file, and how many of them were handed to the disk.
    qint64 written_ = 0;
    qint64 writebackFrom_ = 0;
    qint64 rangeStart_ = -1;
    QByteArray validator_;
    QByteArray etag_;
    QByteArray lastModified_;
    curl_slist* headers_ = nullptr;
    std::atomic<bool> discardOnCancel_{false};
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
    if (!transfer_) {
        // Not started yet: libcurl is still loading.
        cancelRequested_ = true;
        return;
    }
    if (!finished_) {
        transfer_->discardOnCancel();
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

HttpReply* HttpClient::start(HttpReply* reply, std::function<void(detail::HttpTransfer&)> prepare) {
    // The client's settings as they are now, even when the transfer is made later.
    const int connectTimeoutMs = connectTimeoutMs_;
    const int totalTimeoutMs = totalTimeoutMs_;
    const bool followRedirects = followRedirects_;
    const int stallTimeoutMs = stallTimeoutMs_;
    detail::whenCurlLoaded(reply, [=, prepare = std::move(prepare)] {
        auto transfer = std::make_shared<detail::HttpTransfer>(reply->method(), reply->url());
        prepare(*transfer);
        transfer->setConnectTimeout(connectTimeoutMs);
        transfer->setTotalTimeout(totalTimeoutMs);
        transfer->setFollowRedirects(followRedirects);
        transfer->setStallTimeoutMs(stallTimeoutMs);
        transfer->attach(reply);
        reply->transfer_ = transfer;
        if (reply->cancelRequested_) {
            // Cancelled while libcurl loaded: the worker ends it before it connects.
            transfer->discardOnCancel();
            transfer->cancel();
        }
        detail::CurlWorker::instance().start(std::move(transfer));
    });
    return reply;
}

HttpReply* HttpClient::get(const QString& url) {
    return start(new HttpReply(QStringLiteral("GET"), url, this), [](detail::HttpTransfer&) {});
}

HttpReply* HttpClient::put(const QString& url, const QByteArray& body) {
    return start(new HttpReply(QStringLiteral("PUT"), url, this),
                 [body](detail::HttpTransfer& transfer) { transfer.setUpload(body); });
}

QString HttpClient::partialPath(const QString& targetPath) {
    const QFileInfo target(targetPath);
    return target.dir().filePath(u'.' + target.fileName() + QStringLiteral(".part"));
}

int HttpClient::removeStalePartials(const QString& folder, int maxAgeDays) {
    const QDateTime limit = QDateTime::currentDateTimeUtc().addDays(-maxAgeDays);
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral(".*.part"), QStringLiteral(".*.part.meta")},
                                   QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.lastModified().toUTC() < limit && QFile::remove(entry.filePath())) {
            ++removed;
        }
    }
    return removed;
}

HttpReply* HttpClient::download(const QString& url, const QString& targetPath,
                                const QString& expectedSha256) {
    return start(new HttpReply(QStringLiteral("GET"), url, this),
                 [targetPath, expectedSha256](detail::HttpTransfer& transfer) {
                     transfer.setTarget(targetPath, expectedSha256);
                 });
}

}  // namespace pkg_platform
