/*
 * Builds the addresses of a package repository, sends requests to them through two HTTP clients
 * and turns answers into value objects. The address methods feed the request methods, which hand
 * the client's reply straight back, so nothing here waits for an answer. Package, installer and
 * usage requests share one client; installer downloads have their own, with other time-outs. The
 * two parsers are static and use no member: the caller passes them the response.
 */
#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/sha256.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "pkg_platform/utils/media_type.h"
#include "pkg_platform/utils/url_segment.h"

namespace pkg_platform {

namespace {

// Gives each value its own leading slash and encodes it alone, so {"a", "b/c"} yields two
// segments: the slash inside the second does not split it.
QString segments(std::initializer_list<QString> values) {
    QString out;
    for (const QString& value : values) {
        out += u'/';
        out += encodePathSegment(value);
    }
    return out;
}

// A missing member and one of another type both give a null QString, so the caller cannot tell
// them apart; parsePackageAnswer therefore looks up the version by itself.
QString textMember(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return QString();
    }
    return QString::fromStdString(it->get<std::string>());
}

// The pointer leads into the given document and dangles once that is destroyed or the member is
// removed.
const nlohmann::json* objectMember(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

PubRepository::PubRepository(QString baseUrl, QObject* parent)
    : QObject(parent),
      baseUrl_(std::move(baseUrl)),
      queries_(kQueryConnectTimeoutMs),
      downloads_(kDownloadConnectTimeoutMs) {
    // The clients are members as well as children: they are destroyed before the QObject base and
    // then leave its child list, so nothing is deleted twice. As children they follow this object
    // when it moves to another thread.
    queries_.setParent(this);
    // Only the download takes a redirect as its answer.
    queries_.setFollowRedirects(true);
    queries_.setTotalTimeoutMs(kQueryTotalTimeoutMs);
    downloads_.setParent(this);
}

void PubRepository::setCaFile(const QString& file) {
    queries_.setCaFile(file);
    downloads_.setCaFile(file);
}

void PubRepository::setConnectTimeoutMsForTesting(int ms) {
    queries_.setConnectTimeoutMs(ms);
    downloads_.setConnectTimeoutMs(ms);
}

QString PubRepository::packageQueryUrl(const QString& package) const {
    return baseUrl_ + QStringLiteral("/api/packages") + segments({package});
}

QString PubRepository::installerQueryUrl(const QString& package, const QString& version,
                                         const QString& installerFile) const {
    // For package foo, version 1.2.0 and file foo.pkg the path is
    // /api/installers/foo/versions/1.2.0/foo.pkg; the download address differs only in lacking
    // /api.
    return baseUrl_ + QStringLiteral("/api/installers") + segments({package}) +
           QStringLiteral("/versions") + segments({version, installerFile});
}

QString PubRepository::usageRecordUrl(const QString& package, const QString& version,
                                      const QString& user, const QString& host,
                                      const QString& platform) const {
    return baseUrl_ + QStringLiteral("/api/record") +
           segments({package, version, user, host, platform});
}

QString PubRepository::installerDownloadUrl(const QString& package, const QString& version,
                                            const QString& installerFile) const {
    return baseUrl_ + QStringLiteral("/installers") + segments({package}) +
           QStringLiteral("/versions") + segments({version, installerFile});
}

QString PubRepository::packagePageUrl(const QString& package) const {
    return baseUrl_ + QStringLiteral("/packages") + segments({package});
}

HttpReply* PubRepository::queryPackage(const QString& package) {
    return queries_.get(packageQueryUrl(package));
}

HttpReply* PubRepository::queryInstaller(const QString& package, const QString& version,
                                         const QString& installerFile) {
    return queries_.get(installerQueryUrl(package, version, installerFile));
}

HttpReply* PubRepository::recordUsage(const QString& package, const QString& version,
                                      const QString& user, const QString& host,
                                      const QString& platform) {
    return queries_.put(usageRecordUrl(package, version, user, host, platform));
}

HttpReply* PubRepository::downloadInstaller(const QString& package, const QString& version,
                                            const QString& installerFile, const QString& targetPath,
                                            const QString& expectedSha256) {
    return downloads_.download(installerDownloadUrl(package, version, installerFile), targetPath,
                               expectedSha256);
}

PackageAnswer PubRepository::parsePackageAnswer(const HttpResponse& response) {
    PackageAnswer answer;
    if (response.status != 200 || !isJsonMediaType(response.contentType)) {
        return answer;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(response.body.constBegin(), response.body.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("The package answer is not valid JSON: ") + e.what());
    }
    // Valid JSON such as [] is no error: isObject stays false, as for a wrong status.
    if (!json.is_object()) {
        return answer;
    }
    // Stays true even if latest or pubspec turns out to be missing; the other fields then keep
    // their defaults.
    answer.isObject = true;
    const nlohmann::json* latest = objectMember(json, "latest");
    const nlohmann::json* pubspec = latest != nullptr ? objectMember(*latest, "pubspec") : nullptr;
    if (pubspec == nullptr) {
        return answer;
    }
    const auto version = pubspec->find("version");
    if (version != pubspec->end()) {
        // A version that is there but not a text is as broken as one that does not parse.
        if (!version->is_string()) {
            throw std::runtime_error("The package answer's latest.pubspec.version is not a text: " +
                                     version->dump());
        }
        answer.version = QString::fromStdString(version->get<std::string>());
    }
    // A number as name just gives an empty name, whereas a number as version has thrown above.
    answer.name = textMember(*pubspec, "name");
    answer.description = textMember(*pubspec, "description");
    return answer;
}

InstallerAnswer PubRepository::parseInstallerAnswer(const HttpResponse& response) {
    InstallerAnswer answer;
    if (response.status != 200 || !isJsonMediaType(response.contentType)) {
        return answer;
    }
    // With the last argument false the parser returns a discarded value instead of throwing, so
    // broken JSON ends in the default answer.
    const nlohmann::json json =
        nlohmann::json::parse(response.body.constBegin(), response.body.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return answer;
    }
    answer.exists = true;
    const auto size = json.find("size");
    // 1024 is taken; 1024.5 and the text "1024" leave the default size.
    if (size != json.end() && size->is_number_integer()) {
        answer.size = size->get<qint64>();
    }
    // Three outcomes: without the member both checksum fields keep their defaults, a text that
    // isHexSha256 accepts fills sha256, and anything else, null included, fills sha256Error.
    const auto sha = json.find("sha256");
    if (sha != json.end()) {
        const QString text = sha->is_string() ? QString::fromStdString(sha->get<std::string>())
                                              : QString::fromStdString(sha->dump());
        if (sha->is_string() && isHexSha256(text)) {
            answer.sha256 = text.toLower();
        } else {
            answer.sha256Error =
                QStringLiteral("The repository names a malformed SHA-256 checksum: %1").arg(text);
        }
    }
    // A value that is not a text is kept in its JSON form, so it does not pass for a missing
    // signature: null becomes "null", which checkInstallerSignature would decode to 3 bytes and
    // report as malformed.
    if (const auto signature = json.find("signature"); signature != json.end()) {
        answer.signature = QString::fromStdString(
            signature->is_string() ? signature->get<std::string>() : signature->dump());
    }
    return answer;
}

}  // namespace pkg_platform
