#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "pkg_core/vo/zm_build_version.h"
#include "pkg_widgets/services/zm_version_check.h"

namespace pkg_widgets {

class ZMRepositoryReach;

// The page's checks of every listed package: each asked once in the background, a few at a
// time, so that the number of updates is known without the tiles; a tile takes its answer from
// here instead of asking again. Checks that cannot connect stop the round until a retry (the
// repository is then out of reach for all of them).
class ZMUpdateChecks : public QObject {
    Q_OBJECT

public:
    // Under way at once: one for each connection the client keeps to a host. What waits is
    // started from the event loop as others end, so a long list never holds the window up.
    static constexpr int kAtOnce = 6;

    enum class State { unknown, waiting, answered, unreachable };

    using RepositoryAddress = std::function<QString()>;

    explicit ZMUpdateChecks(QObject* parent = nullptr);
    ~ZMUpdateChecks() override;

    // The repository address, read when a round starts; pkg_core::kPubHostedUrl unless set.
    void setRepositoryAddress(RepositoryAddress address);
    // Told whether the repository could be reached; its recheck requests retry what could not.
    void setReach(ZMRepositoryReach* reach);

    // A new round over records (package and installed version each, duplicates once); the
    // answers of an earlier round go.
    void checkAll(const std::vector<pkg_core::ZMBuildVersion>& records);
    // The same records asked once more (the periodic check, the network back); the answers
    // stay until the new ones come. The answers of checkAll's records that stay are kept
    // the same way.
    void checkAgain();
    // The records that could not reach the repository ask again.
    void retryUnanswered();

    State state(const QString& package, const QString& installed) const;
    // The last answer (or the unreachable outcome) for package at installed; null while
    // there is none.
    const ZMVersionCheckResult* result(const QString& package, const QString& installed) const;
    // Asks for package at installed now, ahead of the queue, when it waits or could not
    // connect; nothing for a record that is not in the round.
    void askNow(const QString& package, const QString& installed);
    // An answer found elsewhere (a check of its own) for a record of the round.
    void store(const ZMVersionCheckResult& result);

    // The answers of the round, in record order (records without one left out).
    std::vector<ZMVersionCheckResult> answers() const;
    // Checks queued or under way, and under way.
    int pending() const { return int(queue_.size()) + running_; }
    int running() const { return running_; }
    // Checks under way, or queued and free to start (not held back by an unreachable
    // repository).
    bool isRunning() const { return running_ > 0 || (!paused_ && !queue_.empty()); }
    // Checks started since the object was made (tests, benchmarks).
    int started() const { return startedCount_; }

    static QString keyOf(const QString& package, const QString& installed);

signals:
    // A check ended: an answer, or result.unreachable.
    void answered(const pkg_widgets::ZMVersionCheckResult& result);
    // Nothing is under way any more: the round is done, or it waits for a retry because the
    // repository could not be reached.
    void idle();

private:
    struct Entry {
        explicit Entry(pkg_core::ZMBuildVersion made) : record(std::move(made)) {}
        pkg_core::ZMBuildVersion record;
        State state = State::waiting;
        bool queued = false;
        std::unique_ptr<ZMVersionCheck> check;
        std::optional<ZMVersionCheckResult> result;
    };

    void enqueue(Entry& entry);
    void startMore();
    void startCheck(Entry& entry);
    void onFinished(const QString& key);

    RepositoryAddress address_;
    QPointer<ZMRepositoryReach> reach_;
    QString base_;
    std::vector<QString> order_;
    QHash<QString, std::shared_ptr<Entry>> entries_;
    std::deque<QString> queue_;
    int running_ = 0;
    int startedCount_ = 0;
    // Set when a check could not connect: the rest waits for a retry.
    bool paused_ = false;
};

}  // namespace pkg_widgets
