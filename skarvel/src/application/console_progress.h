#pragma once

#include <QString>
#include <QtGlobal>

#include <deque>

namespace skarvel {

// The texts of the command line's download progress: pure, so that the terminal form is
// tested without a terminal.

// "512 B", "1.5 KiB", "12 MiB", "3.2 GiB": binary units, one decimal below 10.
QString formatSize(qint64 bytes);

// "42s", "3m 07s", "2h 05m"; empty for a negative time (unknown).
QString formatDuration(qint64 seconds);

// One progress line of at most width characters, its figures in columns of fixed widths:
//   "name  [#####.....]   42%   1.2 MiB /  3.0 MiB   512 KiB/s  4s left"
// total <= 0: the size is unknown (no bar, no share); rate < 0 and secondsLeft < 0: not
// known yet (blank). The bar takes the room the widest figures leave, so that it keeps its
// length while they change; without room it goes first, then the name is shortened.
QString formatProgressLine(const QString& name, qint64 received, qint64 total, double rate,
                           qint64 secondsLeft, int width);

// The rate of a transfer over the last few seconds, not since its start: a resumed download
// starts at the bytes it held, and a transfer that slows down says so soon.
class TransferRate {
public:
    static constexpr qint64 kWindowMs = 5000;
    // Less time than this between the oldest and the newest sample gives no rate.
    static constexpr qint64 kMinSpanMs = 500;

    // bytes received in all at atMs (a monotonic clock). Fewer bytes than before (the
    // transfer started over) begins a new window.
    void add(qint64 atMs, qint64 bytes);
    // Bytes per second over the window; -1 while unknown.
    double bytesPerSecond() const;
    // Whole seconds until total at that rate (rounded up); -1 while unknown or nothing moves.
    qint64 secondsLeft(qint64 total) const;

private:
    struct Sample {
        qint64 atMs;
        qint64 bytes;
    };
    std::deque<Sample> samples_;
};

}  // namespace skarvel
