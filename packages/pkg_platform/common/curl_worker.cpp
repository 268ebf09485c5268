#include "pkg_platform/common/curl_worker.h"

#include <map>
#include <thread>
#include <vector>

namespace pkg_platform::detail {

Transfer::Transfer() : easy_(curl_easy_init()) {
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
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

void Transfer::post(std::function<void()> fn) {
    // Holding the lock while posting keeps the receiver alive until the event is queued; a
    // receiver destroyed later discards its pending events itself.
    std::lock_guard lock(receiverMutex_);
    if (receiver_ != nullptr) {
        QMetaObject::invokeMethod(receiver_, std::move(fn), Qt::QueuedConnection);
    }
}

QString Transfer::errorText(CURLcode code) const {
    if (errorBuffer_[0] != '\0') {
        return QString::fromUtf8(errorBuffer_).trimmed();
    }
    return QString::fromUtf8(curl_easy_strerror(code));
}

struct CurlWorker::Private {
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::shared_ptr<Transfer>> incoming;
    bool stopping = false;
    std::map<CURL*, std::shared_ptr<Transfer>> running;

    void finish(CURL* easy, CURLcode code) {
        auto it = running.find(easy);
        if (it == running.end()) {
            return;
        }
        std::shared_ptr<Transfer> transfer = it->second;
        running.erase(it);
        curl_multi_remove_handle(multi, easy);
        transfer->done(code);
    }

    void run() {
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> arrived;
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    break;
                }
                arrived.swap(incoming);
            }
            // Outside the lock: starting may read files, and new transfers keep arriving.
            for (auto& transfer : arrived) {
                if (!transfer->startOnWorker()) {
                    transfer->done(CURLE_FAILED_INIT);
                    continue;
                }
                running.emplace(transfer->easy(), transfer);
                curl_multi_add_handle(multi, transfer->easy());
            }
            std::vector<CURL*> cancelled;
            for (auto& [easy, transfer] : running) {
                if (transfer->isCancelled()) {
                    cancelled.push_back(easy);
                }
            }
            for (CURL* easy : cancelled) {
                finish(easy, CURLE_ABORTED_BY_CALLBACK);
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg == CURLMSG_DONE) {
                    finish(msg->easy_handle, msg->data.result);
                }
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, transfer] : running) {
            curl_multi_remove_handle(multi, easy);
            transfer->done(CURLE_ABORTED_BY_CALLBACK);
        }
        running.clear();
    }
};

CurlWorker::CurlWorker() : d(std::make_unique<Private>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    d->multi = curl_multi_init();
    d->thread = std::thread([this] { d->run(); });
}

CurlWorker::~CurlWorker() {
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    curl_multi_wakeup(d->multi);
    d->thread.join();
    d->incoming.clear();
    curl_multi_cleanup(d->multi);
    curl_global_cleanup();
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
    curl_multi_wakeup(d->multi);
}

void CurlWorker::wake() {
    curl_multi_wakeup(d->multi);
}

}  // namespace pkg_platform::detail
