#include "pkg_core/constants/zm_constants.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>
#include "skarvel_test_main.h"

using namespace pkg_core;

// kPubHostedUrl() keeps its value for the run, so this executable checks its whole life.
class TestZMConstants : public QObject {
    Q_OBJECT

private:
    QString previousCurrent;

    static void writeEnvironment(const QByteArray& content) {
        QFile file(QStringLiteral("dart_zm.env"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    }

private slots:
    void computedOnceAfterTheFirstSuccess() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        previousCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));

        writeEnvironment("{ broken }");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, kPubHostedUrl());

        // An address the program must not use is a failure of the read, naming the value.
        writeEnvironment("PUBLISH_TO=file:///etc\n");
        try {
            kPubHostedUrl();
            QFAIL("accepted");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("PUBLISH_TO must be an http or https address: file:///etc"));
        }

        // A failed first read leaves the value open: the next read tries again.
        writeEnvironment("PUBLISH_TO=https://first.example/\n");
        QCOMPARE(kPubHostedUrl(), QStringLiteral("https://first.example"));

        // Later changes to the file have no effect for the rest of the run.
        writeEnvironment("PUBLISH_TO=https://second.example\n");
        QCOMPARE(kPubHostedUrl(), QStringLiteral("https://first.example"));
        QVERIFY(QFile::remove(QStringLiteral("dart_zm.env")));
        QCOMPARE(kPubHostedUrl(), QStringLiteral("https://first.example"));

        QDir::setCurrent(previousCurrent);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMConstants)
#include "test_zm_constants.moc"
