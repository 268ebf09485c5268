#pragma once

#include <QFrame>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

namespace pkg_application_scaffold {

// A short message at the bottom of the nearest scaffold, with an optional action button;
// it goes after its duration, on the action, or when a newer message replaces it.
class ZMMessageBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 4000;

    struct Action {
        QString label;
        std::function<void()> onPressed;
    };

    // Shows text over the scaffold that holds context (or over context's window when there is
    // no scaffold). Returns the bar, which deletes itself when it goes.
    static ZMMessageBar* show(const QWidget* context, const QString& text,
                              int durationMs = kDefaultDurationMs, Action action = {});

    // The bar currently shown over host, if any.
    static ZMMessageBar* current(const QWidget* host);

    QString text() const;
    QPushButton* actionButton() const { return actionButton_; }
    const QTimer& durationTimer() const { return duration_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZMMessageBar(QWidget* host, const QString& text, int durationMs, Action action);
    void place();

    QLabel* label_;
    QPushButton* actionButton_ = nullptr;
    QTimer duration_;
};

}  // namespace pkg_application_scaffold
