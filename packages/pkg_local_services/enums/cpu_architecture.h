#pragma once

#include <QString>

namespace pkg_local_services {

enum class CpuArchitecture {
    tbd,      // not yet determined
    unknown,  // determination failed or gave no known answer
    x86_64,
    arm64,
};

// The enumerator's name: "tbd", "unknown", "x86_64", "arm64".
QString cpuArchitectureName(CpuArchitecture architecture);

}  // namespace pkg_local_services
