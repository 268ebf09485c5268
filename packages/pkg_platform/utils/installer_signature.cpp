/*
 * Decides whether an installer's name, version, file name and checksum carry an Ed25519 signature
 * by one of the configured keys. Key texts from the build and from the environment are decoded
 * into one list, which is kept for the process behind a mutex. The check takes that list as an
 * argument, rules out unusable input step by step, then rebuilds the signed message and tries the
 * keys in order through libcrypto functions looked up at run time. It returns a kind and a text
 * for each outcome; no installer file is opened here, so the result speaks for the checksum given,
 * not for bytes on disk.
 */
#include "pkg_platform/utils/installer_signature.h"
#include "pkg_platform/utils/sha256.h"

#include "pkg_core/utils/environment.h"
#include "pkg_platform/common/crypto_library.h"

#if defined(PKG_PLATFORM_OPENSSL)
#include <openssl/evp.h>
#endif

#include <QSet>
#include <QStringList>

#include <exception>
#include <mutex>
#include <optional>

namespace pkg_platform {

namespace {

// The fixed sizes of a raw Ed25519 public key and signature; decoded values of another length are
// refused before libcrypto sees them.
constexpr qsizetype kPublicKeyBytes = 32;
constexpr qsizetype kSignatureBytes = 64;
const QString kEnvironmentFile = QStringLiteral("dart_zm.env");
const QString kEnvironmentName = QStringLiteral("INSTALLER_KEYS");

// Only the canonical form counts: the standard alphabet, padded, nothing around it, no bits
// left over. A value that only almost decodes was not made by a base64 encoder.
std::optional<QByteArray> strictBase64(QStringView text) {
    // toLatin1 replaces what it cannot represent, so refusing non-ASCII first makes sure that the
    // comparison below is with the text as it was given.
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return std::nullopt;
        }
    }
    const QByteArray ascii = text.toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again exposes the near misses: "QQ==" and "QR==" both stand for the byte 0x41, but
    // only "QQ==" comes back unchanged. An empty text passes, so callers must test for emptiness
    // or length.
    if (!decoded || decoded.decoded.toBase64() != ascii) {
        return std::nullopt;
    }
    return decoded.decoded;
}

// A bounded, printable excerpt of what a setting holds: it may be any size and any bytes.
QString excerpt(QStringView text) {
    constexpr qsizetype kShown = 24;
    QString shown = QStringLiteral("\"");
    for (QChar c : text.left(kShown)) {
        // Works on UTF-16 units, so a character outside the basic plane shows as two question
        // marks.
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7f ? c : QChar(u'?');
    }
    shown += u'"';
    if (text.size() > kShown) {
        shown += QStringLiteral(" (cut; %1 characters)").arg(text.size());
    }
    return shown;
}

// Leaves keyIndex at its default; only the verified outcome sets it afterwards.
InstallerSignatureResult outcome(SignatureCheck kind, const QString& text) {
    InstallerSignatureResult r;
    r.kind = kind;
    r.text = text;
    return r;
}

#if defined(PKG_PLATFORM_OPENSSL)

// The functions the check needs, resolved all or nothing.
struct Verifier {
    // Not owned, and set even when the lookup failed.
    const detail::CryptoLibrary* library = nullptr;
    // decltype only reads the declared type, so naming the functions here does not link against
    // libcrypto; calls go through the pointers.
    decltype(&::EVP_PKEY_new_raw_public_key) newPublicKey = nullptr;
    decltype(&::EVP_PKEY_free) freeKey = nullptr;
    decltype(&::EVP_MD_CTX_new) contextNew = nullptr;
    decltype(&::EVP_MD_CTX_free) contextFree = nullptr;
    decltype(&::EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&::EVP_DigestVerify) verify = nullptr;
    // Why the table is empty.
    QString failure;

