/*
 * Checks the incremental SHA-256 hasher against fixed digests and Qt's own hash, then again while
 * libcrypto is swapped for files that do not load or that fail at a chosen step. The same swaps go
 * through a real HTTP download from a local server, where the checksum decides whether the file
 * stays on disk. The chosen library is shared state outside any hasher object, so a swapping test
 * sets it before hashing and cleanup() puts the default back. Those tests are built when
 * FAKE_CRYPTO_NO_UPDATE is defined and skip themselves if libcrypto does not do the hashing.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "pkg_platform/services/http_client.h"
#include "pkg_platform/utils/sha256.h"
#include "server_process.h"
#include "skarvel_test_main.h"

using pkg_platform::Sha256;

namespace {

// Rows that fall back to Qt's code expect this same digest, so cryptoLibraries() also compares the
// load result to tell the cases apart.
const QByteArray kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// macOS hashes with CommonCrypto even where libcrypto is there for the signature check.
bool hashesWithCryptoLibrary() {
    // The full qualification matters: an unqualified call would find this function and recurse.
    return pkg_platform::detail::hashesWithCryptoLibrary() &&
           !pkg_platform::detail::cryptoLibraryFile().isEmpty();
}

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as failure. The file is closed on return, so the content is flushed
    // before a caller uses the path.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

class TestSha256 : public QObject {
    Q_OBJECT

private slots:
    void knownDigests_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty")
            << QByteArray()
            << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc")
            << QByteArray("abc")
            << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // 56 bytes of input plus one padding byte and the 8-byte length make 65, one more than a
        // 64-byte block holds, so the padding spills into a second block.
        QTest::newRow("two blocks")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    }
    void knownDigests() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, digest);
        Sha256 hash;
        hash.addData(input);
        QCOMPARE(hash.hexResult(), digest);
    }

    // Pieces of every size at every offset give the digest of the whole.
    void piecewiseEqualsWhole() {
        QByteArray data(100000, Qt::Uninitialized);
        for (qsizetype i = 0; i < data.size(); ++i) {
            // The low byte of i * 131 alone repeats every 256 bytes; the XOR with i >> 7 changes
            // it every 128, so a block taken twice or out of order would show.
            data[i] = static_cast<char>((i * 131) ^ (i >> 7));
        }
        const QByteArray expected =
            QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
        // 63, 64 and 65 lie just under, on and just over the block size, and 99999 leaves a final
        // piece of one byte.
        for (qsizetype piece : {1, 63, 64, 65, 4096, 99999}) {
            Sha256 hash;
            for (qsizetype at = 0; at < data.size(); at += piece) {
                // qMin shortens the last piece: with 63, 1587 full pieces cover 99981 bytes and 19
                // remain.
                hash.addData(QByteArrayView(data.constData() + at, qMin(piece, data.size() - at)));
            }
            QCOMPARE(hash.hexResult(), expected);
        }
    }

#if defined(FAKE_CRYPTO_NO_UPDATE)
    // A crypto library that cannot be loaded or will not start a digest leaves the hashing to
    // Qt's code; one that fails while hashing gives no digest and says why, never a wrong one.
    void cryptoLibraries_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QByteArray>("digest");  // empty: refused
        QTest::addColumn<QString>("error");
        // Nothing creates the "none" folder, so this path does not exist.
        const QString missing = scratch_.filePath(QStringLiteral("none/libcrypto.so.3"));
        const QString garbage = scratch_.filePath(QStringLiteral("garbage/libcrypto.so.3"));
        QVERIFY(writeFile(garbage, "not a library"));
        QTest::newRow("the system's")
            << pkg_platform::detail::cryptoLibraryFile() << true << kAbcDigest << "";
        QTest::newRow("missing") << missing << false << kAbcDigest << "";
        QTest::newRow("garbage") << garbage << false << kAbcDigest << "";
        QTest::newRow("a function missing") << FAKE_CRYPTO_PARTIAL << false << kAbcDigest << "";
        // Loading succeeds here and the refusal comes later, when a digest is started, yet the
        // result must still be right.
        QTest::newRow("refuses to start") << FAKE_CRYPTO_NO_INIT << true << kAbcDigest << "";
        QTest::newRow("refuses the data")
            << FAKE_CRYPTO_NO_UPDATE << true << QByteArray() << "libcrypto refused to hash";
    }
    void cryptoLibraries() {
        QFETCH(QString, file);
        QFETCH(bool, loads);
        QFETCH(QByteArray, digest);
        QFETCH(QString, error);
        if (!hashesWithCryptoLibrary()) {
            QSKIP("This build does not hash with libcrypto");
        }
        // Returns the reason the file was not accepted, or an empty string once it is loaded.
        const QString failure = pkg_platform::detail::useCryptoLibraryForTesting(file);
        QVERIFY2(failure.isEmpty() == loads, qPrintable(failure));
        Sha256 hash;
        hash.addData("abc");
        QCOMPARE(hash.hexResult(), digest);
        QCOMPARE(hash.errorText(), error);
    }

    // A download is checked whichever library hashes it, and one that cannot be hashed is
    // not kept.
    void downloadChecked_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("rightSum");
        QTest::addColumn<QString>("error");  // the beginning; empty: success
        const QString missing = scratch_.filePath(QStringLiteral("none/libcrypto.so.3"));
        QTest::newRow("the system's, the right sum")
            << pkg_platform::detail::cryptoLibraryFile() << true << "";
        QTest::newRow("the system's, a wrong sum")
            << pkg_platform::detail::cryptoLibraryFile() << false << "Checksum mismatch";
        QTest::newRow("missing, the right sum") << missing << true << "";
        QTest::newRow("missing, a wrong sum") << missing << false << "Checksum mismatch";
        // The sum is right, so the failure has to name the hashing and not a mismatch.
        QTest::newRow("refuses the data")
            << FAKE_CRYPTO_NO_UPDATE << true << "Cannot check app.dmg: libcrypto refused to hash";
    }
    void downloadChecked() {
        QFETCH(QString, file);
        QFETCH(bool, rightSum);
        QFETCH(QString, error);
        if (!hashesWithCryptoLibrary()) {
            QSKIP("This build does not hash with libcrypto");
        }
        // Served data and download target are kept apart, so that the listing at the end shows
        // just what the client left behind.
        QTemporaryDir data;
        QTemporaryDir downloads;
        QVERIFY(data.isValid() && downloads.isValid());
        const QByteArray installer(300 * 1024, 'i');
        QVERIFY(writeFile(data.filePath("installers/app/1.0.0/app.dmg"), installer));
        ServerProcess server;
        const quint16 port =
            server.start(QStringLiteral(DEMO_REPOSITORY), {"--port", "0", "--data", data.path()},
                         QStringLiteral("http://127.0.0.1:(\\d+)"));
        QVERIFY2(port != 0, qPrintable(server.errorOutput()));
        pkg_platform::detail::useCryptoLibraryForTesting(file);
        // The wrong sum still has the 64 digits of a SHA-256 digest, so it is refused for its
        // value and not its length.
        const QString sum =
            rightSum ? QString::fromLatin1(
                           QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex())
                     : QString(64, u'0');
        const QString target = downloads.filePath(QStringLiteral("app.dmg"));
        pkg_platform::HttpClient client;
        pkg_platform::HttpReply* reply = client.download(
            QStringLiteral("http://127.0.0.1:%1/installers/app/versions/1.0.0/app.dmg").arg(port),
            target, sum);
        QSignalSpy finished(reply, &pkg_platform::HttpReply::finished);
        // A reply that finished before the spy was attached would not signal again, so its state
        // is asked first.
        QVERIFY(reply->isFinished() || finished.wait(20000));
        if (error.isEmpty()) {
            QVERIFY2(reply->succeeded(), qPrintable(reply->errorText()));
            QCOMPARE(reply->sha256(), sum);
            // Hidden files are listed too, so a leftover partial file with a dot name would fail
            // the comparison.
            QCOMPARE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{"app.dmg"});
        } else {
            QVERIFY(!reply->succeeded());
            QVERIFY2(reply->errorText().startsWith(error), qPrintable(reply->errorText()));
            QCOMPARE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    // Qt Test calls this after each data row, also when the row failed or was skipped, so a
    // swapped library does not reach the next one.
    void cleanup() {
        if (!pkg_platform::detail::cryptoLibraryFile().isEmpty()) {
            pkg_platform::detail::useCryptoLibraryForTesting(
                pkg_platform::detail::cryptoLibraryFile());
        }
    }
#endif

    // libcrypto is never looked for by a bare name a loader might find in the working folder:
    // by absolute path on macOS, by soname elsewhere.
    void cryptoLibraryFile() {
        const QString file = pkg_platform::detail::cryptoLibraryFile();
        if (file.isEmpty()) {
            QSKIP("This build does not load libcrypto");
        }
#ifdef Q_OS_MACOS
        QVERIFY2(QDir::isAbsolutePath(file), qPrintable(file));
#else
        // dlopen() takes a name with a slash as a path, relative to the working folder unless
        // absolute; without one it searches the system's library locations.
        QVERIFY2(file.startsWith(QStringLiteral("libcrypto.so.")) && !file.contains(u'/'),
                 qPrintable(file));
#endif
    }

private:
    QTemporaryDir scratch_;
};

SKARVEL_TEST_GUILESS_MAIN(TestSha256)
#include "test_sha256.moc"
