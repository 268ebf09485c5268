/*
 * Works through a fixed list of items with a small number of downloads open at a time. startNext()
 * fills the free places, each ending comes back through onItemFinished(), which frees a place and
 * calls startNext() again, and finishIfDone() emits the end once. The downloads belong to the
 * register, so the batch watches them through weak pointers and copes with their disappearance.
 */
#include "models/download_batch.h"

#include <algorithm>
#include <memory>

#include "models/download_register.h"

namespace skarvel {

// models_ takes its size from the member items_, not from the moved-from parameter, which relies
// on items_ being declared first.
DownloadBatch::DownloadBatch(DownloadRegister& downloads, std::vector<Item> items,
                             DownloadModel::AfterDownload after, QObject* parent)
    : QObject(parent),
      downloads_(&downloads),
      items_(std::move(items)),
      after_(after),
      models_(items_.size()) {}

void DownloadBatch::start() {
    if (started_) {
        return;
    }
    started_ = true;
    // Queued: whoever started the batch has connected to it by the time anything ends.
    QMetaObject::invokeMethod(this, &DownloadBatch::startNext, Qt::QueuedConnection);
}

void DownloadBatch::startNext() {
    while (!cancelled_ && running_ < kAtOnce && next_ < total() && downloads_ != nullptr) {
        // The index is taken and the place counted before the download starts, so an ending during
        // start() finds the counters right. With five items, 0 and 1 start at once; when either
        // ends, item 2 follows.
        const int index = next_++;
        const Item& item = items_[std::size_t(index)];
        DownloadModel& model = downloads_->model(item.app.name(), item.version);
        models_[std::size_t(index)] = &model;
        ++running_;
        // Each item ends once: the model may be started again later by a click, and it may
        // go with the register before it ends (the program quitting), which ends the item
        // as cancelled rather than leaving the batch waiting.
        struct Ends {
            QMetaObject::Connection finished;
            QMetaObject::Connection destroyed;
        };
        // Each of the two handlers has to cut both connections, but the second handle exists only
        // after the first lambda is made; the shared struct lets both see it.
        auto ends = std::make_shared<Ends>();
        ends->finished = connect(&model, &DownloadModel::finished, this,
                                 [this, index, ends](const DownloadOutcome& outcome) {
                                     disconnect(ends->finished);
                                     disconnect(ends->destroyed);
                                     onItemFinished(index, outcome);
                                 });
        ends->destroyed = connect(&model, &QObject::destroyed, this, [this, index, ends] {
            disconnect(ends->finished);
            disconnect(ends->destroyed);
            DownloadOutcome dropped;
            dropped.kind = pkg_platform::FailureKind::cancelled;
            dropped.error = QStringLiteral("Stopped before it ended");
            dropped.message = QStringLiteral("Download cancelled");
            onItemFinished(index, dropped);
        });
        connect(&model, &DownloadModel::changed, this, &DownloadBatch::progressed,
                Qt::UniqueConnection);
        // A download of the same installer that runs already (a click on its tile) goes on;
        // its end counts here.
        downloads_->start(item.app, item.version, after_);
        emit itemStarted(index);
    }
    emit progressed();
    finishIfDone();
}

// The place is freed and the outcome stored before the signal, so receivers already see the new
// ended(). Outcomes lie in order of ending, hence the index beside each.
void DownloadBatch::onItemFinished(int index, const DownloadOutcome& outcome) {
    --running_;
    outcomes_.emplace_back(index, outcome);
    emit itemFinished(index, outcome);
    startNext();
}

void DownloadBatch::cancel() {
    if (!isRunning() || cancelled_) {
        return;
    }
    // Set before the models are cancelled: one that ends at once leads back into startNext(),
    // which must not start another item.
    cancelled_ = true;
    for (const QPointer<DownloadModel>& model : models_) {
        if (model != nullptr && model->isBusy()) {
            model->cancel();
        }
    }
    emit progressed();
    finishIfDone();
}

void DownloadBatch::finishIfDone() {
    // Items not yet started hold the batch open only while it is neither cancelled nor without its
    // register.
    if (finished_ || running_ > 0 || (!cancelled_ && next_ < total() && downloads_ != nullptr)) {
        return;
    }
    finished_ = true;
    emit finished();
}

DownloadModel* DownloadBatch::model(int index) const {
    return index >= 0 && index < total() ? models_[std::size_t(index)].data() : nullptr;
}

int DownloadBatch::saved() const {
    return int(std::count_if(outcomes_.begin(), outcomes_.end(),
                             [](const auto& entry) { return !entry.second.path.isEmpty(); }));
}

// Cancelled downloads are not failures; they show only in the gap between saved and total.
int DownloadBatch::failed() const {
    return int(std::count_if(outcomes_.begin(), outcomes_.end(), [](const auto& entry) {
        return entry.second.failed() && entry.second.kind != pkg_platform::FailureKind::cancelled;
    }));
}

QString DownloadBatch::progressText() const {
    // With five items and one ended this gives "2 of 5"; qMin keeps the last step at "5 of 5"
    // instead of 6.
    return QStringLiteral("Downloading %1 of %2").arg(qMin(total(), ended() + 1)).arg(total());
}

// Five items with three saved, one failed and a cancel give "Saved 3 of 5 installers in Downloads;
// 1 failed; the rest was cancelled".
QString DownloadBatch::summary() const {
    const int savedCount = saved();
    const int failedCount = failed();
    QString text =
        savedCount == total()
            ? (total() == 1 ? QStringLiteral("Saved 1 installer in Downloads")
                            : QStringLiteral("Saved %1 installers in Downloads").arg(savedCount))
            : QStringLiteral("Saved %1 of %2 installers in Downloads").arg(savedCount).arg(total());
    if (failedCount > 0) {
        text += failedCount == 1 ? QStringLiteral("; 1 failed")
                                 : QStringLiteral("; %1 failed").arg(failedCount);
    }
    if (cancelled_) {
        text += QStringLiteral("; the rest was cancelled");
    }
    return text;
}

}  // namespace skarvel
