#pragma once

#include <QWidget>

#include <functional>

namespace skarvel {

class DownloadButton;
class DownloadModel;

// Gives one tile its own download model for the widget's life and shows the button that
// uses it.
class DownloadWidget : public QWidget {
    Q_OBJECT

public:
    // makeButton builds the button as a child of the given parent, below the model.
    using MakeButton = std::function<DownloadButton*(QWidget* parent)>;

    DownloadWidget(const MakeButton& makeButton, QWidget* parent = nullptr);

    DownloadModel& model() const { return *model_; }
    DownloadButton* button() const { return button_; }

private:
    DownloadModel* model_;
    DownloadButton* button_;
};

}  // namespace skarvel
