// A Qt plugin that the start-up test loads into the real program
// (QT_QPA_GENERIC_PLUGINS=skarvelerrorprobe): once a window of the program is exposed, it
// throws from one of its own event handlers, as a fault in the program would.

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWindow>

#include <stdexcept>

namespace {

const QEvent::Type kThrow = static_cast<QEvent::Type>(QEvent::User + 1);

class ErrorProbe : public QObject {
public:
    ErrorProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!armed_ && event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            armed_ = true;
            QCoreApplication::postEvent(this, new QEvent(kThrow));
        }
        return QObject::eventFilter(watched, event);
    }

    void customEvent(QEvent* event) override {
        if (event->type() == kThrow) {
            throw std::runtime_error("Bad state: thrown by the probe");
        }
    }

private:
    bool armed_ = false;
};

}  // namespace

class ErrorProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "error_probe.json")

public:
    QObject* create(const QString& name, const QString&) override {
        return name.compare(QStringLiteral("skarvelerrorprobe"), Qt::CaseInsensitive) == 0
                   ? new ErrorProbe
                   : nullptr;
    }
};

#include "error_probe_plugin.moc"
