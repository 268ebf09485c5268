#include "pkg_core_ui/preferences/zm_preferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <QTimer>

namespace pkg_core_ui {

namespace {

// One settings object for the run. QSettings writes its file on the next event-loop turn
// after every change; dragging the window changes the geometry on every frame, so writes
// are gathered here and made at most once per interval, and when the program ends.
ZMPreferences::Clock& testClock() {
    static ZMPreferences::Clock clock;
    return clock;
}

qint64 nowMs() {
    if (testClock()) {
        return testClock()();
    }
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}

class ThrottledSettings : public QSettings {
public:
    ThrottledSettings() : QSettings(QCoreApplication::instance()) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { changed(); });
    }

    // A change goes to the disk now when the last write is an interval back, else when the
    // interval is over (asked of the clock again then, so that a test's clock decides).
    void changed() {
        const qint64 sinceWrite = nowMs() - lastWriteMs_;
        if (!everWritten_ || sinceWrite >= ZMPreferences::kWriteIntervalMs) {
            write();
        } else if (!timer_.isActive()) {
            timer_.start(int(ZMPreferences::kWriteIntervalMs - sinceWrite));
        }
    }

    ~ThrottledSettings() override {
        // Changes still waiting go now (QSettings itself would only flush them quietly).
        if (timer_.isActive()) {
            write();
        }
    }

    void write() {
        timer_.stop();
        sync();
        ++writes_;
        everWritten_ = true;
        lastWriteMs_ = nowMs();
    }

    int writes() const { return writes_; }

    // Made for the program's identity as it is now.
    bool matchesApplication() const {
        return organization_ == QCoreApplication::organizationName() &&
               domain_ == QCoreApplication::organizationDomain() &&
               application_ == QCoreApplication::applicationName();
    }

protected:
    // QSettings would write on the next turn; set() decides when instead.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            return true;
        }
        return QSettings::event(event);
    }

private:
    const QString organization_ = QCoreApplication::organizationName();
    const QString domain_ = QCoreApplication::organizationDomain();
    const QString application_ = QCoreApplication::applicationName();
    QTimer timer_;
    int writes_ = 0;
    bool everWritten_ = false;
    qint64 lastWriteMs_ = 0;
};

QPointer<ThrottledSettings>& current() {
    static QPointer<ThrottledSettings> settings;
    return settings;
}

// Null without an application or off its thread: then a settings object of the call's own
// does, which writes at once.
ThrottledSettings* store() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        return nullptr;
    }
    QPointer<ThrottledSettings>& settings = current();
    if (settings != nullptr && !settings->matchesApplication()) {
        // The identity changed (tests do): the old file gets what it was given.
        delete settings.data();
    }
    if (settings == nullptr) {
        settings = new ThrottledSettings();
        QObject::connect(application, &QCoreApplication::aboutToQuit, settings,
                         [settings = settings.data()] { settings->write(); });
    }
    return settings;
}

}  // namespace

// An unreadable or corrupt store reads as empty: the callers' defaults apply.
std::optional<QString> ZMPreferences::getString(const QString& key) {
    QVariant value;
    if (ThrottledSettings* settings = store()) {
        value = settings->value(key);
    } else {
        value = QSettings().value(key);
    }
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void ZMPreferences::set(const QString& key, const QString& value) {
    if (ThrottledSettings* settings = store()) {
        settings->setValue(key, value);
        settings->changed();
    } else {
        QSettings().setValue(key, value);
    }
}

void ZMPreferences::flush() {
    if (ThrottledSettings* settings = current()) {
        settings->write();
    }
}

void ZMPreferences::setClockForTesting(Clock clock) {
    testClock() = std::move(clock);
}

int ZMPreferences::writes() {
    ThrottledSettings* settings = current();
    return settings != nullptr ? settings->writes() : 0;
}

}  // namespace pkg_core_ui
