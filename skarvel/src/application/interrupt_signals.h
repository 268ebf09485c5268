#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace skarvel {

// Ctrl+C (SIGINT) and SIGTERM as a Qt signal on the event loop, for the console modes that
// must end cleanly rather than die mid-write. The handler only writes the signal's number
// into a socket pair (async-signal-safe); a notifier on the event loop reads it. While the
// object lives it replaces the previous handlers; they are back when it goes. One at a
// time: a second one made while another lives stays inactive. Where there are no POSIX
// signals, it is never active and the system's default applies.
class InterruptSignals : public QObject {
    Q_OBJECT

public:
    explicit InterruptSignals(QObject* parent = nullptr);
    ~InterruptSignals() override;
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // The handlers are installed.
    bool isActive() const { return active_; }
    // A signal has arrived (and been read from the event loop).
    bool wasInterrupted() const { return signal_ != 0; }
    // The first signal that arrived; 0 when none.
    int signalNumber() const { return signal_; }

signals:
    // Each signal that arrived, on the event loop.
    void interrupted(int signal);

private:
    void onReadable();

    bool active_ = false;
    int signal_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace skarvel
