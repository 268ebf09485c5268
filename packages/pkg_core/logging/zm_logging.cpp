/*
 * Formats each record as text for the log ring, then calls the attached receiver, if there is one,
 * with the record itself. The receiver is shared between threads and is read or replaced under one
 * mutex.
 */
#include "pkg_core/logging/zm_logging.h"

#include <QTime>

#include "pkg_core/logging/zm_log_ring.h"

#include <memory>
#include <mutex>
#include <utility>

namespace pkg_core {

namespace {
std::mutex& receiverMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const ZMLogging::Receiver>& receiverSlot() {
    static std::shared_ptr<const ZMLogging::Receiver> slot;
    return slot;
}
}  // namespace

void ZMLogging::setReceiver(Receiver receiver) {
    // An empty function is stored as a null pointer, which publish takes as "no receiver".
    auto next = receiver ? std::make_shared<const Receiver>(std::move(receiver)) : nullptr;
    const std::lock_guard lock(receiverMutex());
    receiverSlot() = std::move(next);
}

void ZMLogging::publish(const ZMLogRecord& record) {
    QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) +
                   QLatin1String(record.level.name) + u' ' + record.loggerName +
                   QStringLiteral(": ") + record.message;
    // The error and the stack trace start on new lines, so they take places of their own in the
    // ring.
    if (record.error) {
        line += u'\n' + *record.error;
    }
    if (record.stackTrace) {
        line += u'\n' + *record.stackTrace;
    }
    ZMLogRing::instance().append(line);

    // This copy keeps the receiver alive during the call even if setReceiver replaces it
    // meanwhile.
    std::shared_ptr<const Receiver> receiver;
    {
        const std::lock_guard lock(receiverMutex());
        receiver = receiverSlot();
    }
    // Called outside the lock so that a receiver may log or replace itself.
    if (receiver) {
        (*receiver)(record);
    }
}

}  // namespace pkg_core
