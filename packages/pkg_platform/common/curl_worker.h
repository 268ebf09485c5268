#pragma once

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>

namespace pkg_platform::detail {

// One curl transfer as the worker thread sees it. The worker owns the easy handle's life in
// the multi handle; the reply on the UI thread keeps a second reference so it can cancel.
class Transfer {
public:
    Transfer();
    virtual ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* easy() const { return easy_; }
    char* errorBuffer() { return errorBuffer_; }

    // Worker thread, before the transfer joins the multi handle: setup that may block, such
    // as reading files. False ends the transfer at once with done(CURLE_FAILED_INIT).
    virtual bool startOnWorker() { return true; }

    // Worker thread: the transfer has left the multi handle with this result.
    virtual void done(CURLcode code) = 0;

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    // Runs fn on the receiver's thread, unless the receiver is gone by then.
    void post(std::function<void()> fn);
    void setReceiver(QObject* receiver);
    void dropReceiver();

    // A text for a failed transfer: curl's detailed message when it gave one.
    QString errorText(CURLcode code) const;

private:
    CURL* easy_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::atomic<bool> cancelled_{false};
    std::mutex receiverMutex_;
    QObject* receiver_ = nullptr;
};

// The one thread that drives every transfer of the process through a curl multi handle, so
// that many slow requests never hold more than one thread.
class CurlWorker {
public:
    static CurlWorker& instance();
    void start(std::shared_ptr<Transfer> transfer);
    void wake();

    ~CurlWorker();

private:
    CurlWorker();
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace pkg_platform::detail
