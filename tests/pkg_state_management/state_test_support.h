#pragma once

#include "pkg_core/logging/zm_log_record.h"
#include "pkg_core/logging/zm_logging.h"
#include "pkg_state_management/models/zm_change_notifier.h"

#include "pkg_state_management/utils/future_wrapper.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QTest>

#include <stdexcept>

namespace state_test {

// Collects the log records made while it lives.
class LogCapture {
public:
    LogCapture() {
        pkg_core::ZMLogging::setReceiver(
            [this](const pkg_core::ZMLogRecord& record) { records.append(record); });
    }
    ~LogCapture() { pkg_core::ZMLogging::setReceiver({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<pkg_core::ZMLogRecord> records;
};

// A model with one number; reports its disposals to an optional counter.
class CounterModel : public pkg_state_management::ZMChangeNotifier {
public:
    explicit CounterModel(int* disposals = nullptr, bool failOnDispose = false)
        : disposals_(disposals), failOnDispose_(failOnDispose) {}

    int value() const { return value_; }
    void set(int value) {
        value_ = value;
        notifyListeners();
    }

    void dispose() override {
        if (disposals_ != nullptr) {
            ++*disposals_;
        }
        ZMChangeNotifier::dispose();
        if (failOnDispose_) {
            throw std::runtime_error("model refused to go");
        }
    }

private:
    int* disposals_;
    bool failOnDispose_;
    int value_ = 0;
};

// Lets everything queued so far run: the pending futureWrapper callbacks, then whatever
// they posted to the event loop (the rebuilds they scheduled).
inline void settle() {
    bool drained = false;
    pkg_state_management::futureWrapper([&drained] { drained = true; });
    QTRY_VERIFY(drained);
    bool posted = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(posted);
}

}  // namespace state_test
