#include <QCryptographicHash>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "openssl_keys.h"
#include "pkg_platform/services/http_client.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/installer_signature.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"

using namespace pkg_platform;

Q_DECLARE_METATYPE(pkg_platform::SignatureCheck)

namespace {

const QString kPackage = QStringLiteral("app");
const QString kVersion = QStringLiteral("1.2.0+4");
const QString kInstaller = QStringLiteral("App Installer (arm64)-1.2.0+4.dmg");
const QByteArray kBytes = QByteArrayLiteral("installer bytes");

bool waitFor(HttpReply* reply) {
    QSignalSpy spy(reply, &HttpReply::finished);
    if (!reply->isFinished()) {
        spy.wait(20000);
    }
    return reply->isFinished();
}

}  // namespace

class TestDemoRepositorySigning : public QObject {
    Q_OBJECT

private:
    QTemporaryDir keys_;
    QByteArray publicA_;
    QByteArray publicB_;

private slots:
    void initTestCase() {
        QVERIFY(keys_.isValid());
        for (const char* name : {"a.key", "b.key"}) {
            const QString error = openssl_keys::makeEd25519(keys_.filePath(name));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QString error;
        publicA_ = openssl_keys::rawPublicKey(keys_.filePath("a.key"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        publicB_ = openssl_keys::rawPublicKey(keys_.filePath("b.key"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = openssl_keys::run(
            {"pkey", "-in", keys_.filePath("a.key"), "-pubout", "-out", keys_.filePath("a.pub")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = openssl_keys::run({"genpkey", "-algorithm", "EC", "-pkeyopt",
                                   "ec_paramgen_curve:P-256", "-out", keys_.filePath("ec.key")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The installer answer of a server started with --signing-key A, checked as the program
    // checks it.
    void signedAnswer_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("checkedKey");  // "A" or "B"
        QTest::addColumn<QString>("checkedSha");  // empty: the file's
        QTest::addColumn<SignatureCheck>("kind");
        const QString otherSha(64, u'e');
        QTest::newRow("signed with the configured key") << QStringList{} << "A"
                                                        << "" << SignatureCheck::verified;
        QTest::newRow("signed with another key") << QStringList{} << "B"
                                                 << "" << SignatureCheck::notVerified;
        // It signs what it answers, so the streamed checksum is what then finds the fault.
        QTest::newRow("over the checksum it names")
            << QStringList{"--sha256", otherSha} << "A" << otherSha << SignatureCheck::verified;
    }
    void signedAnswer() {
        QFETCH(QStringList, faults);
        QFETCH(QString, checkedKey);
        QFETCH(QString, checkedSha);
        QFETCH(SignatureCheck, kind);
        RepositoryFixture repository;
        repository.addInstallers(kPackage, kVersion, QStringLiteral("App"), kBytes);
        QVERIFY(repository.start(QStringList{"--signing-key", keys_.filePath("a.key")} + faults));

        PubRepository client(repository.baseUrl());
        HttpReply* reply = client.queryInstaller(kPackage, kVersion, kInstaller);
        QVERIFY(waitFor(reply));
        const InstallerAnswer answer = PubRepository::parseInstallerAnswer(reply->response());
        QVERIFY(answer.exists);
        const QString sha =
            checkedSha.isEmpty()
                ? QString::fromLatin1(
                      QCryptographicHash::hash(kBytes, QCryptographicHash::Sha256).toHex())
                : checkedSha;
        QCOMPARE(answer.sha256, sha);
        QCOMPARE(answer.signature.size(), qsizetype(88));

        InstallerKeys keys;
        keys.keys.append({checkedKey == "A" ? publicA_ : publicB_, builtInKeySetting(), 1});
        const InstallerSignatureResult result = checkInstallerSignature(
            keys, {kPackage, kVersion, kInstaller, answer.sha256}, answer.signature);
        QCOMPARE(result.kind, kind);
    }

    void unsignedWithoutKey() {
        RepositoryFixture repository;
        repository.addInstallers(kPackage, kVersion, QStringLiteral("App"), kBytes);
        QVERIFY(repository.start());
        PubRepository client(repository.baseUrl());
        HttpReply* reply = client.queryInstaller(kPackage, kVersion, kInstaller);
        QVERIFY(waitFor(reply));
        const InstallerAnswer answer = PubRepository::parseInstallerAnswer(reply->response());
        QVERIFY(answer.exists);
        QCOMPARE(answer.signature, QString());
    }

    // A key it cannot sign with stops it at the start, saying why.
    void unusableKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("err");
        const QString start = QStringLiteral("demo-repository: cannot sign installers: ");
        QTest::newRow("missing") << "none.key"
                                 << start +
                                        "cannot read the key '{path}': No such file or directory";
        QTest::newRow("a public key")
            << "a.pub" << start + "the key '{path}' is a public key; signing needs the private key";
        QTest::newRow("not Ed25519")
            << "ec.key" << start + "the key '{path}' is an EC key, not Ed25519";
        QTest::newRow("a folder")
            << "." << start + "cannot read the key '{path}': it is a folder, not a regular file";
    }
    void unusableKey() {
        QFETCH(QString, key);
        QFETCH(QString, err);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString path = keys_.filePath(key);
        QProcess process;
        process.start(QStringLiteral(DEMO_REPOSITORY),
                      {"--port", "0", "--data", data.path(), "--signing-key", path});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 err.replace(QStringLiteral("{path}"), path) + u'\n');
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(process.exitCode(), 2);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestDemoRepositorySigning)
#include "test_demo_repository_signing.moc"