    static Verifier from(const detail::CryptoLibrary& library) {
        Verifier v;
        v.library = &library;
        detail::resolveCrypto(library, v.newPublicKey, "EVP_PKEY_new_raw_public_key", v.failure);
        detail::resolveCrypto(library, v.freeKey, "EVP_PKEY_free", v.failure);
        detail::resolveCrypto(library, v.contextNew, "EVP_MD_CTX_new", v.failure);
        detail::resolveCrypto(library, v.contextFree, "EVP_MD_CTX_free", v.failure);
        detail::resolveCrypto(library, v.verifyInit, "EVP_DigestVerifyInit", v.failure);
        detail::resolveCrypto(library, v.verify, "EVP_DigestVerify", v.failure);
        if (!v.failure.isEmpty()) {
            // A fresh table drops the pointers already found, so a failed lookup leaves them all
            // null. Callers must test failure before calling through any of them.
            Verifier empty;
            empty.library = &library;
            empty.failure = v.failure;
            return empty;
        }
        return v;
    }
};

// cannotCheck is kept apart from doesNot because it says nothing about the signature:
// checkInstallerSignature reports a library problem only if no key got further than that.
enum class KeyAnswer { verifies, doesNot, cannotCheck };

KeyAnswer verifyWith(const Verifier& v, const QByteArray& publicKey, const QByteArray& signature,
                     const QByteArray& message) {
    EVP_PKEY* key = v.newPublicKey(EVP_PKEY_ED25519, nullptr,
                                   reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                   static_cast<size_t>(publicKey.size()));
    if (key == nullptr) {
        return KeyAnswer::cannotCheck;
    }
    EVP_MD_CTX* context = v.contextNew();
    // Holds unless both the context and its initialisation succeed; from then on any result of
    // verify other than 1 counts as doesNot.
    KeyAnswer answer = KeyAnswer::cannotCheck;
    // Ed25519 hashes the message itself: no digest is named.
    if (context != nullptr && v.verifyInit(context, nullptr, nullptr, nullptr, key) == 1) {
        // Only 1 is a good signature; 0 is a bad one, below 0 an error.
        answer = v.verify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                          static_cast<size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<size_t>(message.size())) == 1
                     ? KeyAnswer::verifies
                     : KeyAnswer::doesNot;
    }
    // The context is null if its allocation failed, while the key exists on every path that gets
    // here and must be freed on each.
    if (context != nullptr) {
        v.contextFree(context);
    }
    v.freeKey(key);
    return answer;
}

#endif

}  // namespace

// These bytes must match what was signed exactly, so a change to the order, the first line or the
// final line break makes existing signatures fail. The checksum is lowered so that "AB" and "ab"
// digits give the same message.
QByteArray installerSignedMessage(const QString& package, const QString& version,
                                  const QString& fileName, const QString& sha256) {
    const QString text = QStringLiteral("skarvel-installer-v1\n") + package + u'\n' + version +
                         u'\n' + fileName + u'\n' + sha256.toLower() + u'\n';
    return text.toUtf8();
}

QString builtInKeySetting() {
    return QStringLiteral("the build setting SKARVEL_INSTALLER_KEYS");
}

QString environmentKeySetting(const QString& environmentFile) {
    return QStringLiteral("%1 in %2").arg(kEnvironmentName, environmentFile);
}

// All or nothing: the first bad entry returns an error and no keys, even if earlier entries were
// good. Keys keep the order of the settings, and a key that occurs twice stays with its first
// place.
InstallerKeys parseInstallerKeys(const QList<InstallerKeySetting>& settings) {
    InstallerKeys parsed;
    QSet<QByteArray> seen;
    for (const InstallerKeySetting& setting : settings) {
        const QStringView text(setting.text);
        qsizetype start = 0;
        // The bound includes text.size() so that an empty last entry is visited, and start then
        // moves past it to end the loop. Empty entries are skipped but counted: in "A,,B" the key
        // B is entry 3, which is the place a reader finds by counting commas.
        for (qsizetype entry = 1; start <= text.size(); ++entry) {
            qsizetype end = text.indexOf(u',', start);
            if (end < 0) {
                end = text.size();
            }
            const QStringView value = text.mid(start, end - start).trimmed();
            // Must move on before the first continue, or an empty entry would be read again
            // forever.
            start = end + 1;
            if (value.isEmpty()) {
                continue;
            }
            const auto fail = [&](const QString& why) {
                InstallerKeys broken;
                broken.error = QStringLiteral("%1, entry %2: %3")
                                   .arg(setting.setting, QString::number(entry), why);
                return broken;
            };
            const std::optional<QByteArray> key = strictBase64(value);
            if (!key) {
                return fail(QStringLiteral("not base64: %1").arg(excerpt(value)));
            }
            if (key->size() != kPublicKeyBytes) {
                // The excerpt is filled in last, as a "%1" or "%2" inside it would otherwise be
                // replaced by a later arg call.
                return fail(QStringLiteral("%1 bytes where an Ed25519 public key has %2: %3")
                                .arg(key->size())
                                .arg(kPublicKeyBytes)
                                .arg(excerpt(value)));
            }
            // Tested before the limit, so a repeated key does not use up a place. It compares
            // decoded bytes.
            if (seen.contains(*key)) {
                continue;
            }
            // Too many keys fail the whole list instead of cutting it, so no key is ignored
            // silently.
            if (parsed.keys.size() == kMaxInstallerKeys) {
                return fail(QStringLiteral("more than %1 keys").arg(kMaxInstallerKeys));
            }
            seen.insert(*key);
            parsed.keys.append({*key, setting.setting, entry});
        }
    }
    return parsed;
}

