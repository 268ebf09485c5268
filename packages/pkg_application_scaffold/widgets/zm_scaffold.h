#pragma once

#include <QWidget>

namespace pkg_application_scaffold {

class ZMAppBar;

// The page frame: the app bar above the page body. Rebuilds when the provided
// ZMScaffoldModel notifies, keeping its app bar and body (and with them their state).
// Must be created below that model's provider.
class ZMScaffold : public QWidget {
    Q_OBJECT

public:
    ZMScaffold(ZMAppBar* appBar, QWidget* body, QWidget* parent);

    ZMAppBar* appBar() const { return appBar_; }
    QWidget* body() const { return body_; }

private:
    void renderScaffold();

    ZMAppBar* appBar_;
    QWidget* body_;
};

}  // namespace pkg_application_scaffold
