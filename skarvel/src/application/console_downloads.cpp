/*
 * Downloads the installers of named or listed applications, reporting the results on out and the
 * progress on err. runDownloads picks the packages, has checkUpdates look them up, lets
 * withoutDownload sort out those with nothing to fetch, and gives the rest to a DownloadBatch
 * whose signals it handles in a local event loop. An item has the same index in items, files,
 * ended, the batch and the progress rows. ProgressOutput keeps count of the lines it drew, so
 * other output has to go through it while rows may be shown. A signal ends the checks or the loop,
 * and what is unfinished is reported as cancelled.
 */
#include "application/console_downloads.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "application/command_line.h"
#include "application/console_progress.h"
#include "application/interrupt_signals.h"
#include "models/available_updates.h"
#include "models/download_batch.h"
#include "models/download_model.h"
#include "models/download_register.h"
#include "pkg_core/logging/zm_console_output.h"

#if defined(Q_OS_UNIX)
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace skarvel {

using Outcome = DownloadReport::Outcome;

// These words are output that scripts may read: they appear unchanged in the JSON "outcome" and in
// the last column of the text form. A value outside the enumeration gives an empty text.
QString DownloadReport::outcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::saved:
            return QStringLiteral("saved");
        case Outcome::opened:
            return QStringLiteral("opened");
        case Outcome::failed:
            return QStringLiteral("failed");
        case Outcome::cancelled:
            return QStringLiteral("cancelled");
        case Outcome::skipped:
            return QStringLiteral("skipped");
        case Outcome::upToDate:
            return QStringLiteral("up to date");
        case Outcome::noInstaller:
            return QStringLiteral("no installer");
        case Outcome::notListed:
            return QStringLiteral("not listed");
    }
    return QString();
}

// The text line gives the reason for failed packages only. For other outcomes that carry one, such
// as a cancelled download or an installer saved but not opened, it is found in the JSON "error"
// and in the line on standard error.
QString formatDownloadReport(const DownloadReport& report, bool json) {
    const QString outcome = DownloadReport::outcomeText(report.outcome);
    if (json) {
        auto orNull = [](const std::optional<QString>& value) {
            return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json();
        };
        const nlohmann::ordered_json object = {
            {"name", report.name.toStdString()},
            {"version", orNull(report.version)},
            {"file", orNull(report.file)},
            {"bytes",
             report.bytes ? nlohmann::ordered_json(*report.bytes) : nlohmann::ordered_json()},
            {"sha256", orNull(report.sha256)},
            {"outcome", outcome.toStdString()},
            {"error", orNull(report.error)}};
        // dump() without an indent keeps the object on one line, so the reports can be written one
        // by one as downloads end, without an array that would have to be closed after an
        // interruption.
        return QString::fromStdString(object.dump()) + QLatin1Char('\n');
    }
    const QString last = report.outcome == Outcome::failed && report.error
                             ? outcome + QStringLiteral(": ") + *report.error
                             : outcome;
    return QStringList{oneLine(report.name), oneLine(report.version.value_or(QStringLiteral("-"))),
                       oneLine(report.file.value_or(QStringLiteral("-"))), oneLine(last)}
               .join(QLatin1Char('\t')) +
           QLatin1Char('\n');
}

