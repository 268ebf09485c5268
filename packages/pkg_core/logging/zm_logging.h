#pragma once

#include "pkg_core/logging/zm_log_record.h"

#include <functional>

namespace pkg_core {

// The facility behind the named loggers. The program attaches no receiver, so records go
// nowhere; tests attach one to see them.
class ZMLogging {
public:
    using Receiver = std::function<void(const ZMLogRecord&)>;

    // Records below this level value are never made.
    static constexpr int kRecordLevel = 800;

    // Replaces the receiver; an empty function detaches it.
    static void setReceiver(Receiver receiver);

    // Hands a record to the receiver, if one is attached.
    static void publish(const ZMLogRecord& record);
};

}  // namespace pkg_core
