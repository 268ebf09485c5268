#pragma once

#include <QWidget>

#include <functional>

namespace skarvel {

class DownloadButton;
class DownloadModel;

// Hosts a tile's download button below the page's downloads register. Made only below a
// provided DownloadRegister; without one the constructor throws std::logic_error.
class DownloadWidget : public QWidget {
    Q_OBJECT

public:
    // makeButton builds the button as a child of the given parent, below the register.
    using MakeButton = std::function<DownloadButton*(QWidget* parent)>;

    DownloadWidget(const MakeButton& makeButton, QWidget* parent);

    // The download the button shows now.
    DownloadModel& model() const;
    DownloadButton* button() const { return button_; }

private:
    DownloadButton* button_;
};

}  // namespace skarvel