namespace {

// Four redraws a second. Each one also takes a sample for the transfer rate, so the value sets how
// often the rate and the time left are brought up to date.
constexpr int kRedrawMs = 250;
const QString kInterrupted = QStringLiteral("interrupted");

bool isTerminal(std::FILE* stream) {
#if defined(Q_OS_UNIX)
    return ::isatty(::fileno(stream)) == 1;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

// Asked anew for each drawing, so a resized terminal is followed from the next one on. When the
// system gives no width, or 0, the COLUMNS variable is used if it holds a positive number, and 80
// columns otherwise.
int terminalWidth(std::FILE* stream) {
#if defined(Q_OS_UNIX)
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
#else
    Q_UNUSED(stream);
#endif
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 80;
}

// The downloads' progress on standard error. On a terminal: one line per running download,
// drawn again in place; what has ended is printed above them for good, and so is program
// output on standard output, which may be the same terminal. Elsewhere: a plain line when a
// download starts and one when it ends.
class ProgressOutput {
public:
    // The clock starts here and serves each row, so the samples given to the rates are times since
    // construction, not since the start of a download.
    ProgressOutput(std::FILE* err, bool terminal) : err_(err), terminal_(terminal) {
        clock_.start();
    }

    bool isTerminal() const { return terminal_; }

    // A line shown until the next output, on a terminal only.
    void transient(const QString& text) {
        // The text is cut one column short so that it does not wrap, and it ends with a carriage
        // return instead of a line break. It therefore does not count in shown_; transient_ tells
        // cleared() to erase it before the next output.
        if (terminal_) {
            put(QStringLiteral("\r\x1b[2K") + text.left(terminalWidth(err_) - 1) +
                QLatin1Char('\r'));
            transient_ = true;
        }
    }

    // title: the package and version; a running line shows the package only, which leaves
    // room for the bar.
    void started(int index, const QString& name, const QString& title, const QString& file) {
        // Nothing received yet, and -1 for a total that is not known. Rows are kept off a terminal
        // too, where they are not drawn but still supply the byte counts for the line of a
        // cancelled download.
        rows_.push_back({index, name, 0, -1, {}});
        if (terminal_) {
            redraw();
        } else {
            put(QStringLiteral("Downloading %1: %2\n").arg(title, oneLine(file)));
        }
    }

    // Stores the numbers without drawing, so that several rows can be updated before one redraw.
    // An index without a row is ignored.
    void progressed(int index, qint64 received, qint64 total) {
        for (Row& row : rows_) {
            if (row.index == index) {
                row.received = received;
                row.total = total;
                row.rate.add(clock_.elapsed(), received);
            }
        }
    }

    // The last state of a running download, for the line of its end.
    std::pair<qint64, qint64> lastProgress(int index) const {
        for (const Row& row : rows_) {
            if (row.index == index) {
                return {row.received, row.total};
            }
        }
        // The same values a row starts with: nothing received, total unknown. endLine() then
        // leaves the byte counts out.
        return {0, -1};
    }

    // Ends the download's line with text and writes output (standard output) after it.
    void ended(int index, const QString& text, const std::function<void()>& output) {
        // The row goes before anything is drawn, so drawn() below no longer includes it and the
        // final line takes its place above the remaining rows.
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                                   [index](const Row& row) { return row.index == index; }),
                    rows_.end());
        if (!terminal_) {
            put(text + QLatin1Char('\n'));
            output();
            return;
        }
        // Three separate writes in this order: the rows are erased and the final line is printed,
        // then the program output lands on the free line below it, then the rows are drawn again
        // underneath. Drawing before output() would leave text from standard output among the
        // rows, and the next cleared() would move up by the wrong number of lines.
        put(cleared() + QStringLiteral("\r\x1b[2K") + text + QLatin1Char('\n'));
        output();
        put(drawn());
    }

    // Program output while downloads may be shown.
    void between(const std::function<void()>& output) {
        if (terminal_) {
            put(cleared());
        }
        output();
        if (terminal_) {
            put(drawn());
        }
    }

    void redraw() {
        if (terminal_) {
            put(cleared() + drawn());
        }
    }

private:
    struct Row {
        int index;
        QString title;
        qint64 received;
        qint64 total;
        TransferRate rate;
    };

    // Back to the first row drawn, everything below it erased.
    QString cleared() {
        QString text;
        if (shown_ > 0) {
            text = QStringLiteral("\x1b[%1A").arg(shown_);
        }
        if (shown_ > 0 || transient_) {
            text += QStringLiteral("\r\x1b[J");
        }
        shown_ = 0;
        transient_ = false;
        return text;
    }

