/*
 * Drives curl transfers on one background thread and brings their results back to the threads of
 * their receivers. A started transfer is queued under a lock, picked up by the worker loop, and
 * then either joins the curl multi handle or waits for a free slot of its host. When it ends, its
 * done() runs on the worker thread, and post() carries a callback from there to the receiver.
 * Callbacks for the application's thread go through one shared dispatcher that runs them in
 * batches; others become single queued events. Start and stop requests cross threads under the
 * worker's mutex, while the maps of running and waiting transfers belong to the worker thread
 * alone.
 */
#include "pkg_platform/common/curl_worker.h"

#include <deque>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>

#include "pkg_core/utils/regular_file.h"
#include "pkg_platform/vo/smtp_settings.h"

namespace pkg_platform::detail {

namespace {
// The system's own bundle is a few hundred kilobytes.
constexpr qint64 kMaxSystemBundleBytes = 16 * 1024 * 1024;
}  // namespace

// Queues results for the UI thread and hands them out a few at a time, yielding to the
// event loop between batches.
class Dispatcher : public QObject {
public:
    // At most one batch is pending, however many results arrive: only the push that turns
    // scheduled_ from false to true posts an event. Forty quick results queued before the first
    // batch are run as 16, 16 and 8.
    void push(std::shared_ptr<Transfer> transfer, std::function<void()> fn) {
        bool schedule = false;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({std::move(transfer), std::move(fn)});
            schedule = !scheduled_;
            scheduled_ = true;
        }
        if (schedule) {
            QMetaObject::invokeMethod(
                this, [this] { runBatch(); }, Qt::QueuedConnection);
        }
    }

private:
    struct Entry {
        std::shared_ptr<Transfer> transfer;
        std::function<void()> fn;
    };

    // The time limit is checked between entries, so one slow callback can overrun it but nothing
    // further starts in that turn.
    void runBatch() {
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < Delivery::kMaxPerTurn && timer.elapsed() < Delivery::kMaxMsPerTurn;
             ++n) {
            Entry entry;
            {
                // The entry is moved out under the lock and run without it, so the worker can push
                // meanwhile and a callback may itself lead to a push.
                std::lock_guard lock(mutex_);
                if (queue_.empty()) {
                    break;
                }
                entry = std::move(queue_.front());
                queue_.pop_front();
            }
            // Receivers are destroyed on this thread only, so the check holds for the call.
            if (entry.transfer->hasReceiver()) {
                entry.fn();
            }
        }
        {
            // The empty check and the clearing of the flag must share one lock. Were they apart, a
            // push in between would see scheduled_ still true, post no event, and its result would
            // sit there until another push.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                scheduled_ = false;
                return;
            }
        }
        QMetaObject::invokeMethod(
            this, [this] { runBatch(); }, Qt::QueuedConnection);
    }

    std::mutex mutex_;
    std::deque<Entry> queue_;
    bool scheduled_ = false;
};

namespace {
// Null until the worker is constructed, after it is destroyed, and when it was constructed without
// a QCoreApplication; post() then queues directly on the receiver.
Dispatcher*& dispatcherSlot() {
    static Dispatcher* dispatcher = nullptr;
    return dispatcher;
}
}  // namespace

QString secondsText(int ms) {
    return QString::number(ms / 1000.0) + QStringLiteral(" s");
}

Transfer::Transfer() : easy_(curl_easy_init()) {
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Keeps curl from using signals for timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
}

Transfer::~Transfer() {
    curl_easy_cleanup(easy_);
}

void Transfer::setReceiver(QObject* receiver) {
    std::lock_guard lock(receiverMutex_);
    receiver_ = receiver;
}

void Transfer::dropReceiver() {
    std::lock_guard lock(receiverMutex_);
    receiver_ = nullptr;
}

bool Transfer::hasReceiver() {
    std::lock_guard lock(receiverMutex_);
    return receiver_ != nullptr;
}

