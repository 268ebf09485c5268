#pragma once

#include <QApplication>

namespace skarvel {

// Our application object: whatever escapes an event handler is caught here and handed to
// the error hook instead of ending the program.
class SkarvelApplication : public QApplication {
    Q_OBJECT

public:
    SkarvelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace skarvel
