#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace skarvel {

class DownloadModel;

// The page's downloads, one per package and version. Tiles come and go with the filter, the
// sections and every refresh; the downloads stay here and a tile only shows the one of its
// package and version. Outcomes are shown over host in a message bar.
class DownloadRegister : public QObject {
    Q_OBJECT

public:
    // Partial downloads older than this are removed at start.
    static constexpr int kStalePartialDays = 7;

    explicit DownloadRegister(QWidget* host);
    ~DownloadRegister() override;

    // The download of package at version, made on first use.
    DownloadModel& model(const QString& package, const QString& version);
    DownloadModel* find(const QString& package, const QString& version) const;
    // The download of package under way, at whatever version; null when none runs. A tile
    // made again before it has learnt the latest version shows this one.
    DownloadModel* running(const QString& package) const;

    // Removes stale partial downloads from the Downloads folder, off the UI thread.
    static void removeStalePartials();

private:
    void showOutcome(const QString& path, const QString& error, const QString& message);

    QPointer<QWidget> host_;
    QHash<QString, DownloadModel*> models_;
};

}  // namespace skarvel
