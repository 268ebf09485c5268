#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace skarvel {

// The app bar's word on the updates: "3 updates" with "Download all" when two or more are
// available, "Downloading 2 of 5" with "Cancel" while they download; nothing otherwise.
class UpdatesSummary : public QWidget {
    Q_OBJECT

public:
    explicit UpdatesSummary(QWidget* parent = nullptr);

    // Shows the count (hidden below two).
    void showCount(int updates);
    // Shows a download of everything under way.
    void showProgress(const QString& text);

    QLabel* label() const { return label_; }
    QPushButton* downloadAllButton() const { return downloadAll_; }
    QPushButton* cancelButton() const { return cancel_; }

signals:
    void downloadAllRequested();
    void cancelRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    QLabel* label_;
    QPushButton* downloadAll_;
    QPushButton* cancel_;
};

}  // namespace skarvel
