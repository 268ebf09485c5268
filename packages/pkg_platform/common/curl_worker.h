#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>

namespace pkg_platform::detail {

// One curl transfer as the worker thread sees it. The worker owns the easy handle's life in
// the multi handle; the reply on the UI thread keeps a second reference so it can cancel.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    // Transfers to one host that run at once; more wait for one of them to end, as a
    // browser does, so a burst of requests never overflows a small listen queue.
    static constexpr int kMaxPerHost = 6;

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

    // A text for a failed transfer: a refused option, a stall, else curl's detailed message
    // when it gave one.
    QString errorText(CURLcode code) const;

    // Sets an option the transfer must not run without; a refusal (an old or reduced
    // libcurl) fails the transfer before it starts, naming the option.
    void require(CURLoption option, long value, const char* name);
    void require(CURLoption option, const char* value, const char* name);
    QString setupError() const { return setupError_; }
    void setSetupError(const QString& error) { setupError_ = error; }

    // Fails the transfer when no byte moves either way for stallMs (0: no bound).
    void setStallTimeoutMs(int ms) { stallMs_ = ms; }
    int stallMs() const { return stallMs_; }
    // Worker thread, from curl's progress callback: false when the transfer has stalled.
    bool keepsMoving(curl_off_t bytesMoved);
    bool hasStalled() const { return stalled_; }

    // scheme://host:port, the key of the per-host limit.
    QString hostKey() const { return hostKey_; }
    void setHostKey(const QString& url);

    // Trusts the PEM certificate authorities in caFile beside the system's bundle (read now:
    // call off the UI thread). Empty, or why they cannot be used.
    QString addAuthorities(const QString& caFile);

    // From done(): the worker runs the transfer once more with its (changed) options instead
    // of ending it; done() then reports nothing. The stall bound starts anew.
    void requestRestart();
    // Worker thread: whether a restart was asked for, which it takes.
    bool takeRestart();

private:
    friend class Dispatcher;
    bool hasReceiver();

    CURL* easy_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::atomic<bool> cancelled_{false};
    std::mutex receiverMutex_;
    QObject* receiver_ = nullptr;
    QString setupError_;
    QString hostKey_;
    int stallMs_ = 0;
    bool stalled_ = false;
    bool restart_ = false;
    curl_off_t lastMoved_ = -1;
    std::chrono::steady_clock::time_point lastMove_;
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

// Results reach the UI thread in small batches: a burst of answers must not hold the event
// loop for one long turn while input and paint events wait.
struct Delivery {
    static constexpr int kMaxPerTurn = 16;
    static constexpr int kMaxMsPerTurn = 4;
};

// A duration for messages: "30 s", "0.5 s".
QString secondsText(int ms);

}  // namespace pkg_platform::detail
