#pragma once

#include <QWidget>

namespace pkg_application_scaffold {
class ZMScaffold;
}

namespace skarvel {

// The program's only page: the scaffold with the app bar ("Skarvel" and the dark-mode
// toggle) above the catalogue.
class MyPage : public QWidget {
    Q_OBJECT

public:
    explicit MyPage(QWidget* parent);

    pkg_application_scaffold::ZMScaffold* scaffold() const { return scaffold_; }

private:
    pkg_application_scaffold::ZMScaffold* scaffold_;
};

}  // namespace skarvel
