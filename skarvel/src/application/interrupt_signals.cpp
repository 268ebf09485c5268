/*
 * Turns SIGINT and SIGTERM into a Qt signal through a socket pair: the handler writes one byte,
 * the notifier wakes the event loop, and onReadable() drains the bytes and emits. The descriptors
 * and saved handlers are file-wide because a plain signal handler gets no object pointer, so the
 * in-use flag admits one active object.
 */
#include "application/interrupt_signals.h"

#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <iterator>
#include <vector>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace skarvel {

#if defined(Q_OS_UNIX)
namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM};

// Read by the handler: only a plain integer, no object.
volatile std::sig_atomic_t gWriteEnd = -1;
int gReadEnd = -1;
std::atomic<bool> gInUse{false};
struct sigaction gPrevious[std::size(kSignals)];

extern "C" void onSignal(int signal) {
    // write() may change errno, and the interrupted code may be about to read it after a call of
    // its own.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full socket already holds a wake-up; nothing else is safe here.
    if (::write(gWriteEnd, &byte, 1) < 0) {
    }
    errno = savedErrno;
}

// Non-blocking matters at both ends: a full socket must not hang the handler, and the drain loop
// in onReadable() ends when read() finds nothing left.
bool prepare(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}
}  // namespace
#endif

InterruptSignals::InterruptSignals(QObject* parent) : QObject(parent) {
#if defined(Q_OS_UNIX)
    if (gInUse.exchange(true)) {
        return;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        gInUse = false;
        return;
    }
    if (!prepare(fds[0]) || !prepare(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        gInUse = false;
        return;
    }
    // Both ends are stored before sigaction(), so the handler finds a valid descriptor from its
    // first call.
    gReadEnd = fds[0];
    gWriteEnd = fds[1];
    notifier_ = new QSocketNotifier(gReadEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InterruptSignals::onReadable);
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal go on; the event loop learns of it through the socket.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
    }
    active_ = true;
#endif
}

InterruptSignals::~InterruptSignals() {
#if defined(Q_OS_UNIX)
    if (!active_) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
    delete notifier_;
    const int writeEnd = gWriteEnd;
    gWriteEnd = -1;
    ::close(writeEnd);
    ::close(gReadEnd);
    gReadEnd = -1;
    gInUse = false;
#endif
}

void InterruptSignals::onReadable() {
#if defined(Q_OS_UNIX)
    std::vector<int> arrived;
    unsigned char bytes[16];
    for (ssize_t n = 0; (n = ::read(gReadEnd, bytes, sizeof bytes)) > 0;) {
        arrived.insert(arrived.end(), bytes, bytes + n);
    }
    // If 2 and then 15 arrive together, signal_ stays 2 while both are emitted.
    if (signal_ == 0 && !arrived.empty()) {
        signal_ = arrived.front();
    }
    // A receiver may end this object's life.
    const QPointer<InterruptSignals> alive(this);
    for (const int signal : arrived) {
        if (alive == nullptr) {
            return;
        }
        emit interrupted(signal);
    }
#endif
}

}  // namespace skarvel
