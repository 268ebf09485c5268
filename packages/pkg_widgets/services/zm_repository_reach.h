#pragma once

#include <QObject>
#include <QString>

namespace pkg_widgets {

// Whether the package repository could be reached by the version checks below it. A page
// provides one: its checks report here instead of each showing a failure icon, so that an
// unreachable repository is said once. The latest report wins.
class ZMRepositoryReach : public QObject {
    Q_OBJECT

public:
    explicit ZMRepositoryReach(QObject* parent = nullptr);

    bool isUnreachable() const { return unreachable_; }
    // The repository address's host (never its credentials); empty until a report.
    const QString& host() const { return host_; }
    const QString& reason() const { return reason_; }
    // "The package repository at HOST cannot be reached: REASON"; empty while reachable.
    QString message() const;

    // baseUrl: the repository address the check used; reason: why it could not connect.
    void reportUnreachable(const QString& baseUrl, const QString& reason);
    // The repository answered (whatever it said).
    void reportReached();
    // Retry, a refresh or the network coming back: the checks that could not connect ask
    // again.
    void requestRecheck();

    static QString hostOf(const QString& baseUrl);
    static QString messageFor(const QString& host, const QString& reason);

signals:
    void changed();
    void recheckRequested();

private:
    bool unreachable_ = false;
    QString host_;
    QString reason_;
};

}  // namespace pkg_widgets
