#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "models/download_model.h"

namespace skarvel {

class AppInfo;

// The page's downloads, one per package and version. Tiles come and go with the filter, the
// sections and every refresh; the downloads stay here and a tile only shows the one of its
// package and version. Outcomes are shown over host in a message bar.
class DownloadRegister : public QObject {
    Q_OBJECT

public:
    // Partial downloads older than this are removed at start.
    static constexpr int kStalePartialDays = 7;

    // address gives the repository's base address when a download starts
    // (pkg_core::kPubHostedUrl when empty).
    explicit DownloadRegister(QWidget* host, DownloadModel::RepositoryAddress address = {});
    ~DownloadRegister() override;

    // Starts the download of app's installer at version (see DownloadModel::start) and
    // returns it; a download of that package and version that runs already goes on. The
    // outcome of a download that opens its installer is shown in a message bar; one that only
    // keeps it is part of something larger that says how it went.
    DownloadModel& start(const AppInfo& app, const QString& version,
                         DownloadModel::AfterDownload after = DownloadModel::AfterDownload::open);

    // The download of package at version, made on first use.
    DownloadModel& model(const QString& package, const QString& version);
    DownloadModel* find(const QString& package, const QString& version) const;
    // The download of package under way, at whatever version; null when none runs. A tile
    // made again before it has learnt the latest version shows this one.
    DownloadModel* running(const QString& package) const;

    // Whether the downloads print their errors on standard error (DownloadModel::setPrintsErrors),
    // those made already and those to come.
    void setPrintsErrors(bool prints);

    // Removes stale partial downloads from the Downloads folder, off the UI thread.
    static void removeStalePartials();

private:
    void showOutcome(const DownloadModel& model, const DownloadOutcome& outcome);

    QPointer<QWidget> host_;
    DownloadModel::RepositoryAddress address_;
    QHash<QString, DownloadModel*> models_;
    bool printsErrors_ = true;
};

}  // namespace skarvel
