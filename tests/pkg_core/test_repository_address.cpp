#include "pkg_core/utils/repository_address.h"

#include <QtTest>

#include <stdexcept>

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
};

QTEST_GUILESS_MAIN(TestRepositoryAddress)
#include "test_repository_address.moc"
