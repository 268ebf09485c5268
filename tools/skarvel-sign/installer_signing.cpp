#include "installer_signing.h"

#include "pkg_core/utils/regular_file.h"
#include "pkg_platform/utils/installer_signature.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace installer_signing {

namespace {

// A key file is a few hundred bytes; anything near this is not one.
constexpr qint64 kMaxKeyFile = 1024 * 1024;

// Never prompts on the terminal: a key with a passphrase fails to read instead.
int noPassphrase(char*, int, int, void*) {
    return -1;
}

QString typeName(int id) {
    switch (id) {
        case EVP_PKEY_RSA:
            return QStringLiteral("an RSA key");
        case EVP_PKEY_EC:
            return QStringLiteral("an EC key");
        case EVP_PKEY_ED448:
            return QStringLiteral("an Ed448 key");
        case EVP_PKEY_X25519:
            return QStringLiteral("an X25519 key");
        default:
            return QStringLiteral("a key of type %1").arg(QString::fromLatin1(OBJ_nid2sn(id)));
    }
}

struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

EVP_PKEY* readPem(const QByteArray& pem, bool* isPrivate) {
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    EVP_PKEY* key =
        bio != nullptr ? PEM_read_bio_PrivateKey(bio, nullptr, noPassphrase, nullptr) : nullptr;
    BIO_free(bio);
    *isPrivate = key != nullptr;
    if (key == nullptr) {
        bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
        key = bio != nullptr ? PEM_read_bio_PUBKEY(bio, nullptr, noPassphrase, nullptr) : nullptr;
        BIO_free(bio);
    }
    // The reasons of the attempt that did not apply would only mislead a later message.
    ERR_clear_error();
    return key;
}

}  // namespace

std::optional<SigningKey> SigningKey::load(const QString& path, QString* error) {
    const QString named = QStringLiteral("the key '%1'").arg(path);
    QByteArray pem;
    const QString why = pkg_core::readRegularFile(path, kMaxKeyFile, &pem);
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read %1: %2").arg(named, why);
        return std::nullopt;
    }
    if (pem.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----")) {
        OPENSSL_cleanse(pem.data(), static_cast<size_t>(pem.size()));
        *error = QStringLiteral("%1 has a passphrase; a key without one is needed").arg(named);
        return std::nullopt;
    }
    SigningKey signingKey;
    EVP_PKEY* key = readPem(pem, &signingKey.private_);
    OPENSSL_cleanse(pem.data(), static_cast<size_t>(pem.size()));
    if (key == nullptr) {
        *error = QStringLiteral("%1 holds no PEM key").arg(named);
        return std::nullopt;
    }
    signingKey.key_.reset(key, FreeKey{});
    if (EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
        *error = QStringLiteral("%1 is %2, not Ed25519").arg(named, typeName(EVP_PKEY_id(key)));
        return std::nullopt;
    }
    return signingKey;
}

QByteArray SigningKey::publicKey() const {
    QByteArray raw(32, '\0');
    size_t length = static_cast<size_t>(raw.size());
    if (EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &length) != 1 ||
        length != 32) {
        return QByteArray();
    }
    return raw;
}

QByteArray SigningKey::sign(const QByteArray& message, QString* error) const {
    if (!private_) {
        *error = QStringLiteral("a public key cannot sign");
        return QByteArray();
    }
    QByteArray signature(64, '\0');
    size_t length = static_cast<size_t>(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool made =
        context != nullptr &&
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_.get()) == 1 &&
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<size_t>(message.size())) == 1 &&
        length == 64;
    EVP_MD_CTX_free(context);
    ERR_clear_error();
    if (!made) {
        *error = QStringLiteral("libcrypto refused to sign");
        return QByteArray();
    }
    return signature;
}

std::optional<QString> fileSha256(const QString& path, QString* error) {
    const QString named = QStringLiteral("the installer '%1'").arg(path);
    const QByteArray native = QFile::encodeName(path);
    const auto systemError = [&] {
        *error = QStringLiteral("cannot read %1: %2")
                     .arg(named, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    };
    const auto notRegular = [&](mode_t mode) {
        *error = S_ISDIR(mode) ? QStringLiteral("%1 is a folder, not a file").arg(named)
                               : QStringLiteral("%1 is not a regular file").arg(named);
        return std::nullopt;
    };
    // The type is known before it is opened (opening some devices has effects), and it is
    // opened without blocking, so a FIFO put in its place meanwhile is refused, not waited on.
    struct stat seen {};
    if (::stat(native.constData(), &seen) != 0) {
        return systemError();
    }
    if (!S_ISREG(seen.st_mode)) {
        return notRegular(seen.st_mode);
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return systemError();
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return systemError();
    }
    if (!S_ISREG(opened.st_mode)) {
        return notRegular(opened.st_mode);
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    struct ContextFree {
        EVP_MD_CTX* context;
        ~ContextFree() { EVP_MD_CTX_free(context); }
    } contextFree{context};
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        *error = QStringLiteral("libcrypto refused to hash %1").arg(named);
        return std::nullopt;
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return systemError();
        }
        if (n == 0) {
            break;
        }
        if (EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(n)) != 1) {
            *error = QStringLiteral("libcrypto refused to hash %1").arg(named);
            return std::nullopt;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1 || length != 32) {
        *error = QStringLiteral("libcrypto refused to hash %1").arg(named);
        return std::nullopt;
    }
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

std::optional<QString> signInstaller(const SigningKey& key, const QString& package,
                                     const QString& version, const QString& fileName,
                                     const QString& sha256, QString* error) {
    // The program refuses such a message: one text could stand for two installers.
    for (const QString* part : {&package, &version, &fileName}) {
        if (part->contains(u'\n')) {
            *error = QStringLiteral("the package, version or file name holds a line break");
            return std::nullopt;
        }
    }
    const QByteArray signature =
        key.sign(pkg_platform::installerSignedMessage(package, version, fileName, sha256), error);
    if (signature.isEmpty()) {
        return std::nullopt;
    }
    return QString::fromLatin1(signature.toBase64());
}

}  // namespace installer_signing
