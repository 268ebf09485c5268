#pragma once

#include <QWidget>

#include <functional>

namespace skarvel {

class DownloadButton;
class DownloadModel;
class DownloadRegister;

// Shows a tile's download button and hands it the downloads register above it (the page's),
// or, where none is provided, one of its own for its life.
class DownloadWidget : public QWidget {
    Q_OBJECT

public:
    // makeButton builds the button as a child of the given parent, below the register.
    using MakeButton = std::function<DownloadButton*(QWidget* parent)>;

    DownloadWidget(const MakeButton& makeButton, QWidget* parent = nullptr);

    // The download the button shows now.
    DownloadModel& model() const;
    DownloadButton* button() const { return button_; }
    DownloadRegister& downloads() const { return *register_; }

private:
    DownloadRegister* register_;
    DownloadButton* button_;
};

}  // namespace skarvel
