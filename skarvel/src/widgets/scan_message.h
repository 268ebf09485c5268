#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace skarvel {

// A line at the top of the catalogue saying why the applications folder could not be read,
// with a button that scans again.
class ScanMessage : public QWidget {
    Q_OBJECT

public:
    explicit ScanMessage(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    QPushButton* retryButton() const { return retry_; }

signals:
    void retryRequested();

private:
    QLabel* text_;
    QPushButton* retry_;
};

}  // namespace skarvel
