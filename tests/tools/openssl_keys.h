#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Keys made and read by the openssl command, apart from the code under test.
namespace openssl_keys {

// Runs openssl with arguments; empty on success, else what it said. *out receives its
// standard output.
inline QString run(const QStringList& arguments, QByteArray* out = nullptr) {
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(10000)) {
        return QStringLiteral("openssl does not start: ") + process.errorString();
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("openssl did not finish");
    }
    if (out != nullptr) {
        *out = process.readAllStandardOutput();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("openssl %1: %2")
            .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()));
    }
    return QString();
}

inline QString makeEd25519(const QString& path) {
    return run({"genpkey", "-algorithm", "ed25519", "-out", path});
}

// The 32 raw bytes of an Ed25519 key's public half, from the DER openssl writes: the fixed
// SubjectPublicKeyInfo header of Ed25519, then the key. Empty when it is not that.
inline QByteArray rawPublicKey(const QString& keyPath, QString* error) {
    QByteArray der;
    const QStringList arguments =
        keyPath.endsWith(QStringLiteral(".pub"))
            ? QStringList{"pkey", "-pubin", "-in", keyPath, "-outform", "DER"}
            : QStringList{"pkey", "-in", keyPath, "-pubout", "-outform", "DER"};
    *error = run(arguments, &der);
    const QByteArray header = QByteArray::fromHex("302a300506032b6570032100");
    if (error->isEmpty() && (der.size() != 44 || !der.startsWith(header))) {
        *error = QStringLiteral("not an Ed25519 public key: ") + QString::fromLatin1(der.toHex());
    }
    return error->isEmpty() ? der.mid(header.size()) : QByteArray();
}

}  // namespace openssl_keys
