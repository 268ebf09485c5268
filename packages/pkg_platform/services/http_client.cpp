#include "pkg_platform/services/http_client.h"

#include <atomic>
#include <cstring>
#include <memory>

#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>

#include "pkg_core/utils/repository_address.h"
#include "pkg_platform/common/curl_library.h"
#include "pkg_platform/common/curl_worker.h"
#include "pkg_platform/common/on_finished.h"
#include "pkg_platform/services/partial_download.h"

namespace pkg_platform {

namespace detail {

namespace {

// The body of an answer that is not an installer is kept for the error message only; a huge
// error page must not fill the memory.
constexpr qsizetype kMaxErrorBody = 64 * 1024;

QString mebibytes(qint64 bytes) {
    return QString::number(bytes / (1024.0 * 1024.0)) + QStringLiteral(" MiB");
}

// The kind of a failure curl reports; the texts are curl's own.
FailureKind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return FailureKind::invalidRequest;
        case CURLE_FILESIZE_EXCEEDED:
        case CURLE_TOO_MANY_REDIRECTS:
            return FailureKind::refusedAnswer;
        case CURLE_FAILED_INIT:
            // An option this libcurl refuses.
            return FailureKind::libraryMissing;
        case CURLE_ABORTED_BY_CALLBACK:
            return FailureKind::cancelled;
        case CURLE_WRITE_ERROR:
            return FailureKind::writeFailure;
        default:
            return FailureKind::network;
    }
}

}  // namespace

