#pragma once

#include "pkg_core/mixins/zm_tracer_mixin.h"

namespace pkg_local_services {

// A service that depends on a tool installed on the machine.
class AbstractService : public pkg_core::ZMTracerMixin {
public:
    virtual ~AbstractService() = default;

    // Whether the tool is there; may throw LocalServiceNotPresentException once.
    virtual bool isPresent() = 0;

protected:
    AbstractService() = default;
};

}  // namespace pkg_local_services
