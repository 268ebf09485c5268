#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "models/download_model.h"
#include "vo/app_info.h"

class QLabel;

namespace pkg_widgets {
class ZMCircularProgressIndicator;
class ZMIconButton;
}  // namespace pkg_widgets

namespace skarvel {

class DownloadRegister;

// The tile's download button: asks the page's register to download the installer of the
// newest version, and shows that download, which outlives the tile: a spinner (with the
// percentage when known) that is itself a button to cancel (click, or Escape while the button
// has focus). Made only below a provided DownloadRegister; without one the constructor throws
// std::logic_error.
class DownloadButton : public QWidget {
    Q_OBJECT

public:
    DownloadButton(AppInfo appInfo, QString latestVersion, QWidget* parent);

    const QString& latestVersion() const { return latestVersion_; }
    void setLatestVersion(const QString& version);
    DownloadModel& model() const { return *model_; }
    pkg_widgets::ZMIconButton* button() const { return button_; }
    pkg_widgets::ZMCircularProgressIndicator* indicator() const { return indicator_; }
    QLabel* percentLabel() const { return percent_; }

    void ON_DownloadClick();
    // Cancels the download under way, if any.
    void ON_CancelClick();

signals:
    // The download this button shows ended.
    void downloadFinished(const skarvel::DownloadOutcome& outcome);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind();
    void render();

    AppInfo appInfo_;
    QString latestVersion_;
    QPointer<DownloadRegister> register_;
    DownloadModel* model_ = nullptr;
    QMetaObject::Connection changed_;
    QMetaObject::Connection finished_;
    pkg_widgets::ZMIconButton* button_;
    pkg_widgets::ZMCircularProgressIndicator* indicator_;
    QLabel* percent_;
};

}  // namespace skarvel