class HttpTransfer : public Transfer {
public:
    // url is used for the request; shownUrl (without credentials) for everything else.
    HttpTransfer(QString method, QString url, QString shownUrl)
        : method_(std::move(method)), url_(std::move(url)), shownUrl_(std::move(shownUrl)) {
        const QUrl parsed(url_);
        secure_ = parsed.scheme() == QStringLiteral("https");
        const QString decoded =
            parsed.password(QUrl::FullyDecoded).isEmpty()
                ? parsed.userName(QUrl::FullyDecoded)
                : parsed.userName(QUrl::FullyDecoded) + u':' + parsed.password(QUrl::FullyDecoded);
        for (const QString& info : {parsed.userInfo(QUrl::FullyEncoded), decoded}) {
            if (!info.isEmpty() && !userInfos_.contains(info)) {
                userInfos_ << info;
            }
        }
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

    ~HttpTransfer() override { curl_slist_free_all(headers_); }

    void setConnectTimeout(int ms) {
        if (ms > 0) {
            curl_easy_setopt(easy(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ms));
        }
    }

    // Queries follow redirects (a server that moved to https keeps answering): from http to
    // http or https, from https to https only, so that nothing asked for over TLS (such as an
    // installer's checksum) is answered in the clear.
    void setFollowRedirects(bool follow) {
        if (follow) {
            curl_easy_setopt(easy(), CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy(), CURLOPT_MAXREDIRS, 10L);
            require(CURLOPT_REDIR_PROTOCOLS_STR, secure_ ? "https" : "http,https",
                    "CURLOPT_REDIR_PROTOCOLS_STR");
        }
    }

    void setTotalTimeout(int ms) {
        if (ms > 0) {
            curl_easy_setopt(easy(), CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
        }
    }

    void setCaFile(const QString& file) { caFile_ = file; }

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
        curl_easy_setopt(easy(), CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
        curl_easy_setopt(easy(), CURLOPT_HEADERDATA, this);
        // Pieces of 256 KiB instead of 16: a sixteenth of the calls and writes for an installer
        // of hundreds of megabytes.
        curl_easy_setopt(easy(), CURLOPT_BUFFERSIZE, 256L * 1024);
    }

    // An explicit cancel leaves nothing behind; a transfer stopped otherwise (its reply
    // destroyed, the program quitting) keeps its partial file for a resume.
    void discardOnCancel() { discardOnCancel_ = true; }

    void attach(HttpReply* reply) {
        reply_ = reply;
        setReceiver(reply);
    }

    // Hands the transfer to the worker: at once, or after what must be read from files first
    // (the partial file and its hash, extra authorities) has been read on a pool thread, so
    // that neither the UI thread nor the worker waits for the disk.
    static void launch(std::shared_ptr<HttpTransfer> transfer) {
        if (transfer->targetPath_.isEmpty()) {
            // curl refuses an answer that announces more; onWrite one that streams more.
            curl_easy_setopt(transfer->easy(), CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(HttpClient::kMaxAnswerBytes));
        }
        if (transfer->targetPath_.isEmpty() && transfer->caFile_.isEmpty()) {
            CurlWorker::instance().start(std::move(transfer));
            return;
        }
        QThreadPool::globalInstance()->start([transfer = std::move(transfer)]() mutable {
            transfer->prepare();
            CurlWorker::instance().start(std::move(transfer));
        });
    }

    bool startOnWorker() override { return localError_.isEmpty() && !isCancelled(); }

    void done(CURLcode code) override {
        long status = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);

        bool ok = false;
        QString error;
        FailureKind kind = FailureKind::none;
        Leave leave = Leave::asItWas;
        QString sha;
        if (!localError_.isEmpty()) {
            error = localError_;
            kind = localKind_;
            leave = localLeave_;
        } else if (hasStalled()) {
            error = QStringLiteral("%1 %2: The server stopped sending for %3")
                        .arg(method_, shownUrl_, secondsText(stallMs()));
            kind = FailureKind::stalled;
            leave = Leave::continuable;
        } else if (isCancelled() || code == CURLE_ABORTED_BY_CALLBACK) {
            error = QStringLiteral("Cancelled");
            kind = FailureKind::cancelled;
            leave = discardOnCancel_ ? Leave::nothing : Leave::continuable;
        } else if (code != CURLE_OK && !(bodyCut_ && code == CURLE_WRITE_ERROR)) {
            error = curlFailure(code, &kind);
            leave = Leave::continuable;
        } else if (targetPath_.isEmpty()) {
            ok = true;
        } else if (answer_ == Answer::installer && partial_->isStarted()) {
            ok = finishInstaller(&sha, &error, &kind, &leave);
        } else if (answer_ == Answer::installer && !continuing_) {
            // A 200 without a body is no installer, and must not empty the user's file.
            error =
                QStringLiteral("%1 %2: HTTP status 200 with an empty body").arg(method_, shownUrl_);
            kind = FailureKind::refusedAnswer;
        } else if (partial_->heldSize() > 0 &&
                   ((answer_ == Answer::installer && continuing_) || status == 416)) {
            // Nothing follows what is held (a 416, or a continuation without bytes): what is
            // held is the file, if it is complete and right; else it goes and the download
            // starts over, once.
            const qint64 held = partial_->heldSize();
            sha = partial_->digest();
            const bool matches = expectedSha256_.isEmpty() || sha == expectedSha256_;
            const bool complete = (rangeTotal_ >= 0 && held == rangeTotal_) ||
                                  (!expectedSha256_.isEmpty() && sha == expectedSha256_);
            if (sha.isEmpty()) {
                error = partial_->errorText();
                kind = partial_->failureKind();
                leave = Leave::nothing;
            } else if (complete && matches) {
                ok = commit(&error, &kind, &leave);
                received_ = held;
                total_ = held;
            } else if (!restarted_) {
                startOverWhole();
                return;
            } else {
                error = QStringLiteral("%1 %2: HTTP status %3 and nothing to continue")
                            .arg(method_, shownUrl_, QString::number(status));
                kind = FailureKind::refusedAnswer;
                leave = Leave::nothing;
            }
        } else {
            error = QStringLiteral("%1 %2: HTTP status %3")
                        .arg(method_, shownUrl_, QString::number(status));
            kind = FailureKind::refusedAnswer;
        }
        if (partial_) {
            settlePartial(ok, leave);
        }
        if (ok) {
            kind = FailureKind::none;
        }

        HttpResponse response;
        response.status = static_cast<int>(status);
        char* type = nullptr;
        curl_easy_getinfo(easy(), CURLINFO_CONTENT_TYPE, &type);
        response.contentType = type != nullptr ? QString::fromUtf8(type) : QString();
        response.body = std::move(body_);
        const qint64 received = received_;
        const qint64 total = total_;
        HttpReply* reply = reply_;
        post([reply, ok, error = hidden(error), kind, response, sha, received, total,
              path = ok && !targetPath_.isEmpty() ? targetPath_ : QString()] {
            if (received != reply->lastReceived_ || total != reply->lastTotal_) {
                reply->lastReceived_ = received;
                reply->lastTotal_ = total;
                emit reply->progress(received, total);
            }
            reply->finished_ = true;
            reply->succeeded_ = ok;
            reply->errorText_ = error;
            reply->failureKind_ = kind;
            reply->response_ = response;
            reply->sha256_ = sha;
            reply->filePath_ = path;
            emit reply->finished();
        });
    }

private:
    // What an answer to a download is, known once its headers are complete.
    enum class Answer { none, installer, other };
    // What a failed download leaves of its partial file.
    enum class Leave {
        // Everything as it was before (nothing of this answer reached the file).
        asItWas,
        // What arrived, when it can be continued; else nothing.
        continuable,
        // Nothing: the part and the meta are removed.
        nothing,
        // The part: complete and verified, only a later step failed.
        verified,
    };

    // Pool thread, before the worker sees the transfer.
    void prepare() {
        if (!caFile_.isEmpty()) {
            const QString problem = addAuthorities(caFile_);
            if (!problem.isEmpty()) {
                fail(FailureKind::invalidRequest,
                     QStringLiteral("%1 %2: %3").arg(method_, shownUrl_, problem));
                return;
            }
        }
        if (targetPath_.isEmpty()) {
            return;
        }
        partial_ = std::make_unique<PartialDownload>(targetPath_, shownUrl_);
        if (!partial_->acquire() || !partial_->load([this] { return isCancelled(); })) {
            if (partial_->failureKind() != FailureKind::cancelled) {
                fail(partial_->failureKind(), partial_->errorText());
            }
            return;
        }
        if (partial_->heldSize() > 0) {
            // The held part continues where it stopped, unless the file on the server has
            // changed since (If-Range: then the answer is the whole file).
            curl_easy_setopt(easy(), CURLOPT_RANGE,
                             (QByteArray::number(partial_->heldSize()) + '-').constData());
            headers_ =
                curl_slist_append(headers_, ("If-Range: " + partial_->heldValidator()).constData());
            curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, headers_);
        }
    }

