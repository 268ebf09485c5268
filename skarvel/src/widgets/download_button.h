#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "vo/app_info.h"

class QLabel;

namespace pkg_widgets {
class ZMCircularProgressIndicator;
class ZMIconButton;
}  // namespace pkg_widgets

namespace skarvel {

class DownloadModel;
class DownloadRegister;

// The tile's download button: fetches the installer of the newest version into the
// Downloads folder and opens it. Shows the download of its package and version from the
// register above it, which outlives the tile: a spinner (with the percentage when known)
// that is itself a button to cancel (click, or Escape while the button has focus). Must be
// made below a provided DownloadRegister.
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

    // The installer's file name for the latest version on this machine; throws when it
    // cannot be named.
    QString installerFileName() const;

    // Whether a download from the repository at base may be opened: it came over https, or
    // from this machine (localhost or a loopback address literal).
    static bool mayOpenFrom(const QString& base);

    void ON_DownloadClick();
    // Cancels the download under way, if any.
    void ON_CancelClick();

signals:
    // The download ended: the file written (and opened when allowed), or why not.
    void downloadFinished(const QString& path, const QString& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind();
    void render();
    void report(const QString& path, const QString& error);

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
