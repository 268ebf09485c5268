#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

namespace pkg_platform::detail {

// Runs fn with the finished reply on context's thread, then deletes the reply: at once (on
// the next turn) when it has finished already, else when it does. Nothing runs when the
// reply goes first.
template <class Reply>
void onFinished(Reply* reply, QObject* context, std::function<void(Reply&)> fn) {
    auto run = [self = QPointer<Reply>(reply), fn = std::move(fn)] {
        if (self) {
            fn(*self);
            self->deleteLater();
        }
    };
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
    } else {
        QObject::connect(reply, &Reply::finished, context, std::move(run));
    }
}

}  // namespace pkg_platform::detail
