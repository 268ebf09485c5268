#pragma once

#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Signing installers for the repository's installer answer: what skarvel-sign and the demo
// repository share. The signed text is pkg_platform's installerSignedMessage().
namespace installer_signing {

// An Ed25519 key from a PEM file: a private key as `openssl genpkey -algorithm ed25519`
// writes it, or a public one.
class SigningKey {
public:
    // The key in the file at path; nullopt with *error ("the key 'PATH' ...") otherwise. A key
    // with a passphrase is refused rather than asked for.
    static std::optional<SigningKey> load(const QString& path, QString* error);

    bool isPrivate() const { return private_; }
    // The 32 raw bytes.
    QByteArray publicKey() const;
    // The 64-byte signature of message; empty with *error when libcrypto refuses.
    QByteArray sign(const QByteArray& message, QString* error) const;

private:
    std::shared_ptr<EVP_PKEY> key_;
    bool private_ = false;
};

// The lower-case hex SHA-256 of the regular file (or link to one) at path, read in pieces;
// nullopt with *error ("the installer 'PATH' ...") otherwise. Never blocks on a FIFO.
std::optional<QString> fileSha256(const QString& path, QString* error);

// The base64 signature of an installer answer's package, version, file name and SHA-256;
// nullopt with *error when a part holds a line break or libcrypto refuses.
std::optional<QString> signInstaller(const SigningKey& key, const QString& package,
                                     const QString& version, const QString& fileName,
                                     const QString& sha256, QString* error);

}  // namespace installer_signing