namespace {

InstallerKeys readKeys(const QString& builtIn, const QString& fileName, bool* readFailed) {
    // The built-in setting comes first, so its keys are tried first and a key named in both places
    // is reported as built in.
    QList<InstallerKeySetting> settings{{builtInKeySetting(), builtIn}};
    QString file;
    try {
        const QHash<QString, QString> values =
            pkg_core::valuesFromEnvironment(fileName, {kEnvironmentName}, &file);
        if (const auto it = values.constFind(kEnvironmentName); it != values.constEnd()) {
            settings.append({environmentKeySetting(file), *it});
        }
    } catch (const std::exception& e) {
        *readFailed = true;
        // A failed read gives up the built-in keys too: the caller gets an error, not a shorter
        // list that looks complete.
        InstallerKeys broken;
        broken.error = QStringLiteral("%1 cannot be read: %2")
                           .arg(kEnvironmentName, QString::fromUtf8(e.what()));
        return broken;
    }
    *readFailed = false;
    // A parse error leaves readFailed false, so configuredInstallerKeys keeps it like a good
    // result.
    return parseInstallerKeys(settings);
}

}  // namespace

namespace detail {

// Reads afresh on each call and neither uses nor changes the kept keys.
InstallerKeys readInstallerKeys(const QString& builtIn, const QString& fileName) {
    bool readFailed = false;
    return readKeys(builtIn, fileName, &readFailed);
}

}  // namespace detail

namespace {
// A local static is created on first use, so callers do not depend on the order in which static
// objects of other files are set up.
std::mutex& keptMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hold keptMutex for as long as the returned reference is used.
std::optional<InstallerKeys>& keptKeys() {
    static std::optional<InstallerKeys> kept;
    return kept;
}
}  // namespace

void detail::forgetConfiguredInstallerKeysForTesting() {
    const std::lock_guard lock(keptMutex());
    keptKeys().reset();
}

InstallerKeys configuredInstallerKeys() {
    // Held during the read as well, so threads that arrive together wait for one result. The mutex
    // is not recursive: nothing called below may come back to this function.
    const std::lock_guard lock(keptMutex());
    std::optional<InstallerKeys>& kept = keptKeys();
    if (kept) {
        return *kept;
    }
    bool readFailed = false;
    InstallerKeys keys = readKeys(pkg_core::builtInInstallerKeys(), kEnvironmentFile, &readFailed);
    // Only a failed read is tried again on the next call; keys, an empty list and a parse error
    // stay until the process ends or the test hook clears them.
    if (!readFailed) {
        kept = keys;
    }
    return keys;
}

