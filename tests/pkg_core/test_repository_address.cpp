#include "pkg_core/utils/repository_address.h"

#include <QtTest>

#include <stdexcept>
#include "skarvel_test_main.h"

using pkg_core::repositoryAddress;

// The repository address is the base of every request path and of the page the browser
// opens: only an absolute http or https address with a host and nothing that would swallow
// the appended path.
class TestRepositoryAddress : public QObject {
    Q_OBJECT

private slots:
    void address_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("file") << "file:///etc"
                              << "";
        QTest::newRow("smb") << "smb://server/share"
                             << "";
        QTest::newRow("ftp") << "ftp://h"
                             << "";
        QTest::newRow("query") << "http://h/x?y"
                               << "";
        QTest::newRow("empty query") << "http://h/x?"
                                     << "";
        QTest::newRow("fragment") << "http://h#z"
                                  << "";
        QTest::newRow("no host") << "http:///path"
                                 << "";
        QTest::newRow("relative") << "repository.example/pub"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a blank inside") << "https://h/a b"
                                        << "";
        QTest::newRow("JSON null") << "null"
                                   << "";
        QTest::newRow("a name starting with 127.") << "http://127.evil.example"
                                                   << "http://127.evil.example";
        QTest::newRow("IPv6 literal with port") << "http://[::1]:8080"
                                                << "http://[::1]:8080";
        QTest::newRow("final /") << "https://h/base/"
                                 << "https://h/base";
        QTest::newRow("host and /") << "https://h/"
                                    << "https://h";
        QTest::newRow("upper-case scheme") << "HTTPS://h"
                                           << "HTTPS://h";
        QTest::newRow("plain") << "https://pub.example:8443/base"
                               << "https://pub.example:8443/base";
    }

    void address() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        if (!expected.isEmpty()) {
            QCOMPARE(repositoryAddress(value), expected);
            return;
        }
        try {
            repositoryAddress(value);
            QFAIL("accepted");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("PUBLISH_TO must be an http or https address: ") + value);
        }
    }

    // A user name and password are for the requests; whatever is shown or stored loses them.
    void withoutCredentials_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user and password") << "https://deploy:s3cret@repo.example/pub"
                                           << "https://repo.example/pub";
        QTest::newRow("user only") << "https://deploy@repo.example:8443/pub"
                                   << "https://repo.example:8443/pub";
        QTest::newRow("password only") << "http://:s3cret@127.0.0.1:9/x"
                                       << "http://127.0.0.1:9/x";
        QTest::newRow("encoded password") << "https://u:s3%40cret@h/p"
                                          << "https://h/p";
        QTest::newRow("none: unchanged") << "https://repo.example/a%20b"
                                         << "https://repo.example/a%20b";
        QTest::newRow("@ in the path only") << "https://h/users/@me"
                                            << "https://h/users/@me";
        QTest::newRow("not an address QUrl takes") << "ftp://deploy:s3cret@h h/x"
                                                   << "ftp://h h/x";
    }

    void withoutCredentials() {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(pkg_core::addressWithoutCredentials(address), shown);
    }

    void refusedAddressHidesCredentials() {
        try {
            repositoryAddress(QStringLiteral("ftp://deploy:s3cret@h/pub"));
            QFAIL("accepted");
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(
                !text.contains(QLatin1String("s3cret")) && !text.contains(QLatin1String("deploy")),
                qPrintable(text));
            QVERIFY2(text.endsWith(QLatin1String("ftp://h/pub")), qPrintable(text));
        }
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestRepositoryAddress)
#include "test_repository_address.moc"
