// The references for the start-up benchmark: a Qt Widgets program that shows one empty
// window and quits after its first paint, exactly as the program does under the probe.
// Built with WITH_TEXT, the window holds a text field and a label: the least a window that
// shows any text pays (the font database and a font loaded and shaped).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
class QuitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    QuitAfterFirstPaint probe;
    window.installEventFilter(&probe);
#ifdef WITH_TEXT
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QLineEdit);
    column->addWidget(new QLabel(QStringLiteral("Frequently used")));
#endif
    window.resize(571, 720);
    window.show();
    return app.exec();
}