InstallerSignatureResult checkInstallerSignature(const InstallerKeys& keys,
                                                 const SignedInstaller& installer,
                                                 const QString& signature) {
    // Must come before the test for an empty list: a broken setting also has no keys and would
    // otherwise be reported as unchecked, as if none were configured.
    if (!keys.error.isEmpty()) {
        return outcome(SignatureCheck::keysUnusable,
                       QStringLiteral("Installers cannot be checked for the organisation's "
                                      "signature: %1")
                           .arg(keys.error));
    }
    if (keys.keys.isEmpty()) {
        return outcome(
            SignatureCheck::unchecked,
            QStringLiteral("Installers are not signature-checked: no key is configured"));
    }
    const QString& file = installer.fileName;
    const QString notSigned = QStringLiteral("%1 is not signed by the organisation: %2");
    // The signature covers the checksum and not the file itself, so without a checksum it would
    // say nothing about the content.
    if (!isHexSha256(installer.sha256)) {
        return outcome(
            SignatureCheck::noChecksum,
            notSigned.arg(file, QStringLiteral("the repository names no SHA-256 checksum for it")));
    }
    if (signature.isEmpty()) {
        return outcome(
            SignatureCheck::noSignature,
            notSigned.arg(file, QStringLiteral("the repository's answer has no signature")));
    }
    const std::optional<QByteArray> bytes = strictBase64(signature);
    if (!bytes) {
        return outcome(SignatureCheck::malformedSignature,
                       notSigned.arg(file, QStringLiteral("its signature is not base64")));
    }
    // In canonical base64, 64 bytes take 88 characters.
    if (bytes->size() != kSignatureBytes) {
        return outcome(SignatureCheck::malformedSignature,
                       notSigned.arg(file, QStringLiteral("its signature is %1 bytes long, not %2")
                                               .arg(bytes->size())
                                               .arg(kSignatureBytes)));
    }
    // A line break would let one message stand for two different installers.
    for (const QString* part : {&installer.package, &installer.version, &installer.fileName}) {
        // Package "a\nb" with version "c" and package "a" with version "b\nc" would give the same
        // signed bytes. The checksum needs no such test, having passed isHexSha256.
        if (part->contains(u'\n')) {
            return outcome(SignatureCheck::notVerified,
                           notSigned.arg(file, QStringLiteral("its package, version or file name "
                                                              "holds a line break")));
        }
    }
    const QString cannotCheck =
        QStringLiteral("%1 cannot be checked for the organisation's signature: %2");
#if defined(PKG_PLATFORM_OPENSSL)
    const Verifier& v = detail::cryptoFunctions<Verifier>();
    // Has to precede verifyWith, since a failed table holds only null pointers.
    if (!v.failure.isEmpty()) {
        return outcome(
            SignatureCheck::cryptoUnavailable,
            cannotCheck.arg(file, QStringLiteral("libcrypto cannot be loaded: %1").arg(v.failure)));
    }
    const QByteArray message =
        installerSignedMessage(installer.package, installer.version, file, installer.sha256);
    // With two keys answering cannotCheck and doesNot the result is notVerified; with cannotCheck
    // twice it is cryptoUnavailable.
    bool anyChecked = false;
    for (qsizetype i = 0; i < keys.keys.size(); ++i) {
        const InstallerKey& key = keys.keys[i];
        const KeyAnswer answer = verifyWith(v, key.publicKey, *bytes, message);
        if (answer == KeyAnswer::verifies) {
            InstallerSignatureResult r =
                outcome(SignatureCheck::verified,
                        QStringLiteral("%1 is signed by the organisation (entry %2 of %3)")
                            .arg(file, QString::number(key.entry), key.setting));
            // Counts from 0 in the decoded list, unlike entry, which counts from 1 in its setting:
            // if "A,,B" is the only setting, B has keyIndex 1 and entry 3.
            r.keyIndex = static_cast<int>(i);
            return r;
        }
        anyChecked = anyChecked || answer == KeyAnswer::doesNot;
    }
    if (!anyChecked) {
        return outcome(SignatureCheck::cryptoUnavailable,
                       cannotCheck.arg(file, QStringLiteral("libcrypto at %1 cannot check Ed25519 "
                                                            "signatures")
                                                 .arg(v.library->fileName())));
    }
    return outcome(SignatureCheck::notVerified,
                   notSigned.arg(file, QStringLiteral("its signature matches none of the "
                                                      "configured keys")));
#else
    // Without OpenSSL support in the build, input that passes the checks above ends here, so
    // verified is not reached.
    return outcome(SignatureCheck::cryptoUnavailable,
                   cannotCheck.arg(file, QStringLiteral("libcrypto cannot be loaded: %1")
                                             .arg(detail::cryptoLibrary().failure())));
#endif
}

}  // namespace pkg_platform
