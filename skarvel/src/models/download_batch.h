#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

#include "models/download_model.h"
#include "vo/app_info.h"

namespace skarvel {

class DownloadRegister;

// Several installers downloaded as one task through the page's register, at most two at a
// time: one overall progress ("Downloading 2 of 5"), one cancel, one outcome. Each download
// is the register's own, so a tile shows it as if it had been clicked.
class DownloadBatch : public QObject {
    Q_OBJECT

public:
    static constexpr int kAtOnce = 2;

    struct Item {
        AppInfo app;
        QString version;
    };

    // after: AfterDownload::keep in the window (several installers are not all opened).
    DownloadBatch(DownloadRegister& downloads, std::vector<Item> items,
                  DownloadModel::AfterDownload after, QObject* parent = nullptr);

    // Starts the first downloads; the rest follow as they end. finished() always comes after
    // start() has returned, also for an empty batch.
    void start();
    // Stops what runs and starts nothing more; each running download ends as cancelled.
    void cancel();

    const std::vector<Item>& items() const { return items_; }
    int total() const { return int(items_.size()); }
    // Downloads that have ended, however.
    int ended() const { return int(outcomes_.size()); }
    bool isRunning() const { return started_ && !finished_; }
    bool isCancelled() const { return cancelled_; }
    // The ended downloads' outcomes, by item index.
    const std::vector<std::pair<int, DownloadOutcome>>& outcomes() const { return outcomes_; }
    int saved() const;
    int failed() const;

    // "Downloading 2 of 5": the download under way that the user waits for.
    QString progressText() const;
    // One sentence for the end: how many installers were saved, how many failed.
    QString summary() const;

    // The download of item index while it runs (or after); null before it started.
    DownloadModel* model(int index) const;

signals:
    void itemStarted(int index);
    void itemFinished(int index, const skarvel::DownloadOutcome& outcome);
    // Something the progress shows changed.
    void progressed();
    void finished();

private:
    void startNext();
    void onItemFinished(int index, const DownloadOutcome& outcome);
    void finishIfDone();

    QPointer<DownloadRegister> downloads_;
    std::vector<Item> items_;
    DownloadModel::AfterDownload after_;
    std::vector<QPointer<DownloadModel>> models_;
    std::vector<std::pair<int, DownloadOutcome>> outcomes_;
    int next_ = 0;
    int running_ = 0;
    bool started_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
};

}  // namespace skarvel
