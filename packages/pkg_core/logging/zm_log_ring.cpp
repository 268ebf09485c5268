/*
 * Keeps a bounded queue of text lines behind one mutex and feeds Qt's own messages into it. A Qt
 * message enters keepAndPassOn, gets a time and a type label, is split into lines by append, and
 * then goes on to the earlier handler. Readers get a copy, so they hold no lock while using it.
 */
#include "pkg_core/logging/zm_log_ring.h"

#include <QTime>
#include <QtGlobal>

#include <atomic>

namespace pkg_core {

namespace {

QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

const char* typeName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "DEBUG";
        case QtInfoMsg:
            return "INFO";
        case QtWarningMsg:
            return "WARNING";
        case QtCriticalMsg:
            return "CRITICAL";
        case QtFatalMsg:
            return "FATAL";
    }
    return "DEBUG";
}

void keepAndPassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    ZMLogRing::instance().append(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) +
                                 QLatin1String(typeName(type)) + QStringLiteral(": ") + message);
    // Qt hands out its default handler when none was installed before.
    if (QtMessageHandler previous = previousHandler()) {
        previous(type, context, message);
    }
}

}  // namespace

// A capacity of 0 or less becomes 1, so the newest line can always be kept.
ZMLogRing::ZMLogRing(int capacity) : capacity_(capacity > 0 ? capacity : 1) {}

ZMLogRing& ZMLogRing::instance() {
    // Never destroyed: messages may still arrive while the program shuts down.
    static auto* ring = new ZMLogRing;
    return *ring;
}

void ZMLogRing::append(const QString& text) {
    QString normalized = text;
    // The pair goes first: otherwise "a\r\nb" would turn into two breaks and leave an empty line
    // between a and b.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList pieces = normalized.split(u'\n');
    // Held over the whole loop so that the lines of one text stay together.
    const std::lock_guard lock(mutex_);
    for (const QString& piece : pieces) {
        lines_.push_back(piece);
        if (static_cast<int>(lines_.size()) > capacity_) {
            lines_.pop_front();
        }
    }
}

QStringList ZMLogRing::lines() const {
    const std::lock_guard lock(mutex_);
    return QStringList(lines_.begin(), lines_.end());
}

void ZMLogRing::clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
}

void ZMLogRing::captureQtMessages() {
    static std::atomic<bool> installed{false};
    // exchange returns the old value, so one call alone installs the handler. A second
    // installation would make keepAndPassOn its own predecessor, and it would call itself without
    // end.
    if (installed.exchange(true)) {
        return;
    }
    previousHandler() = qInstallMessageHandler(keepAndPassOn);
}

}  // namespace pkg_core
