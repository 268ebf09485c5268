#pragma once

#include "pkg_core/logging/zm_log_record.h"

#include <functional>

namespace pkg_core {

// The facility behind the named loggers. The program attaches no receiver; every record is
// kept as lines in the log ring (ZMLogRing) for the diagnostics of a feedback, and tests
// attach a receiver to see them.
class ZMLogging {
public:
    using Receiver = std::function<void(const ZMLogRecord&)>;

    // Records below this level value are never made.
    static constexpr int kRecordLevel = 800;

    // Replaces the receiver; an empty function detaches it.
    static void setReceiver(Receiver receiver);

    // Keeps the record in the log ring and hands it to the receiver, if one is attached.
    static void publish(const ZMLogRecord& record);
};

}  // namespace pkg_core
