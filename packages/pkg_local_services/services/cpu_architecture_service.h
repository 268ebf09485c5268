#pragma once

#include "pkg_local_services/enums/cpu_architecture.h"
#include "pkg_local_services/interfaces/abstract_service.h"

#include <QString>

class QProcess;

#include <mutex>
#include <optional>

namespace pkg_local_services {

// Tells the processor architecture by running "uname -m". The tool is looked up at most
// once and run at most once per run; both answers are kept.
class CpuArchitectureService final : public AbstractService {
public:
    static CpuArchitectureService& instance();

    // Replaces the shared instance by a fresh one (tests change PATH between cases).
    static void resetForTesting();

    // Throws LocalServiceNotPresentException "Use 'brew install uname' to install." when the
    // first lookup finds no tool; false from then on.
    bool isPresent() override;

    // How long the tool may take; it runs on the caller's (the UI) thread.
    static constexpr int kAnswerTimeoutMs = 2000;

    // Call after isPresent() returned true. Throws LocalServiceNotPresentException before
    // isPresent() or when the tool is not there, std::runtime_error when it cannot start. A
    // tool that does not answer within kAnswerTimeoutMs is stopped and counts as missing:
    // LocalServiceNotPresentException "Use 'brew install uname' to install.", and isPresent()
    // false from then on.
    CpuArchitecture getCpuArchitecture();

private:
    CpuArchitectureService() = default;
    [[noreturn]] void notAnswering(QProcess& process);

    std::mutex mutex_;
    std::optional<bool> present_;
    QString toolPath_;
    CpuArchitecture architecture_ = CpuArchitecture::tbd;
};

}  // namespace pkg_local_services
