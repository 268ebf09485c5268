#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "file_fixtures.h"
#include "models/download_model.h"
#include "openssl_keys.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_platform/common/crypto_library.h"
#include "pkg_platform/utils/installer_signature.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "recording_desktop_actions.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "vo/app_info.h"

using pkg_platform::FailureKind;
using skarvel::DownloadModel;
using skarvel::DownloadOutcome;

using file_fixtures::downloads;
using file_fixtures::readFile;

namespace {

const QString kDescription = QStringLiteral("Tools - suite");
const QByteArray kInstaller = QByteArrayLiteral("the signed installer, harmless");
const QByteArray kUsersFile = QByteArrayLiteral("the user's own file of that name");

skarvel::AppInfo toolSuite() {
    return skarvel::AppInfo(QStringLiteral("/Applications/Suite.app"), QColor(Qt::blue),
                            kDescription, QStringLiteral("tool_suite"), QStringLiteral("2.0.0"));
}

}  // namespace

// The organisation's signature on the road of an update, in the program: the version check
// offers only what is signed with a configured key, and a download asked for anyway (an old
// offer, the command line) fails before a byte is written.
class TestSignedInstallers : public QObject {
    Q_OBJECT

    QTemporaryDir keys_;
    QTemporaryDir workingFolder_;
    RecordingDesktopActions desktop_;
    // Signed with the organisation's key, its second key, a key nobody configured, and not.
    RepositoryFixture byOrganisation_;
    RepositoryFixture bySecondKey_;
    RepositoryFixture byStranger_;
    RepositoryFixture unsigned_;
    QString organisationKey_;
    QString secondKey_;

    QString base(const QString& which) const {
        if (which == QLatin1String("organisation")) {
            return byOrganisation_.baseUrl();
        }
        if (which == QLatin1String("second")) {
            return bySecondKey_.baseUrl();
        }
        if (which == QLatin1String("stranger")) {
            return byStranger_.baseUrl();
        }
        return unsigned_.baseUrl();
    }

    // dart_zm.env of this run: the keys it adds (none when empty).
    void configureKeys(const QString& keys) {
        QFile env(workingFolder_.filePath(QStringLiteral("dart_zm.env")));
        QVERIFY(env.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!keys.isEmpty()) {
            env.write(("INSTALLER_KEYS=" + keys + "\n").toUtf8());
        }
        env.close();
        pkg_platform::detail::forgetConfiguredInstallerKeysForTesting();
    }

    QString keyText(const QString& path) {
        QString error;
        const QByteArray raw = openssl_keys::rawPublicKey(path, &error);
        if (!error.isEmpty()) {
            qFatal("%s", qPrintable(error));
        }
        return QString::fromLatin1(raw.toBase64());
    }

    static bool startSigned(RepositoryFixture& repository, const QString& key) {
        repository.publish("tool_suite", "2.1.0", kDescription);
        repository.addInstallers("tool_suite", "2.1.0", kDescription, kInstaller);
        return repository.start(key.isEmpty() ? QStringList() : QStringList{"--signing-key", key});
    }

    static std::unique_ptr<pkg_widgets::ZMVersionCheck> check(const QString& base) {
        auto made = std::make_unique<pkg_widgets::ZMVersionCheck>(
            base,
            pkg_core::ZMBuildVersion(QStringLiteral("tool_suite"), QString(), QString(),
                                     QStringLiteral("2.0.0")),
            false);
        QSignalSpy finished(made.get(), &pkg_widgets::ZMVersionCheck::finished);
        made->start();
        if (!finished.wait(15000)) {
            qFatal("the version check did not end");
        }
        return made;
    }

