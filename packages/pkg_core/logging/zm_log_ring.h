#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>

namespace pkg_core {

// The last lines the program logged in this run, in memory only: what the named loggers
// record and, once captureQtMessages() has run, what goes to the debug console. The
// diagnostics a user may attach to feedback take their log from here. Thread-safe.
class ZMLogRing {
public:
    static constexpr int kCapacity = 200;

    explicit ZMLogRing(int capacity = kCapacity);

    // The program's ring, kept for the whole run.
    static ZMLogRing& instance();

    // Keeps text line by line (a text of three lines takes three places); the oldest lines
    // go when the ring is full.
    void append(const QString& text);
    // The kept lines, oldest first.
    QStringList lines() const;
    void clear();
    int capacity() const { return capacity_; }

    // Routes Qt's messages (qDebug and friends) through the program's ring as well, then on
    // to the handler that was installed before. Once per run is enough; later calls do
    // nothing.
    static void captureQtMessages();

private:
    const int capacity_;
    mutable std::mutex mutex_;
    std::deque<QString> lines_;
};

}  // namespace pkg_core
