#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pkg_platform {

// Installers signed by the organisation. The repository's installer answer may carry
// "signature": base64 of an Ed25519 signature over installerSignedMessage(). It binds the
// package, the version, the file name and the digest, so a signature cannot be moved to
// another file or version; the streamed SHA-256 check then proves the bytes.

// The signed text, UTF-8: "skarvel-installer-v1\n" + package + "\n" + version + "\n" +
// fileName + "\n" + sha256 in lower case + "\n". The version is the text as published,
// build suffix included; fileName the installer's file name without a folder.
QByteArray installerSignedMessage(const QString& package, const QString& version,
                                  const QString& fileName, const QString& sha256);

// One public key installers may be signed with.
struct InstallerKey {
    // The 32 raw bytes.
    QByteArray publicKey;
    // Where it was configured, for messages: "the build setting SKARVEL_INSTALLER_KEYS" or
    // "INSTALLER_KEYS in <path of dart_zm.env>".
    QString setting;
    // Its entry in that setting's comma-separated list, from 1 (empty entries count).
    qsizetype entry = 0;
};

// One setting's text of comma-separated base64 keys, and the setting's name as above.
struct InstallerKeySetting {
    QString setting;
    QString text;
};

// The keys installers are checked against.
struct InstallerKeys {
    // In the order configured, each key once.
    QList<InstallerKey> keys;
    // Set when a setting could not be read or holds an entry that is no key; keys is then
    // empty and no installer may be offered.
    QString error;

    // Whether installers are signature-checked at all (a broken setting counts: it must not
    // turn the checks off).
    bool isConfigured() const { return !keys.isEmpty() || !error.isEmpty(); }
};

// The names settings carry in messages.
QString builtInKeySetting();
QString environmentKeySetting(const QString& environmentFile);

// Parses the settings in order: entries are trimmed, empty ones skipped, a key given twice
// is kept once (the first). An entry that is not strict base64 or not 32 bytes, or more than
// kMaxInstallerKeys keys, give an error naming the setting and the entry, quoting at most
// the entry's first characters.
InstallerKeys parseInstallerKeys(const QList<InstallerKeySetting>& settings);

inline constexpr int kMaxInstallerKeys = 64;

// The keys of this build (SKARVEL_INSTALLER_KEYS) and those dart_zm.env adds
// (INSTALLER_KEYS, in the working folder or above, as for the repository address). The
// first call that reads the file keeps the result for the run, an error in a key included;
// a file that cannot be read gives an error and leaves it to the next call to read again.
// The first call reads a file: make it off the UI thread, or once at start-up; later calls
// only copy the kept value.
InstallerKeys configuredInstallerKeys();

// What the check of an installer's signature found. Callers decide on the kind, never on
// the wording.
enum class SignatureCheck {
    // No key is configured: installers are not signature-checked (as before signatures).
    unchecked,
    // The signature verifies with one of the keys.
    verified,
    // The answer has no SHA-256 checksum (or a malformed one), so there is nothing to bind.
    noChecksum,
    // The answer carries no signature.
    noSignature,
    // The signature is not strict base64 or not 64 bytes.
    malformedSignature,
    // The signature does not verify with any configured key: another key, or made for
    // another package, version, file name or digest.
    notVerified,
    // A key setting is broken (InstallerKeys::error).
    keysUnusable,
    // libcrypto cannot be loaded, lacks a function, or cannot check Ed25519.
    cryptoUnavailable,
};

struct InstallerSignatureResult {
    SignatureCheck kind = SignatureCheck::unchecked;
    // For the user: why the installer is not offered, which key verified it, or that
    // installers are not signature-checked.
    QString text;
    // verified: the key's index in InstallerKeys::keys; else -1.
    int keyIndex = -1;

    // Whether the installer may be offered and downloaded: verified, or nothing to check
    // against. Everything else fails closed.
    bool allowsInstaller() const {
        return kind == SignatureCheck::verified || kind == SignatureCheck::unchecked;
    }
};

// The parts of an installer answer the signature covers.
struct SignedInstaller {
    QString package;
    QString version;
    QString fileName;
    // InstallerAnswer::sha256: 64 hex digits (signed in lower case), empty when absent or
    // malformed.
    QString sha256;
};

// Checks signature (InstallerAnswer::signature, the text as answered) against keys. Any
// thread; the first check of the process loads libcrypto if nothing has yet.
InstallerSignatureResult checkInstallerSignature(const InstallerKeys& keys,
                                                 const SignedInstaller& installer,
                                                 const QString& signature);

namespace detail {
// Forgets the keys configuredInstallerKeys() kept (tests that change dart_zm.env).
void forgetConfiguredInstallerKeysForTesting();
// configuredInstallerKeys() without keeping anything: builtIn as the build's setting, the
// file fileName as dart_zm.env.
InstallerKeys readInstallerKeys(const QString& builtIn, const QString& fileName);
}  // namespace detail

}  // namespace pkg_platform