    QString drawn() {
        const int width = terminalWidth(err_);
        QString text;
        for (const Row& row : rows_) {
            // One column short of the width: a line that fills it wraps on some terminals.
            text +=
                QStringLiteral("\r\x1b[2K") +
                formatProgressLine(row.title, row.received, row.total, row.rate.bytesPerSecond(),
                                   row.rate.secondsLeft(row.total), width - 1) +
                QLatin1Char('\n');
        }
        // Each row ends with a line break and fits on one line, so the number of rows is the
        // number of lines cleared() has to go up.
        shown_ = int(rows_.size());
        return text;
    }

    void put(const QString& text) {
        if (!text.isEmpty()) {
            writeOutput(err_, text);
        }
    }

    std::FILE* err_;
    bool terminal_;
    QElapsedTimer clock_;
    // The downloads that have started and not ended, in the order they started, which is also the
    // order they are drawn in.
    std::vector<Row> rows_;
    // How many row lines stand directly above the cursor. Anything else that writes to the
    // terminal without cleared() makes this number wrong.
    int shown_ = 0;
    bool transient_ = false;
};

// Why an installer that was kept was not opened, with --open: decided as the download path
// decides it, in its order.
QString notOpenedReason(const QString& base) {
    if (!DownloadModel::mayOpenFrom(base)) {
        return QStringLiteral("not opened: it came over an unencrypted connection");
    }
    // The cast gives null when the run has a core application object, which is how a run without a
    // display is recognised here. The last reason remains for a run that could have opened the
    // file.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return QStringLiteral(
            "not opened: there is no display to open it on (neither DISPLAY nor WAYLAND_DISPLAY "
            "is set)");
    }
    return QStringLiteral("not opened: the system could not open it");
}

// The end of a download as its line on standard error.
QString endLine(const QString& title, const DownloadReport& report, bool terminal, qint64 received,
                qint64 total) {
    const QString size = report.bytes ? formatSize(*report.bytes) : QString();
    const QString reason = oneLine(report.error.value_or(QString()));
    switch (report.outcome) {
        case Outcome::saved:
        case Outcome::opened: {
            const QString what = report.outcome == Outcome::opened ? QStringLiteral("opened")
                                                                   : QStringLiteral("saved");
            QString text = terminal ? QStringLiteral("%1  %2  %3 (%4)")
                                          .arg(title, what, oneLine(*report.file), size)
                                    : QStringLiteral("%1 %2: %3 (%4)")
                                          .arg(what == u"opened" ? QStringLiteral("Opened")
                                                                 : QStringLiteral("Saved"),
                                               title, oneLine(*report.file), size);
            // A saved installer has a reason when --open was asked for and could not be done. It
            // follows the size after a semicolon and leaves the outcome as saved.
            if (!reason.isEmpty()) {
                text += QStringLiteral("; ") + reason;
            }
            return text;
        }
        case Outcome::cancelled: {
            QString how = reason;
            // The amount is left out when nothing was received, and the total when it is not
            // known: "interrupted", "interrupted at" one size, or "interrupted at" one size "of"
            // another.
            if (received > 0) {
                how += total > 0 ? QStringLiteral(" at %1 of %2")
                                       .arg(formatSize(received), formatSize(total))
                                 : QStringLiteral(" at %1").arg(formatSize(received));
            }
            return terminal ? QStringLiteral("%1  cancelled: %2").arg(title, how)
                            : QStringLiteral("Cancelled %1: %2").arg(title, how);
        }
        default:
            return terminal ? QStringLiteral("%1  failed: %2").arg(title, reason)
                            : QStringLiteral("Failed %1: %2").arg(title, reason);
    }
}

