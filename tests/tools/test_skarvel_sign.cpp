#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "openssl_keys.h"
#include "pkg_platform/utils/installer_signature.h"
#include "skarvel_test_main.h"

using namespace pkg_platform;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(SKARVEL_SIGN_EXE), arguments);
    Run run;
    // A tool that waits on a FIFO or a passphrase prompt would hang here; it is stopped
    // then, and the row fails.
    if (!process.waitForStarted(10000)) {
        return run;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const kUsageLine = " (see skarvel-sign --help)\n";

}  // namespace

class TestSkarvelSign : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QByteArray publicA_;  // raw, as openssl reads it

    QString path(const QString& name) const { return dir_.filePath(name); }

    // "@name" stands for a file in the test's folder.
    QStringList resolved(QStringList arguments) const {
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@')) {
                argument = path(argument.mid(1));
            }
        }
        return arguments;
    }

    // Nothing of a private key may reach the output: neither its PEM nor its lines.
    void verifyNoPrivateKeyIn(const QByteArray& output) {
        const QByteArray pem = readFile(path("a.key"));
        QVERIFY(!pem.isEmpty());
        QVERIFY(!output.contains("PRIVATE KEY"));
        for (const QByteArray& line : pem.split('\n')) {
            if (!line.startsWith("-----") && !line.isEmpty()) {
                QVERIFY(!output.contains(line));
            }
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QString error = openssl_keys::makeEd25519(path("a.key"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = openssl_keys::run({"pkey", "-in", path("a.key"), "-pubout", "-out", path("a.pub")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        publicA_ = openssl_keys::rawPublicKey(path("a.key"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = openssl_keys::run({"genpkey", "-algorithm", "RSA", "-pkeyopt",
                                   "rsa_keygen_bits:2048", "-out", path("rsa.key")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = openssl_keys::run({"genpkey", "-algorithm", "EC", "-pkeyopt",
                                   "ec_paramgen_curve:P-256", "-out", path("ec.key")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = openssl_keys::run({"genpkey", "-algorithm", "ed25519", "-aes-128-cbc", "-pass",
                                   "pass:secret", "-out", path("encrypted.key")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(writeFile(path("garbage.key"), "-----BEGIN PRIVATE KEY-----\nnot a key\n"));
        QVERIFY(writeFile(path("empty.key"), QByteArray()));
        QVERIFY(writeFile(path("installers/app.dmg"), "installer bytes"));
        QVERIFY(QDir(dir_.path()).mkpath("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    }

    void publicKey_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("from the private key") << "a.key";
        QTest::newRow("from the public key") << "a.pub";
    }
    void publicKey() {
        QFETCH(QString, key);
        const Run run = runTool({"--public", "--key", path(key)});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, publicA_.toBase64() + "\n");
        // What it prints is what the program takes.
        const InstallerKeys keys =
            parseInstallerKeys({{builtInKeySetting(), QString::fromLatin1(run.out)}});
        QCOMPARE(keys.error, QString());
        QCOMPARE(keys.keys.size(), qsizetype(1));
        verifyNoPrivateKeyIn(run.out + run.err);
    }

    // The printed signature verifies with the printed public key in the program's check,
    // for the installer's name and the SHA-256 of its bytes.
    void signatureVerifies_data() {
        QTest::addColumn<QString>("file");  // in installers/
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("link");  // signed through a link of this name, if set
        QTest::newRow("small") << "app.dmg" << QByteArray("installer bytes") << "";
        QTest::newRow("empty") << "empty.dmg" << QByteArray() << "";
        QTest::newRow("a name with blanks and UTF-8")
            << QStringLiteral("Z\u00e4hler Installer (arm64)-2.1.0+5.dmg") << QByteArray("z") << "";
        // More than the tool reads at once.
        QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i) {
            large[i] = static_cast<char>(i * 7 + (i >> 12));
        }
        QTest::newRow("large") << "large.dmg" << large << "";
        QTest::newRow("the link's name counts") << "target.bin" << QByteArray("x") << "app.dmg";
    }
    void signatureVerifies() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, link);
        QTemporaryDir installers;
        QVERIFY(installers.isValid());
        QString signedPath = installers.filePath(file);
        QVERIFY(writeFile(signedPath, content));
        if (!link.isEmpty()) {
            QVERIFY(QFile::link(signedPath, installers.filePath(link)));
            signedPath = installers.filePath(link);
        }
        const Run run = runTool({"--key", path("a.key"), "app", "2.1.0+5", signedPath});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.endsWith('\n') && run.out.count('\n') == 1, run.out.constData());
        const QString signature = QString::fromLatin1(run.out.chopped(1));

        InstallerKeys keys;
        keys.keys.append({publicA_, builtInKeySetting(), 1});
        const QString sha256 = QString::fromLatin1(
            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        const QString name = link.isEmpty() ? file : link;
        const InstallerSignatureResult result =
            checkInstallerSignature(keys, {"app", "2.1.0+5", name, sha256}, signature);
        QCOMPARE(result.kind, SignatureCheck::verified);
        // And for nothing else: another version does not verify.
        QCOMPARE(checkInstallerSignature(keys, {"app", "2.1.0+6", name, sha256}, signature).kind,
                 SignatureCheck::notVerified);
        verifyNoPrivateKeyIn(run.out + run.err);
    }

    // Each error: one line on standard error, nothing on standard output.
    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");  // "{usage}" is kUsageLine; "@name" a file's path

        const QStringList sign{"app", "1.0.0", "@installers/app.dmg"};
        QTest::newRow("nothing") << QStringList{} << 2
                                 << "skarvel-sign: no --key FILE given{usage}";
        QTest::newRow("unknown option")
            << QStringList{"--key", "@a.key", "--sign", "app", "1.0.0", "@installers/app.dmg"} << 2
            << "skarvel-sign: unknown option '--sign'{usage}";
        QTest::newRow("--key without a file")
            << QStringList{"--public", "--key"} << 2 << "skarvel-sign: --key needs a FILE{usage}";
        QTest::newRow("--public with an installer")
            << QStringList{"--public", "--key", "@a.key", "app"} << 2
            << "skarvel-sign: --public takes no PACKAGE, VERSION or INSTALLER_FILE{usage}";
        QTest::newRow("too few operands")
            << QStringList{"--key", "@a.key", "app", "1.0.0"} << 2
            << "skarvel-sign: PACKAGE, VERSION and INSTALLER_FILE are needed{usage}";
        QTest::newRow("too many operands")
            << QStringList{"--key", "@a.key", "app", "1.0.0", "@installers/app.dmg", "x"} << 2
            << "skarvel-sign: PACKAGE, VERSION and INSTALLER_FILE are needed{usage}";
        QTest::newRow("an empty version")
            << QStringList{"--key", "@a.key", "app", "", "@installers/app.dmg"} << 2
            << "skarvel-sign: PACKAGE and VERSION must be non-empty UTF-8 texts{usage}";
        QTest::newRow("key missing")
            << QStringList{"--key", "@none.key"} + sign << 1
            << "skarvel-sign: cannot read the key '@none.key': No such file or directory";
        QTest::newRow("key is a folder")
            << QStringList{"--public", "--key", "@folder"} << 1
            << "skarvel-sign: cannot read the key '@folder': it is a folder, not a regular file";
        QTest::newRow("key is a FIFO")
            << QStringList{"--key", "@fifo"} + sign << 1
            << "skarvel-sign: cannot read the key '@fifo': it is a FIFO, not a regular file";
        QTest::newRow("key is garbage") << QStringList{"--key", "@garbage.key"} + sign << 1
                                        << "skarvel-sign: the key '@garbage.key' holds no PEM key";
        QTest::newRow("key is empty") << QStringList{"--public", "--key", "@empty.key"} << 1
                                      << "skarvel-sign: the key '@empty.key' holds no PEM key";
        QTest::newRow("an RSA key")
            << QStringList{"--key", "@rsa.key"} + sign << 1
            << "skarvel-sign: the key '@rsa.key' is an RSA key, not Ed25519";
        QTest::newRow("an EC key") << QStringList{"--public", "--key", "@ec.key"} << 1
                                   << "skarvel-sign: the key '@ec.key' is an EC key, not Ed25519";
        QTest::newRow("a key with a passphrase is not asked for")
            << QStringList{"--key", "@encrypted.key"} + sign << 1
            << "skarvel-sign: the key '@encrypted.key' has a passphrase; a key without one is "
               "needed";
        QTest::newRow("signing with a public key")
            << QStringList{"--key", "@a.pub"} + sign << 1
            << "skarvel-sign: the key '@a.pub' is a public key; signing needs the private key";
        QTest::newRow("installer missing")
            << QStringList{"--key", "@a.key", "app", "1.0.0", "@installers/none.dmg"} << 1
            << "skarvel-sign: cannot read the installer '@installers/none.dmg': No such file or "
               "directory";
        QTest::newRow("installer is a folder")
            << QStringList{"--key", "@a.key", "app", "1.0.0", "@folder"} << 1
            << "skarvel-sign: the installer '@folder' is a folder, not a file";
        QTest::newRow("installer is a FIFO")
            << QStringList{"--key", "@a.key", "app", "1.0.0", "@fifo"} << 1
            << "skarvel-sign: the installer '@fifo' is not a regular file";
        QTest::newRow("a line break in the version")
            << QStringList{"--key", "@a.key", "app", "1.0.0\nx", "@installers/app.dmg"} << 1
            << "skarvel-sign: the package, version or file name holds a line break";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        err.replace(QStringLiteral("{usage}"), QString::fromLatin1(kUsageLine));
        if (!err.endsWith(u'\n')) {
            err += u'\n';
        }
        // "@name" in the expected text, longest names first.
        for (const QString& name :
             {"installers/none.dmg", "installers/app.dmg", "encrypted.key", "garbage.key",
              "empty.key", "none.key", "rsa.key", "ec.key", "a.key", "a.pub", "folder", "fifo"}) {
            err.replace(u'@' + name, path(name));
        }
        const Run run = runTool(resolved(arguments));
        QCOMPARE(QString::fromUtf8(run.err), err);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.exitCode, exitCode);
        verifyNoPrivateKeyIn(run.out + run.err);
    }

    void help() {
        const Run run = runTool({"--help"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QVERIFY(run.out.startsWith(
            "usage: skarvel-sign --key PRIVATE.pem PACKAGE VERSION INSTALLER_FILE\n"
            "       skarvel-sign --public --key KEY.pem\n"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestSkarvelSign)
#include "test_skarvel_sign.moc"
