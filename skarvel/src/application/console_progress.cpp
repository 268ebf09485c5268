#include "application/console_progress.h"

#include <QStringList>

#include <cmath>

namespace skarvel {

namespace {
constexpr int kDefaultWidth = 80;
constexpr int kMinBar = 8;
constexpr int kMaxBar = 30;
constexpr int kMinName = 8;
// "1023 KiB", "1023 KiB/s", "59m 59s left".
constexpr int kSizeWidth = 8;
constexpr int kRateWidth = kSizeWidth + 2;
constexpr int kLeftWidth = 12;
// "100%  1023 KiB / 1023 KiB  1023 KiB/s  59m 59s left"
constexpr int kSizedTailWidth =
    4 + 2 + kSizeWidth + 3 + kSizeWidth + 2 + kRateWidth + 2 + kLeftWidth;
}  // namespace

QString formatSize(qint64 bytes) {
    if (bytes < 0) {
        return QStringLiteral("?");
    }
    if (bytes < 1024) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = double(bytes);
    for (const char* unit : kUnits) {
        value /= 1024.0;
        // Rounded as shown, so that 1023.7 KiB reads 1.0 MiB and never "1024 KiB".
        if (value < 9.95) {
            return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(unit));
        }
        if (std::round(value) < 1024) {
            return QStringLiteral("%1 %2").arg(qint64(std::round(value))).arg(QLatin1String(unit));
        }
    }
    return QStringLiteral("%1 EiB").arg(qint64(std::round(value)));
}

QString formatDuration(qint64 seconds) {
    if (seconds < 0) {
        return QString();
    }
    if (seconds < 60) {
        return QStringLiteral("%1s").arg(seconds);
    }
    if (seconds < 3600) {
        return QStringLiteral("%1m %2s")
            .arg(seconds / 60)
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1h %2m")
        .arg(seconds / 3600)
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QString formatProgressLine(const QString& name, qint64 received, qint64 total, double rate,
                           qint64 secondsLeft, int width) {
    if (width <= 0) {
        width = kDefaultWidth;
    }
    const bool sized = total > 0;
    // Fields of fixed widths, so that nothing moves from one drawing to the next: a share,
    // the sizes, the rate, the time left (blank while unknown).
    QString tail;
    int percent = 0;
    if (sized) {
        percent = int(qBound(qint64(0), received * 100 / total, qint64(100)));
        tail = QStringLiteral("%1%  %2 / %3")
                   .arg(percent, 3)
                   .arg(formatSize(received), kSizeWidth)
                   .arg(formatSize(total), kSizeWidth);
    } else {
        tail = QStringLiteral("%1").arg(formatSize(qMax<qint64>(0, received)), kSizeWidth);
    }
    tail += QStringLiteral("  %1").arg(
        rate >= 0 ? formatSize(qint64(rate)) + QStringLiteral("/s") : QString(), kRateWidth);
    tail += QStringLiteral("  %1").arg(
        secondsLeft >= 0 ? formatDuration(secondsLeft) + QStringLiteral(" left") : QString(),
        -kLeftWidth);
    // Trailing blanks would only push a narrow terminal into wrapping.
    while (tail.endsWith(QLatin1Char(' '))) {
        tail.chop(1);
    }
    const int tailRoom = sized ? kSizedTailWidth : int(tail.size());
    const QString separator = QStringLiteral("  ");

    // The bar gets what the name and the widest figures leave, within bounds.
    int bar = 0;
    if (sized) {
        bar = qMin(width - int(name.size()) - tailRoom - 2 * int(separator.size()) - 2, kMaxBar);
        if (bar < kMinBar) {
            bar = 0;
        }
    }
    QString shownName = name;
    const int fixed = int(tail.size() + separator.size()) + (bar > 0 ? bar + 2 + 2 : 0);
    if (int(shownName.size()) + fixed > width) {
        const int room = qMax(kMinName, width - fixed);
        if (shownName.size() > room) {
            shownName = shownName.left(qMax(1, room - 1)) + QChar(0x2026);
        }
    }
    QString line = shownName + separator;
    if (bar > 0) {
        const int filled = bar * percent / 100;
        line += QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
                QString(bar - filled, QLatin1Char('.')) + QLatin1Char(']') + separator;
    }
    line += tail;
    // A line that wraps cannot be drawn over in place.
    if (line.size() > width) {
        line.truncate(width);
    }
    return line;
}

void TransferRate::add(qint64 atMs, qint64 bytes) {
    if (!samples_.empty() && (bytes < samples_.back().bytes || atMs < samples_.back().atMs)) {
        samples_.clear();
    }
    samples_.push_back({atMs, bytes});
    // The oldest sample kept is the last one at or before the window's start.
    while (samples_.size() > 2 && samples_[1].atMs <= atMs - kWindowMs) {
        samples_.pop_front();
    }
}

double TransferRate::bytesPerSecond() const {
    if (samples_.size() < 2) {
        return -1;
    }
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const qint64 span = last.atMs - first.atMs;
    if (span < kMinSpanMs) {
        return -1;
    }
    return double(last.bytes - first.bytes) * 1000.0 / double(span);
}

qint64 TransferRate::secondsLeft(qint64 total) const {
    const double rate = bytesPerSecond();
    if (rate <= 0 || total <= 0 || samples_.empty()) {
        return -1;
    }
    const qint64 left = qMax<qint64>(0, total - samples_.back().bytes);
    return qint64(std::ceil(double(left) / rate));
}

}  // namespace skarvel
