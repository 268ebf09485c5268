// skarvel-sign: the signature of an installer for the repository's installer answer, or a
// key's public half for the build setting SKARVEL_INSTALLER_KEYS.
#include "installer_signing.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Exit status for a failure after the arguments were accepted: an unusable key or installer, or a
// refused signature. Arguments that can't be used as given end in kUsageError instead.
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: skarvel-sign --key PRIVATE.pem PACKAGE VERSION INSTALLER_FILE\n"
    "       skarvel-sign --public --key KEY.pem\n"
    "\n"
    "Prints the base64 Ed25519 signature of an installer, for the \"signature\" of the\n"
    "repository's installer answer. It covers the package, the version as published, the\n"
    "installer's file name (the last part of INSTALLER_FILE) and the SHA-256 of its bytes.\n"
    "With --public, prints the key's public half in base64, for SKARVEL_INSTALLER_KEYS or\n"
    "INSTALLER_KEYS. Keys are PEM files as `openssl genpkey -algorithm ed25519` makes them;\n"
    "--public also takes a public key. Exit 1 on an error, 2 on a usage error.\n";

// Sends text as UTF-8 whatever the locale, and flushes so that it is handed on before main
// returns.
void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Returns the exit status as well as printing, so main can end with "return usage(...)"; fail()
// works the same way.
int usage(const QString& problem) {
    write(stderr, QStringLiteral("skarvel-sign: %1 (see skarvel-sign --help)\n").arg(problem));
    return kUsageError;
}

int fail(const QString& problem) {
    write(stderr, QStringLiteral("skarvel-sign: %1\n").arg(problem));
    return kFailure;
}

// The signed text is UTF-8: a part that is not would be signed as something else.
std::optional<QString> utf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    bool publicOnly = false;
    std::optional<QString> keyFile;
    std::vector<QByteArray> operands;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // Arguments are acted on in order, so --help wins over a bad option that comes after it,
        // but not over one that comes before it.
        if (arg == "--help" || arg == "-h") {
            write(stdout, QString::fromLatin1(kUsage));
            return 0;
        }
        if (arg == "--public") {
            publicOnly = true;
        } else if (arg == "--key") {
            // Steps over the value so the loop doesn't read it again as an operand. Whatever
            // follows is taken as the file, even if it starts with a dash, and a repeated --key
            // replaces the earlier one.
            if (++i >= argc) {
                return usage(QStringLiteral("--key needs a FILE"));
            }
            keyFile = QFile::decodeName(argv[i]);
        } else if (arg.startsWith('-') && arg.size() > 1) {
            // A lone "-" is an operand. There is no "--" terminator, so an installer whose name
            // starts with a dash has to be given as ./-name.
            return usage(QStringLiteral("unknown option '%1'").arg(QString::fromLocal8Bit(arg)));
        } else {
            // Kept as raw bytes, because the installer path is later decoded in two ways: as a
            // file name to open it, and as strict UTF-8 for the signed name.
            operands.push_back(arg);
        }
    }
    if (!keyFile || keyFile->isEmpty()) {
        return usage(QStringLiteral("no --key FILE given"));
    }
    if (publicOnly && !operands.empty()) {
        return usage(QStringLiteral("--public takes no PACKAGE, VERSION or INSTALLER_FILE"));
    }
    if (!publicOnly && operands.size() != 3) {
        return usage(QStringLiteral("PACKAGE, VERSION and INSTALLER_FILE are needed"));
    }

    QString error;
    const auto key = installer_signing::SigningKey::load(*keyFile, &error);
    if (!key) {
        return fail(error);
    }
    if (publicOnly) {
        const QByteArray raw = key->publicKey();
        if (raw.size() != 32) {
            return fail(QStringLiteral("libcrypto gives no public key for '%1'").arg(*keyFile));
        }
        // The 32 raw bytes become 44 base64 characters.
        write(stdout, QString::fromLatin1(raw.toBase64()) + u'\n');
        return 0;
    }
    // Checked only after the --public branch has returned, since that mode accepts either half of
    // a key.
    if (!key->isPrivate()) {
        return fail(QStringLiteral("the key '%1' is a public key; signing needs the private key")
                        .arg(*keyFile));
    }

    const std::optional<QString> package = utf8(operands[0]);
    const std::optional<QString> version = utf8(operands[1]);
    if (!package || !version || package->isEmpty() || version->isEmpty()) {
        return usage(QStringLiteral("PACKAGE and VERSION must be non-empty UTF-8 texts"));
    }
    // The name as the program asks for it: the path's last part, whatever a link points to.
    const QByteArray& path = operands[2];
    // For "dist/setup.exe" the slash is at 4, so mid(5) gives "setup.exe". Without a slash
    // lastIndexOf gives -1, and mid(0) keeps the whole operand.
    const std::optional<QString> fileName = utf8(path.mid(path.lastIndexOf('/') + 1));
    if (!fileName) {
        return fail(QStringLiteral("the installer's file name is not UTF-8"));
    }
    const std::optional<QString> sha256 =
        installer_signing::fileSha256(QFile::decodeName(path), &error);
    if (!sha256) {
        return fail(error);
    }
    // A line break in the package, version or file name is refused here, so it exits with 1 rather
    // than as a usage error.
    const std::optional<QString> signature =
        installer_signing::signInstaller(*key, *package, *version, *fileName, *sha256, &error);
    if (!signature) {
        return fail(error);
    }
    // Only the signature goes to stdout, while errors go to stderr, so a script can capture the
    // output directly.
    write(stdout, *signature + u'\n');
    return 0;
}
