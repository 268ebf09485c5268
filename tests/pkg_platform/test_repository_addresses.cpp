/*
 * Checks the addresses that PubRepository builds and the way it reads the repository's answers,
 * without sending a request. Qt Test pairs a slot with the slot of the same name plus _data: the
 * second fills a table, and the first runs once per row and fetches the columns by name. The
 * address tests build on the encoding tests, since names, versions and file names end up as path
 * segments. The answer tests pass a status, a content type and a body straight to the static parse
 * functions, so no state is carried from row to row.
 */
#include <QTest>

#include <stdexcept>

#include "pkg_platform/services/pub_repository.h"
#include "pkg_platform/utils/media_type.h"
#include "pkg_platform/utils/url_segment.h"
#include "skarvel_test_main.h"

using namespace pkg_platform;

class TestRepositoryAddresses : public QObject {
    Q_OBJECT

private slots:
    // Letters, digits and the marks - . _ ~ stay as they are. Other characters become a percent
    // sign and two upper-case hex digits per UTF-8 byte, so the comparison with the expected text
    // is sensitive to the case of the hex.
    void pathSegment_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << "skarvel"
                               << "skarvel";
        QTest::newRow("unreserved kept") << "a-b.c_d~e"
                                         << "a-b.c_d~e";
        QTest::newRow("blank") << "Tool Suite"
                               << "Tool%20Suite";
        QTest::newRow("slash") << "a/b"
                               << "a%2Fb";
        QTest::newRow("backslash") << "a\\b"
                                   << "a%5Cb";
        // Dots are otherwise left alone, but a segment that is just "." or ".." has a meaning in a
        // path: URL handling would drop it or step up a folder. These two are therefore written
        // out as %2E.
        QTest::newRow("dot dot") << ".."
                                 << "%2E%2E";
        QTest::newRow("dot") << "."
                             << "%2E";
        // Next to other characters the dots are harmless, because the slash is encoded and the
        // whole text remains one segment.
        QTest::newRow("dots inside stay") << "../x"
                                          << "..%2Fx";
        // A plus sign is escaped since some servers decode a bare one as a space, which would turn
        // version 1.2.0+4 into another one.
        QTest::newRow("build suffix") << "1.2.0+4"
                                      << "1.2.0%2B4";
        QTest::newRow("query and fragment") << "a?b#c"
                                            << "a%3Fb%23c";
        QTest::newRow("percent") << "100%"
                                 << "100%25";
        QTest::newRow("parentheses") << "(arm64)"
                                     << "%28arm64%29";
        // The letter ë is one character but two bytes in UTF-8, C3 AB, hence two escapes.
        QTest::newRow("utf-8") << QString::fromUtf8("Zoë") << "Zo%C3%AB";
        QTest::newRow("line break") << "a\r\nb"
                                    << "a%0D%0Ab";
    }
    void pathSegment() {
        QFETCH(QString, value);
        QFETCH(QString, segment);
        QCOMPARE(encodePathSegment(value), segment);
    }

    // An empty segment would leave two slashes in a row or a path that ends early, and so name a
    // different resource. The encoder throws instead of returning an empty text.
    void emptySegmentIsRefused() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, encodePathSegment(QString()));
    }

    // The kind is a key for the if chain in addresses(), where "5" is served by the final else. A
    // new kind needs its own branch there, or its row is compared with the package page.
    void addresses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("address");
        QTest::newRow("package query") << "1"
                                       << "https://pub.example/api/packages/Tool%20Kit";
        QTest::newRow("installer query")
            << "2"
            << "https://pub.example/api/installers/Tool%20Kit/versions/2.1.0%2B5/"
               "Tool%20Suite%20Installer%20%28arm64%29-2.1.0%2B5.dmg";
        // The item "a/b" and the ".." show that arguments are encoded one by one before they are
        // joined: neither adds a level to the path nor removes one. The closing "macos" is not
        // passed in by the test; usageRecordUrl supplies it.
        QTest::newRow("usage record")
            << "3"
            << "https://pub.example/api/record/Tool%20Kit/2.1.0%2B5/a%2Fb/%2E%2E/macos";
        // Same path as the installer query but without the /api part.
        QTest::newRow("download") << "4"
                                  << "https://pub.example/installers/Tool%20Kit/versions/2.1.0%2B5/"
                                     "Tool%20Suite%20Installer%20%28arm64%29-2.1.0%2B5.dmg";
        QTest::newRow("package page") << "5"
                                      << "https://pub.example/packages/Tool%20Kit";
    }
    void addresses() {
        QFETCH(QString, kind);
        QFETCH(QString, address);
        const PubRepository repository(QStringLiteral("https://pub.example"));
        const QString package = QStringLiteral("Tool Kit");
        const QString version = QStringLiteral("2.1.0+5");
        const QString file = QStringLiteral("Tool Suite Installer (arm64)-2.1.0+5.dmg");
        QString built;
        if (kind == u"1") {
            built = repository.packageQueryUrl(package);
        } else if (kind == u"2") {
            built = repository.installerQueryUrl(package, version, file);
        } else if (kind == u"3") {
            built = repository.usageRecordUrl(package, version, "a/b", "..");
        } else if (kind == u"4") {
            built = repository.installerDownloadUrl(package, version, file);
        } else {
            built = repository.packagePageUrl(package);
        }
        QCOMPARE(built, address);
    }

    // The type counts as JSON when its subtype is json or ends in +json after at least one other
    // character. Case and parameters such as charset do not matter.
    void jsonMediaType_data() {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("json");
        QTest::newRow("application/json") << "application/json" << true;
        QTest::newRow("with charset") << "application/json; charset=utf-8" << true;
        QTest::newRow("upper case") << "Application/JSON" << true;
        QTest::newRow("text/json") << "text/json" << true;
        QTest::newRow("+json") << "application/vnd.pub.v2+json" << true;
        QTest::newRow("problem+json") << "application/problem+json" << true;
        QTest::newRow("html") << "text/html" << false;
        QTest::newRow("empty") << "" << false;
        // Nothing stands before the suffix, so this is no real subtype.
        QTest::newRow("bare +json") << "application/+json" << false;
        QTest::newRow("json as type") << "json/application" << false;
        QTest::newRow("jsonp") << "application/jsonp" << false;
    }
    void jsonMediaType() {
        QFETCH(QString, contentType);
        QFETCH(bool, json);
        QCOMPARE(isJsonMediaType(contentType), json);
    }

    void packageAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<QString>("version");  // "-" for absent
        QTest::addColumn<QString>("name");
        const QByteArray full =
            R"({"latest":{"pubspec":{"name":"app","version":"1.2.0+4","description":"d"}}})";
        QTest::newRow("full") << 200 << "application/json" << full << true << "1.2.0+4"
                              << "app";
        // A missing version is no error: the name is still read and the version stays unset, which
        // the test shows as "-".
        QTest::newRow("no version")
            << 200 << "application/json" << QByteArray(R"({"latest":{"pubspec":{"name":"app"}}})")
            << true << "-"
            << "app";
        QTest::newRow("no latest") << 200 << "application/json" << QByteArray("{}") << true << "-"
                                   << "";
        QTest::newRow("array") << 200 << "application/json" << QByteArray("[1]") << false << "-"
                               << "";
        // This row and the one for status 203 carry the complete body, so the refusal can come
        // just from the type or the status. 203 is a success code too, so a test for any 2xx
        // status would be too wide here.
        QTest::newRow("not json type") << 200 << "text/plain" << full << false << "-"
                                       << "";
        QTest::newRow("status 203") << 203 << "application/json" << full << false << "-"
                                    << "";
    }
    void packageAnswer() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, isObject);
        QFETCH(QString, version);
        QFETCH(QString, name);
        const PackageAnswer answer = PubRepository::parsePackageAnswer({status, contentType, body});
        QCOMPARE(answer.isObject, isObject);
        QCOMPARE(answer.version.value_or(QStringLiteral("-")), version);
        QCOMPARE(answer.name, name);
    }

    // These bodies arrive with status 200 and a JSON type, so they get past the checks that merely
    // yield isObject false, and the parser has to throw.
    void brokenPackageAnswerThrows_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("broken json") << QByteArray("{\"latest\":");
        // Present but not a text fails the check, as a version that does not parse does.
        QTest::newRow("version is a number")
            << QByteArray(R"({"latest":{"pubspec":{"version":12}}})");
        // A null is treated as a value of the wrong kind, unlike an absent version, which is
        // accepted.
        QTest::newRow("version is null")
            << QByteArray(R"({"latest":{"pubspec":{"version":null}}})");
    }
    void brokenPackageAnswerThrows() {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, PubRepository::parsePackageAnswer({200, "application/json", body}));
    }

    // An installer exists when the status is 200 and the body is a JSON object. Unlike the package
    // parser, broken JSON gives exists false here and no exception. A size of -1 means that none
    // was given.
    void installerAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<bool>("malformed");
        // A SHA-256 sum has 32 bytes, thus 64 hex digits.
        const QString sha(64, u'a');
        QTest::newRow("complete") << 200
                                  << QByteArray(R"({"size":12,"sha256":")") + sha.toLatin1() + "\"}"
                                  << true << qint64(12) << sha << false;
        QTest::newRow("empty object")
            << 200 << QByteArray("{}") << true << qint64(-1) << "" << false;
        // 32 letters A and the 32 mixed digits make a full sum of 64. The parser returns it in
        // lower case, so later comparisons need not care about case.
        QTest::newRow("upper-case hex accepted")
            << 200
            << QByteArray(R"({"sha256":")") + QString(32, u'A').toLatin1() +
                   "0123456789abcDEF0123456789ABCdef\"}"
            << true << qint64(-1) << QString(32, u'a') + "0123456789abcdef0123456789abcdef"
            << false;
        // A malformed sum does not hide the installer: exists stays true, sha256 stays empty and
        // sha256Error is set. That error is what tells this row from "empty object", where no sum
        // was sent at all.
        QTest::newRow("short hex is malformed")
            << 200 << QByteArray(R"({"sha256":"abc"})") << true << qint64(-1) << "" << true;
        // The length is right at 64, so this row reaches the check of the characters themselves.
        QTest::newRow("not hex is malformed")
            << 200 << QByteArray(R"({"sha256":")") + QString(64, u'g').toLatin1() + "\"}" << true
            << qint64(-1) << "" << true;
        QTest::newRow("a number is malformed")
            << 200 << QByteArray(R"({"sha256":12})") << true << qint64(-1) << "" << true;
        QTest::newRow("404") << 404 << QByteArray("{}") << false << qint64(-1) << "" << false;
        QTest::newRow("broken json")
            << 200 << QByteArray("{") << false << qint64(-1) << "" << false;
        QTest::newRow("not an object")
            << 200 << QByteArray("true") << false << qint64(-1) << "" << false;
    }
    void installerAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, exists);
        QFETCH(qint64, size);
        QFETCH(QString, sha256);
        QFETCH(bool, malformed);
        const InstallerAnswer answer =
            PubRepository::parseInstallerAnswer({status, "application/json", body});
        QCOMPARE(answer.exists, exists);
        QCOMPARE(answer.size, size);
        QCOMPARE(answer.sha256, sha256);
        // Just the presence of an error is compared, so its wording can change without touching
        // the table.
        QCOMPARE(!answer.sha256Error.isEmpty(), malformed);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestRepositoryAddresses)
#include "test_repository_addresses.moc"
