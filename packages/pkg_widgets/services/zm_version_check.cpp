#include "pkg_widgets/services/zm_version_check.h"

#include <exception>

#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core/utils/repository_address.h"
#include "pkg_core_ui/utils/platform_util.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/installer_signature.h"
#include "pkg_pubspec/enums/installer_type.h"
#include "pkg_pubspec/vo/semantic_version.h"
#include "pkg_pubspec/zm_pubspec.h"

namespace pkg_widgets {

namespace {
// Throws on unparsable text, which start() turns into the check's error: "abc" gives: Could not
// parse "abc" as a version.
pkg_pubspec::SemanticVersion parseVersion(const QString& text) {
    std::optional<pkg_pubspec::SemanticVersion> parsed =
        pkg_pubspec::SemanticVersion::tryParse(text);
    if (!parsed) {
        throw std::runtime_error(
            QStringLiteral("Could not parse \"%1\" as a version.").arg(text).toStdString());
    }
    return *parsed;
}

// An exception_ptr cannot be inspected directly, so it is rethrown here to reach its text.
QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
}  // namespace

ZMVersionCheck::ZMVersionCheck(QString baseUrl, pkg_core::ZMBuildVersion record, bool recordUsage,
                               QObject* parent)
    : QObject(parent),
      baseUrl_(std::move(baseUrl)),
      record_(std::move(record)),
      recordUsage_(recordUsage),
      repository_(new pkg_platform::PubRepository(baseUrl_, this)) {
    // The installed version is kept as text and parsed only once an answer arrives, so a malformed
    // one shows up as a failed check, not as an exception from the constructor.
    result_.package = record_.name();
    result_.installed = record_.versionNumber();
}

ZMVersionCheck::~ZMVersionCheck() = default;

QString ZMVersionCheck::linkAddress() const {
    // The link is shown and handed to the browser: the repository's credentials stay here.
    return pkg_core::addressWithoutCredentials(repository_->packagePageUrl(record_.name()));
}

// Returns once the query is sent. If sending throws, failed() and finished() are emitted before
// this returns, so connect to the signals first.
void ZMVersionCheck::start() {
    pkg_platform::HttpReply* reply = nullptr;
    try {
        reply = repository_->queryPackage(record_.name());
    } catch (...) {
        fail(messageOf(std::current_exception()));
        finish();
        return;
    }
    reply->onFinished(this, [this](pkg_platform::HttpReply& answer) {
        // One handler guards the query, its answer and the usage record: a failure ends
        // the check.
        const int status = answer.response().status;
        if (!answer.succeeded()) {
            failReply(answer);
            finish();
            return;
        }
        // Set before the status is judged: a 500 fails the check but still counts as reached.
        result_.reached = true;
        if (status < 200 || status > 299) {
            fail(QStringLiteral("GET %1: HTTP status %2").arg(answer.url()).arg(status));
            finish();
            return;
        }
        // Only a 200 has its body read. Another 2xx, such as 204, leaves the latest version unset
        // and goes on to the usage record.
        if (status == 200) {
            try {
                ON_CheckResponse(status, answer.response().body, answer.response().contentType);
            } catch (...) {
                fail(messageOf(std::current_exception()));
                finish();
            }
            return;
        }
        recordUsage();
    });
}

void ZMVersionCheck::replay(const ZMVersionCheckResult& known) {
    result_ = known;
    if (result_.latest.has_value()) {
        emit latestVersionReceived(*result_.latest);
    }
    if (result_.offered && result_.latest.has_value()) {
        emit linkReady(linkAddress(), QStringLiteral("Download ") + *result_.latest);
    }
    if (!result_.error.isEmpty()) {
        emit failed(result_.error);
    }
    finish();
}

// Unless it throws, it hands on to recordUsage() or queryInstaller(), which see to finish(); that
// is why start() calls finish() only in its catch block.
void ZMVersionCheck::ON_CheckResponse(int status, const QByteArray& body,
                                      const QString& contentType) {
    pkg_platform::HttpResponse response;
    response.status = status;
    response.body = body;
    response.contentType = contentType;
    const pkg_platform::PackageAnswer answer =
        pkg_platform::PubRepository::parsePackageAnswer(response);
    if (!answer.isObject) {
        recordUsage();
        return;
    }
    const pkg_pubspec::SemanticVersion installed = parseVersion(result_.installed);
    // An answer without a version falls back to the installed one, which then compares as not
    // newer, so nothing is offered.
    const QString latestText = answer.version.value_or(result_.installed);
    const pkg_pubspec::SemanticVersion latest = parseVersion(latestText);
    result_.latest = latestText;
    // Emitted before the comparison, so listeners hear the published version even when it is not
    // newer.
    emit latestVersionReceived(latestText);
    // With 1.2.3 installed, a published 1.3.0 goes on to the installer query; a published 1.2.3 or
    // 1.2.2 stops here.
    if (!(installed < latest)) {
        recordUsage();
        return;
    }
    // From the values, not a text of "key: value" lines: the answer's name and description
    // are the repository's, and may hold anything YAML would read otherwise.
    const pkg_pubspec::ZMPubspec pubspec =
        pkg_pubspec::ZMPubspec::fromValues(answer.name, latest, answer.description);
    // Must be set before queryInstaller(), which reads the file name from result_.
    result_.installerFile = pubspec.getInstallerFile(pkg_pubspec::fromPlatform()).fileName();
    queryInstaller(latestText);
}

void ZMVersionCheck::queryInstaller(const QString& latest) {
    pkg_platform::HttpReply* reply = nullptr;
    try {
        reply = repository_->queryInstaller(record_.name(), latest, result_.installerFile);
    } catch (...) {
        result_.installerError = messageOf(std::current_exception());
        pkg_core::toStandardError(result_.installerError);
        recordUsage();
        return;
    }
    reply->onFinished(this, [this, latest](pkg_platform::HttpReply& answer) {
        if (!answer.succeeded()) {
            result_.installerError = answer.errorText();
            pkg_core::toStandardError(result_.installerError);
        } else if (const int status = answer.response().status;
                   status != 404 && (status < 200 || status > 299)) {
            // A refusal or a server error is a failed query, never an installer.
            result_.installerError =
                QStringLiteral("GET %1: HTTP status %2").arg(answer.url()).arg(status);
            pkg_core::toStandardError(result_.installerError);
        } else if (status != 200 && status != 404) {
            result_.installerError =
                QStringLiteral("GET %1: HTTP status %2 is not an installer answer")
                    .arg(answer.url())
                    .arg(status);
            pkg_core::toStandardError(result_.installerError);
        } else {
            const pkg_platform::InstallerAnswer installer =
                pkg_platform::PubRepository::parseInstallerAnswer(answer.response());
            // Only what the download would accept is offered: 200 with a JSON object. An
            // offer that every click refuses helps nobody.
            const bool exists = status == 200 && installer.exists;
            if (exists && signedByOrganisation(latest, installer)) {
                result_.offered = true;
                result_.installerSha256 = installer.sha256;
                emit linkReady(linkAddress(), QStringLiteral("Download ") + latest);
            }
        }
        recordUsage();
    });
}

bool ZMVersionCheck::signedByOrganisation(const QString& latest,
                                          const pkg_platform::InstallerAnswer& installer) {
    const pkg_platform::InstallerSignatureResult signature = pkg_platform::checkInstallerSignature(
        pkg_platform::configuredInstallerKeys(),
        {record_.name(), latest, result_.installerFile, installer.sha256}, installer.signature);
    if (signature.kind == pkg_platform::SignatureCheck::unchecked) {
        return true;
    }
    result_.signedByOrganisation = signature.allowsInstaller();
    if (!signature.allowsInstaller()) {
        // Not offered; the reason goes to the console, as an installer query's failure does.
        result_.notSigned = signature.text;
        result_.installerError = signature.text;
        pkg_core::toStandardError(signature.text);
    }
    return signature.allowsInstaller();
}

// The last step of a check that got a usable answer; without usage recording it only finishes.
void ZMVersionCheck::recordUsage() {
    if (!recordUsage_) {
        finish();
        return;
    }
    pkg_platform::HttpReply* reply = nullptr;
    try {
        reply = repository_->recordUsage(
            record_.name(), result_.installed,
            pkg_core_ui::PlatformUtil::username().value_or(QStringLiteral("--")),
            pkg_core_ui::PlatformUtil::hostName(), pkg_core_ui::PlatformUtil::platformName());
    } catch (...) {
        fail(messageOf(std::current_exception()));
        finish();
        return;
    }
    reply->onFinished(this, [this](pkg_platform::HttpReply& answer) {
        // The answer is ignored; only a failure to send it counts.
        const int status = answer.response().status;
        // This runs after the installer query, so a failure can leave result_ with both an offer
        // and an error.
        if (!answer.succeeded()) {
            failReply(answer);
        } else if (status < 200 || status > 299) {
            fail(QStringLiteral("PUT %1: HTTP status %2").arg(answer.url()).arg(status));
        }
        finish();
    });
}

void ZMVersionCheck::fail(const QString& error) {
    pkg_core::toStandardError(error);
    // The first error is the one kept in the result, though failed() is emitted for each.
    if (result_.error.isEmpty()) {
        result_.error = error;
    }
    emit failed(error);
}

void ZMVersionCheck::failReply(const pkg_platform::HttpReply& reply) {
    // Only a connection that could not be made means the repository is unreachable; a
    // status, however bad, is an answer.
    if (reply.failureKind() != pkg_platform::FailureKind::network) {
        fail(reply.errorText());
        return;
    }
    // Usage-record failures come through here too, so reached and unreachable can both be true:
    // the package query was answered, the later request could not connect.
    result_.unreachable = true;
    const QString prefix = reply.method() + QLatin1Char(' ') + reply.url() + QStringLiteral(": ");
    // Strips the request from the text: "GET <address>: timed out" becomes "timed out". A text
    // without that prefix is kept whole.
    result_.unreachableReason = reply.errorText().startsWith(prefix)
                                    ? reply.errorText().mid(prefix.size())
                                    : reply.errorText();
    // Not printed here: whoever shows the repository's state says it once, not per package.
    if (result_.error.isEmpty()) {
        result_.error = reply.errorText();
    }
    emit failed(reply.errorText());
}

void ZMVersionCheck::finish() {
    // Lets finished() go out at most once; the flag is set first, so slots already see
    // isFinished() as true.
    if (!finished_) {
        finished_ = true;
        emit finished();
    }
}

}  // namespace pkg_widgets
