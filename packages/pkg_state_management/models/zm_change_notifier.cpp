/*
 * Passes a model's changes on to whoever is connected to changed(), until dispose() sets a flag
 * that silences notifyListeners() and cuts the connections to that signal.
 */
#include "pkg_state_management/models/zm_change_notifier.h"

#include <QMetaMethod>

namespace pkg_state_management {

ZMChangeNotifier::ZMChangeNotifier(QObject* parent) : QObject(parent) {}

void ZMChangeNotifier::notifyListeners() {
    if (disposed_ || !hasListeners()) {
        return;
    }
    emit changed();
}

void ZMChangeNotifier::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    disconnect(this, &ZMChangeNotifier::changed, nullptr, nullptr);
}

bool ZMChangeNotifier::hasListeners() const {
    // Looked up once and shared, since the signal's meta-method is the same for every instance.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&ZMChangeNotifier::changed);
    return isSignalConnected(signal);
}

}  // namespace pkg_state_management