// What a check says about the package: an offer to download, or the report of why not.
std::optional<DownloadReport> withoutDownload(const QString& name, const UpdateCheckLine& line) {
    DownloadReport report;
    report.name = name;
    // The version is given only when it is newer than the installed one. An up-to-date package
    // thus shows "-" in the text form and null in JSON.
    if (line.latest && line.newer) {
        report.version = *line.latest;
    }
    if (line.error) {
        report.outcome = Outcome::failed;
        report.error = *line.error;
        return report;
    }
    if (!line.latest) {
        report.outcome = Outcome::failed;
        report.error =
            QStringLiteral("The repository's answer about %1 names no version").arg(name);
        return report;
    }
    if (line.offered) {
        return std::nullopt;
    }
    if (line.skipped) {
        report.outcome = Outcome::skipped;
    } else if (line.newer && line.installerError) {
        // The repository refused to say whether the installer exists: nothing to download, and
        // not known to be nothing.
        report.outcome = Outcome::failed;
        report.error = *line.installerError;
    } else if (line.newer) {
        report.outcome = Outcome::noInstaller;
    } else {
        report.outcome = Outcome::upToDate;
    }
    return report;
}

}  // namespace

// Works in stages, each of which may end the run: choose the packages, check them, report those
// without a download, then run the batch. anyFailed gathers failures over the stages and becomes
// status 1 at the end, so one failed package does not keep the others from being downloaded.
int runDownloads(const CommandLine& commandLine, const std::vector<AppInfo>& applications,
                 const QString& base, std::FILE* out, std::FILE* err) {
    // From the start: a Ctrl+C during the checks ends the run as cleanly as one later.
    InterruptSignals interrupt;
    ProgressOutput progress(err, isTerminal(err));
    bool anyFailed = false;
    // For packages that have no progress row; those whose download has started end through the end
    // lambda below. Both update anyFailed, so each report is counted once.
    auto report = [&](const DownloadReport& line) {
        anyFailed = anyFailed || line.isFailure();
        progress.between([&] { writeOutput(out, formatDownloadReport(line, commandLine.json)); });
    };
    // The shell's convention of 128 plus the signal number: 130 for SIGINT, which is 2, and 143
    // for SIGTERM, which is 15.
    auto interruptedStatus = [&interrupt] { return 128 + interrupt.signalNumber(); };

    // Each package once, in the order named (or listed); a package in two bundles is the
    // first one's.
    std::vector<AppInfo> selected;
    // Holds names whether or not they were found, so a name given twice that is not listed is
    // reported once.
    QSet<QString> seen;
    if (commandLine.mode == CommandLine::Mode::downloadAll) {
        for (const AppInfo& app : applications) {
            if (!seen.contains(app.name())) {
                seen.insert(app.name());
                selected.push_back(app);
            }
        }
    } else {
        for (const QString& name : commandLine.packages) {
            if (seen.contains(name)) {
                continue;
            }
            seen.insert(name);
            const auto found =
                std::find_if(applications.begin(), applications.end(),
                             [&name](const AppInfo& app) { return app.name() == name; });
            if (found != applications.end()) {
                selected.push_back(*found);
                continue;
            }
            DownloadReport notListed;
            notListed.name = name;
            notListed.outcome = Outcome::notListed;
            notListed.error = QStringLiteral("%1 is not among the applications in %2")
                                  .arg(name, commandLine.applicationsRoot());
            // Reported before the checks begin, and the remaining names go on. These lines
            // therefore come ahead of those of the listed packages, whatever the order on the
            // command line.
            report(notListed);
        }
    }
    // Nothing is left to check, so the repository is not contacted. An empty folder with
    // --download-all ends with 0 here.
    if (selected.empty()) {
        return anyFailed ? 1 : 0;
    }

    std::vector<pkg_core::ZMBuildVersion> records;
    for (const AppInfo& app : selected) {
        records.push_back(recordOf(app));
    }
    progress.transient(
        QStringLiteral("Checking %1 %2 ...")
            .arg(selected.size())
            .arg(selected.size() == 1 ? QStringLiteral("package") : QStringLiteral("packages")));
    // Line i belongs to selected[i], because the records were built in that order and checkUpdates
    // keeps it. Passing interrupt on lets a signal end the wait at once instead of at the time
    // limit.
    const std::vector<UpdateCheckLine> lines =
        withSkipsMarked(checkUpdates(base, records, commandLine.timeoutMs, &interrupt));
    // Has to come before the lines are looked at: checkUpdates writes "Interrupted" as the error
    // of open checks, and withoutDownload() would report those as failed. Packages whose check was
    // already answered are cancelled as well, since no download has begun.
    if (interrupt.wasInterrupted()) {
        for (const AppInfo& app : selected) {
            DownloadReport cancelled;
            cancelled.name = app.name();
            cancelled.outcome = Outcome::cancelled;
            cancelled.error = kInterrupted;
            report(cancelled);
        }
        return interruptedStatus();
    }
    if (const std::optional<QString> reason = unreachableReason(lines)) {
        const QString text = formatUnreachableRepository(base, *reason, commandLine.json, true);
        // Going through between() removes the "Checking" line first, so the message does not land
        // on top of it.
        progress.between([&] {
            if (commandLine.json) {
                writeOutput(out, text);
            } else {
                pkg_core::toStandardError(text, err);
            }
        });
        return 1;
    }

    std::vector<DownloadBatch::Item> items;
    // Runs parallel to items, and both are shorter than selected when packages drop out: with A, B
    // and C selected and B up to date, C is item 1. From here on indexes refer to items, not to
    // selected or lines.
    std::vector<QString> files;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (const std::optional<DownloadReport> line =
                withoutDownload(selected[i].name(), lines[i])) {
            report(*line);
            continue;
        }
        items.push_back({selected[i], *lines[i].latest});
        QString file = lines[i].installer.value_or(QString());
        try {
            file = DownloadModel::installerFileName(selected[i], *lines[i].latest);
        } catch (const std::exception&) {
            // The download fails with the reason; until then the check's name stands.
        }
        files.push_back(file);
    }
    if (items.empty()) {
        return anyFailed ? 1 : 0;
    }

    // Held by pointers so that the interrupted path can drop both at a chosen moment and in a
    // chosen order. The batch works on the register by reference, so the register has to outlive
    // it.
    auto downloads = std::make_unique<DownloadRegister>(nullptr, [base] { return base; });
    downloads->setPrintsErrors(false);
    auto batch = std::make_unique<DownloadBatch>(
        *downloads, items,
        commandLine.open ? DownloadModel::AfterDownload::open : DownloadModel::AfterDownload::keep);
    // One flag per item, set when its final line is written. It keeps late signals and the
    // interrupted path from reporting an item twice.
    std::vector<bool> ended(items.size(), false);
    auto titleOf = [&items](int index) {
        const DownloadBatch::Item& item = items[std::size_t(index)];
        return oneLine(item.app.name() + QLatin1Char(' ') + item.version);
    };
    auto end = [&](int index, const DownloadReport& line) {
        ended[std::size_t(index)] = true;
        // Read before progress.ended() removes the row that holds these numbers.
        const auto [received, total] = progress.lastProgress(index);
        progress.ended(index, endLine(titleOf(index), line, progress.isTerminal(), received, total),
                       [&] {
                           anyFailed = anyFailed || line.isFailure();
                           writeOutput(out, formatDownloadReport(line, commandLine.json));
                       });
    };

    QEventLoop loop;
    QObject::connect(batch.get(), &DownloadBatch::itemStarted, &loop, [&](int index) {
        progress.started(index, oneLine(items[std::size_t(index)].app.name()), titleOf(index),
                         files[std::size_t(index)]);
    });
    QObject::connect(batch.get(), &DownloadBatch::itemFinished, &loop,
                     [&](int index, const DownloadOutcome& outcome) {
                         // An item already reported, as cancelled by the interrupted path for
                         // instance, keeps that report.
                         if (ended[std::size_t(index)]) {
                             return;
                         }
                         const DownloadBatch::Item& item = items[std::size_t(index)];
                         DownloadReport line;
                         line.name = item.app.name();
                         line.version = item.version;
                         // A path means that the installer was kept, whatever happened to the
                         // opening. Without one the kind of failure separates a cancelled download
                         // from a failed one.
                         if (!outcome.path.isEmpty()) {
                             line.outcome = outcome.opened ? Outcome::opened : Outcome::saved;
                             line.file = outcome.path;
                             line.bytes = outcome.bytes;
                             line.sha256 = outcome.sha256;
                             if (commandLine.open && !outcome.opened) {
                                 line.error = notOpenedReason(base);
                             }
                         } else {
                             line.outcome = outcome.kind == pkg_platform::FailureKind::cancelled
                                                ? Outcome::cancelled
                                                : Outcome::failed;
                             line.error = outcome.error;
                         }
                         end(index, line);
                     });
    // Both the end of the batch and a signal stop the same loop; the code after it asks
    // wasInterrupted() to learn which it was.
    QObject::connect(batch.get(), &DownloadBatch::finished, &loop, &QEventLoop::quit);
    QObject::connect(&interrupt, &InterruptSignals::interrupted, &loop, &QEventLoop::quit);
    QTimer redraw;
    if (progress.isTerminal()) {
        // Sampled rather than redrawn per report: a fast transfer reports far more often than
        // anyone reads, and a stalled one not at all, while its time left still changes.
        QObject::connect(&redraw, &QTimer::timeout, &loop, [&] {
            for (int index = 0; index < batch->total(); ++index) {
                // An item without a model, or with one that is not busy, has nothing to sample,
                // and an ended one has lost its row. The rest get a new sample even if no byte
                // arrived, so the rate of a stalled transfer is brought up to date.
                if (const DownloadModel* model = batch->model(index);
                    model != nullptr && !ended[std::size_t(index)] && model->isBusy()) {
                    progress.progressed(index, model->received(), model->total());
                }
            }
            progress.redraw();
        });
        redraw.start(kRedrawMs);
    }
    batch->start();
    // A signal noticed before this point has already called quit(), which does nothing while the
    // loop is not running, so exec() must not be entered then.
    if (!interrupt.wasInterrupted()) {
        loop.exec();
    }
    // Stopped before the final lines are written, so no further redraw is triggered by the timer.
    redraw.stop();
    if (!interrupt.wasInterrupted()) {
        return anyFailed ? 1 : 0;
    }
    // Interrupted: every download that has not ended is cancelled, the running ones at the
    // bytes they had. The transfers are dropped with the register, as when the window quits,
    // so that what they received stays for a resume; the user's cancel would remove it.
    for (int index = 0; index < batch->total(); ++index) {
        if (ended[std::size_t(index)]) {
            continue;
        }
        if (const DownloadModel* model = batch->model(index); model != nullptr && model->isBusy()) {
            // Takes a last reading, since the row may be up to one redraw old, and off a terminal
            // it has not been updated at all. end() then puts these bytes into the cancelled line.
            progress.progressed(index, model->received(), model->total());
        }
        DownloadReport line;
        line.name = items[std::size_t(index)].app.name();
        line.version = items[std::size_t(index)].version;
        line.outcome = Outcome::cancelled;
        line.error = kInterrupted;
        // A model exists once the item's turn has come, and the item then ends through its
        // progress line. Items still waiting have no row, so they get the plain report without a
        // line on standard error.
        if (batch->model(index) != nullptr) {
            end(index, line);
        } else {
            ended[std::size_t(index)] = true;
            report(line);
        }
    }
    // By now each item is marked as ended, so an itemFinished sent while these are taken down is
    // ignored. The batch goes first because it refers to the register.
    batch.reset();
    downloads.reset();
    return interruptedStatus();
}

}  // namespace skarvel
