#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace pkg_application_scaffold {

// The kit's top bar: a title at the leading end and a row of actions at the trailing end,
// in the app bar colours of the ambient theme. Inside the actions the icon colour is the
// bar's foreground and the only button extension shows icons, so kit buttons there always
// show their icon with the default spacing.
class ZMAppBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPreferredHeight = 56;

    ZMAppBar(const QString& title, QWidget* parent = nullptr);

    // Adds an action at the trailing end; the bar takes ownership.
    void addAction(QWidget* action);
    void addSpacing(int width);

    QString title() const;
    QColor backgroundColor() const { return background_; }
    QColor foregroundColor() const { return foreground_; }
    QWidget* actionsHost() const { return actions_; }

    QSize sizeHint() const override;

    // Re-reads the ambient theme.
    void render();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QWidget* actions_;
    QHBoxLayout* actionsLayout_;
    QColor background_;
    QColor foreground_;
};

}  // namespace pkg_application_scaffold
