#pragma once

#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

#include "vo/app_info.h"

namespace skarvel {

struct CommandLine;

// What --download and --download-all report for one package.
struct DownloadReport {
    enum class Outcome {
        saved,
        opened,
        failed,
        cancelled,
        skipped,
        upToDate,
        noInstaller,
        notListed
    };

    QString name;
    // The newer version the repository offers (skipped or without installer too); unset when
    // there is none or it is not known.
    std::optional<QString> version;
    // The verified installer in Downloads, its size and lower-case hex SHA-256.
    std::optional<QString> file;
    std::optional<qint64> bytes;
    std::optional<QString> sha256;
    Outcome outcome = Outcome::failed;
    // Why it failed or was cancelled, or (saved with --open) why it was not opened.
    std::optional<QString> error;

    // "saved", "opened", "failed", "cancelled", "skipped", "up to date", "no installer",
    // "not listed".
    static QString outcomeText(Outcome outcome);
    // What makes the exit status 1.
    bool isFailure() const { return outcome == Outcome::failed || outcome == Outcome::notListed; }
};

// One line: name, version, file and outcome tab-separated ("-" for what is not there,
// "failed: " and the reason for a failure, every field flattened by oneLine); or with json
// one compact JSON object (name, version, file, bytes, sha256, outcome, error; null for what
// is not there), so that the reports of a run are JSON Lines.
QString formatDownloadReport(const DownloadReport& report, bool json);

// --download NAME... and --download-all: selects the listed applications (each package
// once), checks them against the repository at base as --check-updates does, and downloads
// the offered installers that were not skipped through the window's download path (kept, or
// opened with --open), reporting each package on out as it ends and the progress on err.
// The exit status: 0; 1 when a download or check failed, a name is not listed or the
// repository cannot be reached; 128 + the signal when interrupted (SIGINT: 130), which drops
// the transfers as quitting the window does: what they received stays for a resume.
int runDownloads(const CommandLine& commandLine, const std::vector<AppInfo>& applications,
                 const QString& base, std::FILE* out, std::FILE* err);

}  // namespace skarvel