void Transfer::post(std::function<void()> fn) {
    // Holding the lock while posting keeps the receiver alive until the event is queued; a
    // receiver destroyed later discards its pending events itself, and the batches check
    // for it before they run.
    std::lock_guard lock(receiverMutex_);
    if (receiver_ == nullptr) {
        return;
    }
    // The receiver lock is held here while push() takes the dispatcher's lock. runBatch() lets go
    // of its lock before it calls hasReceiver(), so the two are never taken in opposite orders;
    // keep it that way. shared_from_this() needs the transfer to be owned by a shared_ptr already.
    Dispatcher* dispatcher = dispatcherSlot();
    if (dispatcher != nullptr && receiver_->thread() == dispatcher->thread()) {
        dispatcher->push(shared_from_this(), std::move(fn));
    } else {
        QMetaObject::invokeMethod(receiver_, std::move(fn), Qt::QueuedConnection);
    }
}

QString Transfer::errorText(CURLcode code) const {
    if (!setupError_.isEmpty()) {
        return setupError_;
    }
    if (errorBuffer_[0] != '\0') {
        return QString::fromUtf8(errorBuffer_).trimmed();
    }
    return QString::fromUtf8(curl_easy_strerror(code));
}

// Only the first refusal is kept. Nothing fails here: admit() finds the text later and ends the
// transfer before it takes a slot.
void Transfer::require(CURLoption option, long value, const char* name) {
    const CURLcode code = curl_easy_setopt(easy_, option, value);
    if (code != CURLE_OK && setupError_.isEmpty()) {
        setupError_ = QStringLiteral("This libcurl refuses %1: %2")
                          .arg(QLatin1String(name), QString::fromUtf8(curl_easy_strerror(code)));
    }
}

void Transfer::require(CURLoption option, const char* value, const char* name) {
    const CURLcode code = curl_easy_setopt(easy_, option, value);
    if (code != CURLE_OK && setupError_.isEmpty()) {
        setupError_ = QStringLiteral("This libcurl refuses %1: %2")
                          .arg(QLatin1String(name), QString::fromUtf8(curl_easy_strerror(code)));
    }
}

// The count starts at -1, so the first call registers as movement and starts the clock. With a
// bound of 30000 ms, a count that stays at 500 for 30 s returns false and sets stalled_, which
// lets done() tell a stall from a cancel.
bool Transfer::keepsMoving(curl_off_t bytesMoved) {
    const auto now = std::chrono::steady_clock::now();
    if (bytesMoved != lastMoved_) {
        lastMoved_ = bytesMoved;
        lastMove_ = now;
        return true;
    }
    if (stallMs_ > 0 && now - lastMove_ >= std::chrono::milliseconds(stallMs_)) {
        stalled_ = true;
        return false;
    }
    return true;
}

QString Transfer::addAuthorities(const QString& caFile) {
    QByteArray extra;
    const QString problem = pkg_core::readRegularFile(caFile, kMaxAuthoritiesBytes, &extra);
    if (!problem.isEmpty()) {
        return QStringLiteral("Cannot read the certificate authorities %1: %2")
            .arg(caFile, problem);
    }
    if (!extra.contains("-----BEGIN CERTIFICATE-----")) {
        return QStringLiteral("The certificate authorities %1 hold no PEM certificate").arg(caFile);
    }
    // A blob takes the place of curl's own bundle, so the system's bundle goes into it too:
    // the extra authorities are trusted in addition, never instead.
    QByteArray authorities;
    char* systemBundle = nullptr;
    if (curl_easy_getinfo(easy_, CURLINFO_CAINFO, &systemBundle) == CURLE_OK &&
        systemBundle != nullptr) {
        QByteArray bundle;
        if (pkg_core::readRegularFile(QString::fromLocal8Bit(systemBundle), kMaxSystemBundleBytes,
                                      &bundle)
                .isEmpty()) {
            // The newline keeps the first BEGIN line of the extra file on a line of its own when
            // the bundle does not end with one.
            authorities = bundle + '\n';
        }
    }
    authorities += extra;
    // curl must copy the bytes, because the array dies with this function while the handle keeps
    // using them.
    curl_blob blob{authorities.data(), static_cast<size_t>(authorities.size()), CURL_BLOB_COPY};
    if (curl_easy_setopt(easy_, CURLOPT_CAINFO_BLOB, &blob) != CURLE_OK) {
        return QStringLiteral("This libcurl refuses CURLOPT_CAINFO_BLOB");
    }
    return QString();
}

