/*
 * Finds and runs "uname -m" for one shared instance and answers later calls from what that
 * instance has stored. isPresent() has to come first, because it fills present_ and toolPath_,
 * which getCpuArchitecture() reads. present_ goes from unset to true or false, and architecture_
 * from tbd to unknown or a recognised value. Both methods hold mutex_ until they return, so a
 * second thread waits while the process runs.
 */
#include "pkg_local_services/services/cpu_architecture_service.h"

#include "pkg_core/logging/zm_logger.h"
#include "pkg_local_services/exceptions/local_service_not_present_exception.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <stdexcept>

namespace pkg_local_services {

namespace {

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<CpuArchitectureService>& instanceSlot() {
    static std::unique_ptr<CpuArchitectureService> slot;
    return slot;
}

const pkg_core::ZMLogger& logger() {
    return pkg_core::ZMLogger::get(QStringLiteral("CpuArchitectureService"));
}

}  // namespace

CpuArchitectureService& CpuArchitectureService::instance() {
    const std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        // The constructor is private, so std::make_unique could not call it.
        slot.reset(new CpuArchitectureService());
    }
    return *slot;
}

// Destroys the previous instance, so a reference obtained earlier from instance() must not be used
// afterwards.
void CpuArchitectureService::resetForTesting() {
    const std::lock_guard lock(instanceMutex());
    instanceSlot().reset(new CpuArchitectureService());
}

bool CpuArchitectureService::isPresent() {
    const std::lock_guard lock(mutex_);
    if (present_) {
        return *present_;
    }
    // Set before the lookup so that the throw below leaves an answer behind: the next call returns
    // false instead of searching and throwing again.
    present_ = false;
    toolPath_ = QStandardPaths::findExecutable(QStringLiteral("uname"));
    if (toolPath_.isEmpty()) {
        throw LocalServiceNotPresentException(
            QStringLiteral("Use 'brew install uname' to install."));
    }
    present_ = QFileInfo::exists(toolPath_);
    return *present_;
}

CpuArchitecture CpuArchitectureService::getCpuArchitecture() {
    const std::lock_guard lock(mutex_);
    if (!present_) {
        throw LocalServiceNotPresentException(
            QStringLiteral("CpuArchitectureService is not initialized."));
    }
    if (!*present_) {
        throw LocalServiceNotPresentException(
            QStringLiteral("CpuArchitectureService is not available."));
    }
    if (architecture_ != CpuArchitecture::tbd) {
        return architecture_;
    }
    // Settled before running, so that a failed run is not repeated.
    architecture_ = CpuArchitecture::unknown;

    const QString option = QStringLiteral("-m");
    trace(logger(), QStringLiteral("[PROCESS] ") + toolPath_ + QLatin1Char(' ') + option);
    QProcess process;
    // One deadline covers both waits: if starting takes 300 ms, about 1700 ms remain for
    // finishing.
    QDeadlineTimer deadline(kAnswerTimeoutMs);
    process.start(toolPath_, {option});
    if (!process.waitForStarted(int(deadline.remainingTime()))) {
        // Still Starting means the time ran out. Otherwise the start itself failed; present_ stays
        // true and architecture_ stays unknown, so the next call returns unknown without throwing.
        if (process.state() == QProcess::Starting) {
            notAnswering(process);
        }
        throw std::runtime_error(QStringLiteral("ProcessException: %1, command: %2 %3")
                                     .arg(process.errorString(), toolPath_, option)
                                     .toStdString());
    }
    if (!process.waitForFinished(int(deadline.remainingTime()))) {
        notAnswering(process);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return architecture_;
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Searched rather than compared, since the output ends in a newline. Text that matches neither
    // name is logged and leaves architecture_ at unknown.
    if (output.contains(QLatin1String("x86_64")) || output.contains(QLatin1String("x64-based"))) {
        architecture_ = CpuArchitecture::x86_64;
    } else if (output.contains(QLatin1String("arm64"))) {
        architecture_ = CpuArchitecture::arm64;
    } else {
        error(logger(), QStringLiteral("Unhandled CPU architecture: ") + output);
    }
    return architecture_;
}

// Runs with mutex_ already held by getCpuArchitecture(), so it must not lock it again. Waiting
// after kill() lets the process end before the caller's QProcess is destroyed, and can block for
// up to another 2000 ms.
void CpuArchitectureService::notAnswering(QProcess& process) {
    process.kill();
    process.waitForFinished(kAnswerTimeoutMs);
    error(logger(),
          QStringLiteral("%1 -m did not answer within %2 ms").arg(toolPath_).arg(kAnswerTimeoutMs));
    // From now on as if there were no tool: the callers name the non-Arm installer.
    present_ = false;
    throw LocalServiceNotPresentException(QStringLiteral("Use 'brew install uname' to install."));
}

}  // namespace pkg_local_services
