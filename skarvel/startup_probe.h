#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace skarvel {

// For the start-up benchmark: with SKARVEL_EXIT_AFTER_FIRST_FRAME set, the program quits
// as soon as its window has painted once.
class StartupProbe : public QObject {
public:
    static void installIfRequested(QWidget* window) {
        if (qEnvironmentVariableIsSet("SKARVEL_EXIT_AFTER_FIRST_FRAME")) {
            window->installEventFilter(new StartupProbe(window));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit StartupProbe(QObject* parent) : QObject(parent) {}
    bool done_ = false;
};

}  // namespace skarvel
