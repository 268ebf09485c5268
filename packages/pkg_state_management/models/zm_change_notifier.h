#pragma once

#include <QObject>

namespace pkg_state_management {

// Base of every model: listeners connect to changed(). Subclasses that override dispose()
// call the base at the end.
class ZMChangeNotifier : public QObject {
    Q_OBJECT

public:
    explicit ZMChangeNotifier(QObject* parent = nullptr);

    // Emits changed(), unless disposed or nobody listens.
    void notifyListeners();

    // Marks the notifier disposed and drops its listeners; later calls do nothing.
    virtual void dispose();

    bool isDisposed() const { return disposed_; }
    bool hasListeners() const;

signals:
    void changed();

private:
    bool disposed_ = false;
};

}  // namespace pkg_state_management
