/*
 * Turns a CPU architecture value into its fixed text name.
 */
#include "pkg_local_services/enums/cpu_architecture.h"

namespace pkg_local_services {

QString cpuArchitectureName(CpuArchitecture architecture) {
    switch (architecture) {
        case CpuArchitecture::tbd:
            return QStringLiteral("tbd");
        case CpuArchitecture::unknown:
            return QStringLiteral("unknown");
        case CpuArchitecture::x86_64:
            return QStringLiteral("x86_64");
        case CpuArchitecture::arm64:
            return QStringLiteral("arm64");
    }
    // Reached only by a value outside the enumerators, such as a cast integer. Without a default
    // label, compilers can warn about a missing case.
    return QStringLiteral("unknown");
}

}  // namespace pkg_local_services
