#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

namespace pkg_widgets {

// Shows a tooltip over its child, with the help cursor. The message comes from a function,
// asked on every render; an empty message means no tooltip and no cursor change. The tip
// appears 500 ms after the pointer enters and goes on a click.
class ZMTooltip : public QWidget {
    Q_OBJECT

public:
    using MessageProvider = std::function<QString()>;

    static constexpr int kWaitDuration = 500;

    ZMTooltip(MessageProvider message, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // The message of the last render; empty when there is no tooltip.
    QString currentMessage() const { return message_; }
    bool hasTooltip() const { return !message_.isEmpty(); }
    // Waits before showing the tip; exposed for tests.
    const QTimer& waitTimer() const { return wait_; }

    void render();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ON_Wait();

    MessageProvider provider_;
    QWidget* child_;
    QString message_;
    QTimer wait_;
};

}  // namespace pkg_widgets
