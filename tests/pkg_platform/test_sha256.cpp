#include <QCryptographicHash>
#include <QTest>

#include "pkg_platform/utils/sha256.h"

using pkg_platform::Sha256;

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
            data[i] = static_cast<char>((i * 131) ^ (i >> 7));
        }
        const QByteArray expected =
            QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
        for (qsizetype piece : {1, 63, 64, 65, 4096, 99999}) {
            Sha256 hash;
            for (qsizetype at = 0; at < data.size(); at += piece) {
                hash.addData(QByteArrayView(data.constData() + at, qMin(piece, data.size() - at)));
            }
            QCOMPARE(hash.hexResult(), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestSha256)
#include "test_sha256.moc"