    // Records a failure found on the way; false, for the callbacks to return.
    bool fail(FailureKind kind, const QString& text, Leave leave = Leave::asItWas) {
        if (localError_.isEmpty()) {
            localKind_ = kind;
            localError_ = text;
            localLeave_ = leave;
        }
        return false;
    }

    // The text and kind of a failure curl reports.
    QString curlFailure(CURLcode code, FailureKind* kind) {
        long redirects = 0;
        curl_easy_getinfo(easy(), CURLINFO_REDIRECT_COUNT, &redirects);
        if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0) {
            // A redirect to a scheme that is not followed: curl has made its address the
            // effective one.
            char* target = nullptr;
            curl_easy_getinfo(easy(), CURLINFO_REDIRECT_URL, &target);
            if (target == nullptr) {
                curl_easy_getinfo(easy(), CURLINFO_EFFECTIVE_URL, &target);
            }
            const QString where = pkg_core::addressWithoutCredentials(
                target != nullptr ? QString::fromUtf8(target) : QString());
            *kind = FailureKind::refusedAnswer;
            return QStringLiteral("%1 %2: redirected to %3, which is not followed: %4")
                .arg(method_, shownUrl_, where,
                     secure_ ? QStringLiteral("an https request follows https addresses only")
                             : QStringLiteral("only http and https addresses are followed"));
        }
        if (code == CURLE_FILESIZE_EXCEEDED && targetPath_.isEmpty()) {
            *kind = FailureKind::refusedAnswer;
            return tooLarge();
        }
        *kind = kindOf(code);
        return QStringLiteral("%1 %2: %3").arg(method_, shownUrl_, errorText(code));
    }

    QString tooLarge() const {
        return QStringLiteral("The answer of %1 %2 is larger than %3")
            .arg(method_, shownUrl_, mebibytes(HttpClient::kMaxAnswerBytes));
    }

    // A text as it may be shown: the credentials of the address taken out, should a
    // message of curl's quote the address.
    QString hidden(QString text) const {
        if (userInfos_.isEmpty()) {
            return text;
        }
        text.replace(url_, shownUrl_);
        for (const QString& info : userInfos_) {
            text.replace(info + u'@', QString());
        }
        return text;
    }

    // A complete installer answer: checked, then moved into place.
    bool finishInstaller(QString* sha, QString* error, FailureKind* kind, Leave* leave) {
        *sha = partial_->digest();
        if (sha->isEmpty()) {
            // A digest that could not be taken checks nothing: the file is not kept.
            *error = partial_->errorText();
            *kind = partial_->failureKind();
            *leave = Leave::nothing;
            return false;
        }
        if (!expectedSha256_.isEmpty() && expectedSha256_ != *sha) {
            *error = QStringLiteral("Checksum mismatch for %1: expected %2, received %3")
                         .arg(QFileInfo(targetPath_).fileName(), expectedSha256_, *sha);
            *kind = FailureKind::checksumMismatch;
            *leave = Leave::nothing;
            return false;
        }
        return commit(error, kind, leave);
    }

    bool commit(QString* error, FailureKind* kind, Leave* leave) {
        if (partial_->commit()) {
            return true;
        }
        *error = partial_->errorText();
        *kind = partial_->failureKind();
        // Complete and verified: kept for the next try, which finds it whole (416).
        *leave = Leave::verified;
        return false;
    }

    // What is held is not the file: dropped, and the whole file asked for, once.
    void startOverWhole() {
        restarted_ = true;
        partial_->discard();
        curl_easy_setopt(easy(), CURLOPT_RANGE, nullptr);
        curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers_);
        headers_ = nullptr;
        answer_ = Answer::none;
        continuing_ = false;
        rangeStart_ = -1;
        rangeTotal_ = -1;
        etag_.clear();
        lastModified_.clear();
        body_.clear();
        bodyCut_ = false;
        offset_ = 0;
        requestRestart();
    }

    // The partial file after the transfer, then the lock let go.
    void settlePartial(bool ok, Leave leave) {
        if (!ok) {
            switch (leave) {
                case Leave::asItWas:
                case Leave::verified:
                    partial_->keep();
                    break;
                case Leave::continuable:
                    if (partial_->isStarted() && !partial_->isContinuable()) {
                        partial_->discard();
                    } else {
                        partial_->keep();
                    }
                    break;
                case Leave::nothing:
                    partial_->discard();
                    break;
            }
        }
        partial_->release();
    }

    // Worker thread, once the headers of an answer are complete: what the answer is. Anything
    // else than an installer (a 200, or a 206 continuing the held part as asked) or an error
    // status (kept for the message) ends the transfer here.
    bool headersComplete() {
        long status = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
        if (status < 200) {
            // An interim answer; the final one follows.
            return true;
        }
        if (status == 200) {
            answer_ = Answer::installer;
            continuing_ = false;
            offset_ = 0;
            return true;
        }
        if (status == 206) {
            const qint64 held = partial_->heldSize();
            if (held > 0 && rangeStart_ == held) {
                answer_ = Answer::installer;
                continuing_ = true;
                offset_ = held;
                return true;
            }
            return fail(FailureKind::refusedAnswer,
                        QStringLiteral("%1 %2: the server sent a range that was not asked for "
                                       "(HTTP status 206)")
                            .arg(method_, shownUrl_));
        }
        if (status < 300) {
            return fail(FailureKind::refusedAnswer,
                        QStringLiteral("%1 %2: HTTP status %3 is not an installer")
                            .arg(method_, shownUrl_, QString::number(status)));
        }
        answer_ = Answer::other;
        return true;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<HttpTransfer*>(user);
        const size_t n = size * count;
        if (self->isCancelled()) {
            return 0;
        }
        if (self->targetPath_.isEmpty()) {
            // Stopped as soon as the bound is passed: memory stays flat however long a
            // server streams.
            if (self->body_.size() + static_cast<qint64>(n) > HttpClient::kMaxAnswerBytes) {
                self->fail(FailureKind::refusedAnswer, self->tooLarge());
                return 0;
            }
            self->body_.append(data, static_cast<qsizetype>(n));
            return n;
        }
        if (self->answer_ != Answer::installer) {
            const qsizetype room = kMaxErrorBody - self->body_.size();
            self->body_.append(data, qMin(room, static_cast<qsizetype>(n)));
            if (static_cast<qsizetype>(n) > room) {
                // Enough for the message; the rest is not waited for.
                self->bodyCut_ = true;
                return 0;
            }
            return n;
        }
        PartialDownload& partial = *self->partial_;
        if (!partial.isStarted()) {
            const QByteArray validator = !self->etag_.isEmpty() ? self->etag_ : self->lastModified_;
            const bool started =
                self->continuing_ ? partial.continueHeld(validator) : partial.startOver(validator);
            if (!started) {
                self->fail(partial.failureKind(), partial.errorText(), Leave::nothing);
                return 0;
            }
        }
        if (!partial.write(data, static_cast<qint64>(n))) {
            self->fail(partial.failureKind(), partial.errorText(), Leave::nothing);
            return 0;
        }
        return n;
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
            self->rangeTotal_ = -1;
            self->answer_ = Answer::none;
            return n;
        }
        if (line.isEmpty()) {
            return self->headersComplete() ? n : 0;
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
        } else if (name == "content-range") {
            self->readContentRange(value);
        }
        return n;
    }

    // "bytes <first>-<last>/<total>" or "bytes */<total>"; unknown parts stay -1.
    void readContentRange(const QByteArray& value) {
        if (!value.startsWith("bytes ")) {
            return;
        }
        const QByteArray field = value.mid(6).trimmed();
        const qsizetype slash = field.indexOf('/');
        if (slash < 0) {
            return;
        }
        bool ok = false;
        const qint64 total = field.mid(slash + 1).toLongLong(&ok);
        rangeTotal_ = ok && total >= 0 ? total : -1;
        const QByteArray range = field.left(slash);
        const qsizetype dash = range.indexOf('-');
        if (dash > 0) {
            const qint64 start = range.left(dash).toLongLong(&ok);
            rangeStart_ = ok && start >= 0 ? start : -1;
        }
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

    QString method_;
    QString url_;
    QString shownUrl_;
    // The user information of url_, as written and decoded: never shown.
    QStringList userInfos_;
    bool secure_ = false;
    QString caFile_;
    HttpReply* reply_ = nullptr;
    QByteArray body_;
    // The body of an answer that is not an installer was cut at kMaxErrorBody.
    bool bodyCut_ = false;
    QByteArray upload_;
    size_t uploaded_ = 0;
    QString targetPath_;
    QString expectedSha256_;
    std::unique_ptr<PartialDownload> partial_;
    Answer answer_ = Answer::none;
    // The answer continues the held part (a 206 as asked).
    bool continuing_ = false;
    // The held part was dropped and the whole file asked for (only once).
    bool restarted_ = false;
    // Bytes held before this answer: the start of its progress.
    qint64 offset_ = 0;
    qint64 rangeStart_ = -1;
    qint64 rangeTotal_ = -1;
    QByteArray etag_;
    QByteArray lastModified_;
    curl_slist* headers_ = nullptr;
    std::atomic<bool> discardOnCancel_{false};
    QString localError_;
    FailureKind localKind_ = FailureKind::none;
    Leave localLeave_ = Leave::asItWas;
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

HttpReply* HttpClient::start(HttpReply* reply, const QString& url,
                             std::function<void(detail::HttpTransfer&)> prepare) {
    // The client's settings as they are now, even when the transfer is made later.
    const int connectTimeoutMs = connectTimeoutMs_;
    const int totalTimeoutMs = totalTimeoutMs_;
    const bool followRedirects = followRedirects_;
    const int stallTimeoutMs = stallTimeoutMs_;
    const QString caFile = caFile_;
    detail::whenCurlLoaded(reply, [=, prepare = std::move(prepare)](const QString& failure) {
        if (!failure.isEmpty()) {
            // Without libcurl each request fails on its own, never the program. Queued: the
            // caller connects to finished() after start() returns.
            QMetaObject::invokeMethod(
                reply,
                [reply, failure] {
                    reply->finished_ = true;
                    reply->failureKind_ = reply->cancelRequested_ ? FailureKind::cancelled
                                                                  : FailureKind::libraryMissing;
                    reply->errorText_ =
                        reply->cancelRequested_
                            ? QStringLiteral("Cancelled")
                            : reply->method_ + u' ' + reply->url_ + QStringLiteral(": ") + failure;
                    emit reply->finished();
                },
                Qt::QueuedConnection);
            return;
        }
        auto transfer = std::make_shared<detail::HttpTransfer>(reply->method(), url, reply->url());
        prepare(*transfer);
        transfer->setConnectTimeout(connectTimeoutMs);
        transfer->setTotalTimeout(totalTimeoutMs);
        transfer->setFollowRedirects(followRedirects);
        transfer->setStallTimeoutMs(stallTimeoutMs);
        transfer->setCaFile(caFile);
        transfer->attach(reply);
        reply->transfer_ = transfer;
        if (reply->cancelRequested_) {
            // Cancelled while libcurl loaded: the worker ends it before it connects.
            transfer->discardOnCancel();
            transfer->cancel();
        }
        detail::HttpTransfer::launch(std::move(transfer));
    });
    return reply;
}

HttpReply* HttpClient::get(const QString& url) {
    return start(
        new HttpReply(QStringLiteral("GET"), pkg_core::addressWithoutCredentials(url), this), url,
        [](detail::HttpTransfer&) {});
}

HttpReply* HttpClient::put(const QString& url, const QByteArray& body) {
    return start(
        new HttpReply(QStringLiteral("PUT"), pkg_core::addressWithoutCredentials(url), this), url,
        [body](detail::HttpTransfer& transfer) { transfer.setUpload(body); });
}

QString HttpClient::partialPath(const QString& targetPath) {
    return PartialDownload::partPath(targetPath);
}

HttpReply* HttpClient::download(const QString& url, const QString& targetPath,
                                const QString& expectedSha256) {
    return start(
        new HttpReply(QStringLiteral("GET"), pkg_core::addressWithoutCredentials(url), this), url,
        [targetPath, expectedSha256](detail::HttpTransfer& transfer) {
            transfer.setTarget(targetPath, expectedSha256);
        });
}

}  // namespace pkg_platform