// Setting the count back to -1 makes the next keepsMoving() call restart the clock, so time spent
// by the previous run is not held against the new one.
void Transfer::requestRestart() {
    restart_ = true;
    stalled_ = false;
    lastMoved_ = -1;
}

// Reading clears the flag, so one request gives one more run; otherwise finish() would admit the
// transfer again after each end.
bool Transfer::takeRestart() {
    return std::exchange(restart_, false);
}

void Transfer::setHostKey(const QString& url) {
    const QUrl parsed(url);
    hostKey_ = parsed.scheme() + QStringLiteral("://") + parsed.host() + u':' +
               QString::number(parsed.port(-1));
}

// The mutex guards incoming and stopping only. The maps have no lock because just the worker
// thread touches them; other threads reach the multi handle through curl_multi_wakeup() while the
// loop runs.
struct CurlWorker::Private {
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::shared_ptr<Transfer>> incoming;
    bool stopping = false;
    // The reference held here keeps the easy handle alive for as long as it is in the multi
    // handle.
    std::map<CURL*, std::shared_ptr<Transfer>> running;
    std::map<QString, int> activePerHost;
    std::map<QString, std::deque<std::shared_ptr<Transfer>>> waiting;

    // Into the multi handle, or behind the host's running transfers.
    void admit(const std::shared_ptr<Transfer>& transfer) {
        if (!transfer->setupError().isEmpty()) {
            transfer->done(CURLE_FAILED_INIT);
            return;
        }
        // A host seen for the first time starts at 0. With six running, a seventh is parked
        // without being counted, and finish() admits it when a slot comes free.
        int& active = activePerHost[transfer->hostKey()];
        if (active >= Transfer::kMaxPerHost) {
            waiting[transfer->hostKey()].push_back(transfer);
            return;
        }
        ++active;
        running.emplace(transfer->easy(), transfer);
        curl_multi_add_handle(multi, transfer->easy());
    }

    // The slot is given back before done() runs, so a restart can take it again at once. Otherwise
    // one ended transfer lets in one waiting transfer, which keeps the host at its limit.
    void finish(CURL* easy, CURLcode code) {
        auto it = running.find(easy);
        if (it == running.end()) {
            return;
        }
        // This copy must exist before the erase, which may drop the last other reference while the
        // handle is still to be removed and done() to be called.
        std::shared_ptr<Transfer> transfer = it->second;
        running.erase(it);
        curl_multi_remove_handle(multi, easy);
        const QString host = transfer->hostKey();
        if (--activePerHost[host] <= 0) {
            activePerHost.erase(host);
        }
        transfer->done(code);
        if (transfer->takeRestart()) {
            // Runs again in the place it had; the next of the host waits on.
            admit(transfer);
            return;
        }
        auto queue = waiting.find(host);
        if (queue != waiting.end()) {
            // A queue in the map is never left empty, here or in dropCancelledWaiting(), so
            // front() is valid.
            std::shared_ptr<Transfer> next = queue->second.front();
            queue->second.pop_front();
            if (queue->second.empty()) {
                waiting.erase(queue);
            }
            admit(next);
        }
    }