    static DownloadOutcome download(const QString& base) {
        DownloadModel model([base] { return base; });
        QSignalSpy finished(&model, &DownloadModel::finished);
        model.start(toolSuite(), QStringLiteral("2.1.0"), DownloadModel::AfterDownload::keep);
        if (!finished.wait(15000)) {
            qFatal("the download did not end");
        }
        return finished.at(0).at(0).value<DownloadOutcome>();
    }

private slots:
    void initTestCase() {
        organisationKey_ = keys_.filePath(QStringLiteral("organisation.key"));
        secondKey_ = keys_.filePath(QStringLiteral("second.key"));
        const QString stranger = keys_.filePath(QStringLiteral("stranger.key"));
        for (const QString& key : {organisationKey_, secondKey_, stranger}) {
            const QString error = openssl_keys::makeEd25519(key);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QVERIFY(startSigned(byOrganisation_, organisationKey_));
        QVERIFY(startSigned(bySecondKey_, secondKey_));
        QVERIFY(startSigned(byStranger_, stranger));
        QVERIFY(startSigned(unsigned_, QString()));
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
        QVERIFY(QDir().mkpath(downloads()));
        pkg_core::ZMPaths::resetForTesting();
    }

    void cleanup() {
        pkg_platform::detail::setCryptoLibraryForTesting(pkg_platform::detail::cryptoLibraryFile());
        configureKeys(QString());
        for (const QString& file : QDir(downloads()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(QDir(downloads()).filePath(file));
        }
    }

    // keys: which keys dart_zm.env configures ("org", "org,second" or none); repository: who
    // signed the answers.
    void offerAndDownload_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("repository");
        QTest::addColumn<bool>("noCrypto");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<std::optional<bool>>("signedBy");
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("why");

        QTest::newRow("signed with the configured key")
            << "org"
            << "organisation" << false << true << std::optional<bool>(true) << FailureKind::none
            << "";
        QTest::newRow("two keys, signed with the second")
            << "org,second"
            << "second" << false << true << std::optional<bool>(true) << FailureKind::none << "";
        QTest::newRow("signed with a key not configured")
            << "org"
            << "stranger" << false << false << std::optional<bool>(false) << FailureKind::notSigned
            << "not signed by the organisation";
        QTest::newRow("not signed") << "org"
                                    << "unsigned" << false << false << std::optional<bool>(false)
                                    << FailureKind::notSigned << "has no signature";
        QTest::newRow("keys but no libcrypto: never unchecked")
            << "org"
            << "organisation" << true << false << std::optional<bool>(false)
            << FailureKind::libraryMissing << "libcrypto";
        QTest::newRow("no key configured: as before")
            << ""
            << "unsigned" << false << true << std::optional<bool>() << FailureKind::none << "";
        QTest::newRow("no key configured, no libcrypto: as before")
            << ""
            << "stranger" << true << true << std::optional<bool>() << FailureKind::none << "";
    }
    void offerAndDownload() {
        QFETCH(QString, keys);
        QFETCH(QString, repository);
        QFETCH(bool, noCrypto);
        QFETCH(bool, offered);
        QFETCH(std::optional<bool>, signedBy);
        QFETCH(FailureKind, kind);
        QFETCH(QString, why);
        QStringList configured;
        for (const QString& name : keys.split(u',', Qt::SkipEmptyParts)) {
            configured << keyText(name == QLatin1String("org") ? organisationKey_ : secondKey_);
        }
        configureKeys(configured.join(u','));
        if (noCrypto) {
            QVERIFY(!pkg_platform::detail::setCryptoLibraryForTesting(
                         keys_.filePath(QStringLiteral("none/libcrypto.so.3")))
                         .isEmpty());
        }
        const auto result = check(base(repository));
        QCOMPARE(result->result().offered, offered);
        QCOMPARE(result->result().signedByOrganisation, signedBy);
        QCOMPARE(result->result().latest, std::optional<QString>(QStringLiteral("2.1.0")));
        if (!offered) {
            QVERIFY2(result->result().notSigned.contains(why),
                     qPrintable(result->result().notSigned));
            QVERIFY(result->result().error.isEmpty());
        }

        // The same installer downloaded anyway, over a file of the user's of that name.
        const QString target =
            DownloadModel::getFile(DownloadModel::installerFileName(toolSuite(), "2.1.0"));
        file_fixtures::writeFile(target, kUsersFile);
        const DownloadOutcome outcome = download(base(repository));
        QCOMPARE(outcome.kind, kind);
        if (kind == FailureKind::none) {
            QCOMPARE(readFile(target), kInstaller);
        } else {
            QVERIFY2(outcome.error.contains(why), qPrintable(outcome.error));
            QVERIFY(outcome.message.contains(why));
            QCOMPARE(readFile(target), kUsersFile);
            QCOMPARE(file_fixtures::listing(downloads()),
                     QStringList{QFileInfo(target).fileName()});
        }
    }

    // A key setting that is no key fails closed, naming the setting.
    void unusableKeyOffersNothing() {
        configureKeys(QStringLiteral("not-a-key"));
        const auto result = check(base(QStringLiteral("organisation")));
        QVERIFY(!result->result().offered);
        QCOMPARE(result->result().signedByOrganisation, std::optional<bool>(false));
        QVERIFY2(result->result().notSigned.contains(QStringLiteral("INSTALLER_KEYS")),
                 qPrintable(result->result().notSigned));
        const DownloadOutcome outcome = download(base(QStringLiteral("organisation")));
        QCOMPARE(outcome.kind, FailureKind::notSigned);
        QVERIFY(outcome.error.contains(QStringLiteral("INSTALLER_KEYS")));
    }

    void cleanupTestCase() {
        for (RepositoryFixture* repository :
             {&byOrganisation_, &bySecondKey_, &byStranger_, &unsigned_}) {
            repository->stop();
        }
    }
};

SKARVEL_TEST_MAIN(TestSignedInstallers)
#include "test_signed_installers.moc"
