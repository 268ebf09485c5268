#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "vo/app_info.h"

class QLabel;

namespace pkg_platform {
class PubRepository;
}
namespace pkg_widgets {
class ZMCircularProgressIndicator;
class ZMIconButton;
}  // namespace pkg_widgets

namespace skarvel {

class DownloadModel;

// The tile's download button: fetches the installer of the newest version into the
// Downloads folder and opens it. Shows a spinner (with the percentage when known) while its
// model downloads. Must be made below a provided DownloadModel.
class DownloadButton : public QWidget {
    Q_OBJECT

public:
    DownloadButton(AppInfo appInfo, QString latestVersion, QWidget* parent);

    const QString& latestVersion() const { return latestVersion_; }
    void setLatestVersion(const QString& version) { latestVersion_ = version; }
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

signals:
    // The download ended: the file written (and opened when allowed), or why not.
    void downloadFinished(const QString& path, const QString& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void download(const QString& base, const QString& fileName, const QString& sha256);
    void report(const QString& path, const QString& error);

    AppInfo appInfo_;
    QString latestVersion_;
    DownloadModel* model_;
    pkg_widgets::ZMIconButton* button_;
    pkg_widgets::ZMCircularProgressIndicator* indicator_;
    QLabel* percent_;
    QPointer<pkg_platform::PubRepository> repository_;
};

}  // namespace skarvel