    // Waiting transfers are not in the multi handle, so no curl callback would notice their
    // cancellation. They hold no slot, so the host's count stays as it is.
    void dropCancelledWaiting() {
        for (auto it = waiting.begin(); it != waiting.end();) {
            auto& queue = it->second;
            for (auto t = queue.begin(); t != queue.end();) {
                if ((*t)->isCancelled()) {
                    std::shared_ptr<Transfer> transfer = *t;
                    t = queue.erase(t);
                    transfer->done(CURLE_ABORTED_BY_CALLBACK);
                } else {
                    ++t;
                }
            }
            it = queue.empty() ? waiting.erase(it) : std::next(it);
        }
    }

    void run() {
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> added;
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    break;
                }
                added.swap(incoming);
            }
            // Outside the lock: starting may read files, and new transfers keep arriving.
            for (auto& transfer : added) {
                if (!transfer->startOnWorker()) {
                    transfer->done(CURLE_FAILED_INIT);
                    continue;
                }
                admit(transfer);
            }
            // Collected first, because finish() erases from running and may add to it, which must
            // not happen while it is being iterated.
            std::vector<CURL*> cancelled;
            for (auto& [easy, transfer] : running) {
                if (transfer->isCancelled()) {
                    cancelled.push_back(easy);
                }
            }
            for (CURL* easy : cancelled) {
                finish(easy, CURLE_ABORTED_BY_CALLBACK);
            }
            dropCancelledWaiting();
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    // finish() removes the handle, which invalidates msg; both values are passed
                    // by copy, and msg must not be read afterwards.
                    finish(msg->easy_handle, msg->data.result);
                }
            }
            // While transfers run, look at them often enough for the stall bound; when
            // idle, sleep until woken.
            curl_multi_poll(multi, nullptr, 0, running.empty() ? 60000 : 250, nullptr);
        }
        // Ended directly rather than through finish(), which would admit waiting transfers during
        // shutdown and change the map under the loop. Restart requests are not looked at here.
        for (auto& [easy, transfer] : running) {
            curl_multi_remove_handle(multi, easy);
            transfer->done(CURLE_ABORTED_BY_CALLBACK);
        }
        running.clear();
        for (auto& [host, queue] : waiting) {
            for (auto& transfer : queue) {
                transfer->done(CURLE_ABORTED_BY_CALLBACK);
            }
        }
        waiting.clear();
    }
};

CurlWorker::CurlWorker() : d(std::make_unique<Private>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        auto* dispatcher = new Dispatcher;
        // The worker may be created on another thread; the move makes the batches run on the
        // application's thread.
        dispatcher->moveToThread(app->thread());
        dispatcherSlot() = dispatcher;
    }
    d->multi = curl_multi_init();
    // Started last, since run() uses the multi handle at once.
    d->thread = std::thread([this] { d->run(); });
}

CurlWorker::~CurlWorker() {
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    // Without this an idle worker could sleep for up to 60 s before it saw the flag.
    curl_multi_wakeup(d->multi);
    d->thread.join();
    // Transfers dropped here may free their easy handles, which has to come before curl's global
    // cleanup.
    d->incoming.clear();
    curl_multi_cleanup(d->multi);
    curl_global_cleanup();
    // Deleted only after the join, because the done() calls at the end of run() may still post
    // through it. Results still queued are dropped without running.
    delete dispatcherSlot();
    dispatcherSlot() = nullptr;
}

CurlWorker& CurlWorker::instance() {
    static CurlWorker worker;
    return worker;
}

void CurlWorker::start(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(d->mutex);
        d->incoming.push_back(std::move(transfer));
    }
    // A wake-up that arrives while the worker is busy is not lost: curl makes its next poll return
    // at once.
    curl_multi_wakeup(d->multi);
}

// For cancel(), which only sets a flag: the worker then looks at it now instead of at the end of
// its poll.
void CurlWorker::wake() {
    curl_multi_wakeup(d->multi);
}

}  // namespace pkg_platform::detail
