#include "pkg_core/utils/environment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <stdexcept>
#include "skarvel_test_main.h"

using namespace pkg_core;

namespace {

const QString kFile = QStringLiteral("dart_zm.env");
const QString kWork = QStringLiteral("top/mid/work");

}  // namespace

// Reads the file through real folders: a tree root/top/mid/work with the current folder
// at its bottom.
class TestEnvironment : public QObject {
    Q_OBJECT

private:
    QString previousCurrent;
    std::unique_ptr<QTemporaryDir> root;

    QString rootPath() const { return QDir(root->path()).canonicalPath(); }

    void writeFile(const QString& relativePath, const QByteArray& content) {
        QFile file(rootPath() + QLatin1Char('/') + relativePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

private slots:
    void initTestCase() {
        previousCurrent = QDir::currentPath();
        qputenv("SKARVEL_ENV_TEST_HOST", "env.example");
        qputenv("SKARVEL_ENV_TEST_SHADOWED", "from the process");
        qunsetenv("SKARVEL_ENV_TEST_UNSET");
    }

    void init() {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QVERIFY(QDir(rootPath()).mkpath(kWork));
        QVERIFY(QDir(rootPath()).mkpath(QStringLiteral("top/mid/other")));
        QVERIFY(QDir::setCurrent(rootPath() + QLatin1Char('/') + kWork));
    }

    void cleanup() { QDir::setCurrent(previousCurrent); }

    void entries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");

        QTest::newRow("plain") << "A=b"
                               << "A" << true << "b";
        QTest::newRow("blanks around") << "  A  =  b c  "
                                       << "A" << true << "b c";
        QTest::newRow("value keeps later equals signs") << "A=b=c"
                                                        << "A" << true << "b=c";
        QTest::newRow("lines without equals sign ignored") << "junk\n\nA=1\n"
                                                           << "A" << true << "1";
        QTest::newRow("carriage returns") << "A=1\r\nB=2\r\n"
                                          << "B" << true << "2";
        QTest::newRow("empty value") << "A="
                                     << "A" << true << "";
        QTest::newRow("comment after value") << "A=b # the host"
                                             << "A" << true << "b";
        QTest::newRow("comment line") << "# A=b"
                                      << "A" << false << "";
        QTest::newRow("hash at line end kept") << "A=b#"
                                               << "A" << true << "b#";
        QTest::newRow("hash kept before final single quote") << "A='x#y'"
                                                             << "A" << true << "x#y";
        QTest::newRow("hash kept before final double quote") << "A=\"x # y\""
                                                             << "A" << true << "x # y";
        QTest::newRow("comment cuts a quoted value") << "A=\"x#y\" # c"
                                                     << "A" << true << "\"x";
        QTest::newRow("export") << "export A=b"
                                << "A" << true << "b";
        QTest::newRow("export with blanks") << "  export   A = b"
                                            << "A" << true << "b";
        QTest::newRow("double quotes") << "A=\"https://x.example\""
                                       << "A" << true << "https://x.example";
        QTest::newRow("single quotes") << "A='b'"
                                       << "A" << true << "b";
        QTest::newRow("blanks inside quotes kept") << "A=\" b \""
                                                   << "A" << true << " b ";
        QTest::newRow("mismatched quotes kept") << "A=\"b'"
                                                << "A" << true << "\"b'";
        QTest::newRow("lone quote kept") << "A=\""
                                         << "A" << true << "\"";
        QTest::newRow("earlier entry") << "H=x.example\nA=https://$H/pub"
                                       << "A" << true << "https://x.example/pub";
        QTest::newRow("earlier entry in braces") << "H=x\nA=${H}y"
                                                 << "A" << true << "xy";
        QTest::newRow("process environment") << "A=https://$SKARVEL_ENV_TEST_HOST"
                                             << "A" << true << "https://env.example";
        QTest::newRow("file shadows process environment")
            << "SKARVEL_ENV_TEST_SHADOWED=file\nA=$SKARVEL_ENV_TEST_SHADOWED"
            << "A" << true << "file";
        QTest::newRow("unknown name gives nothing") << "A=a${SKARVEL_ENV_TEST_UNSET}b"
                                                    << "A" << true << "ab";
        QTest::newRow("later entry not seen") << "A=[$SKARVEL_ENV_TEST_LATER]\n"
                                                 "SKARVEL_ENV_TEST_LATER=z"
                                              << "A" << true << "[]";
        QTest::newRow("double quotes substitute") << "H=x\nA=\"$H\""
                                                  << "A" << true << "x";
        QTest::newRow("single quotes do not substitute") << "H=x\nA='$H ${H}'"
                                                         << "A" << true << "$H ${H}";
        QTest::newRow("lone dollar kept") << "A=5$ and $"
                                          << "A" << true << "5$ and $";
        QTest::newRow("unclosed brace kept") << "H=x\nA=${H"
                                             << "A" << true << "${H";
        QTest::newRow("repetition") << "A=1\nA=2"
                                    << "A" << true << "2";
    }

    void entries() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(bool, present);
        QFETCH(QString, value);
        const auto parsed = parseEnvironment(text);
        QCOMPARE(parsed.contains(name), present);
        QCOMPARE(parsed.value(name), value);
    }

    void address_data() {
        QTest::addColumn<QString>("folder");  // where the file lies below root; "" for none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");  // "S": the start value

        QTest::newRow("no file anywhere") << "" << QByteArray() << "S";
        QTest::newRow("working folder")
            << kWork << QByteArray("PUBLISH_TO=https://w.example\n") << "https://w.example";
        QTest::newRow("two levels up")
            << "top" << QByteArray("PUBLISH_TO=https://t.example") << "https://t.example";
        QTest::newRow("sibling not searched")
            << "top/mid/other" << QByteArray("PUBLISH_TO=https://o.example") << "S";
        QTest::newRow("JSON text")
            << kWork << QByteArray("{\n  \"PUBLISH_TO\": \"https://j.example\"\n}\n")
            << "https://j.example";
        QTest::newRow("JSON number") << kWork << QByteArray("{\"PUBLISH_TO\": 12}") << "12";
        QTest::newRow("JSON fraction") << kWork << QByteArray("{\"PUBLISH_TO\": 1.5}") << "1.5";
        QTest::newRow("JSON true") << kWork << QByteArray("{\"PUBLISH_TO\": true}") << "true";
        QTest::newRow("JSON null") << kWork << QByteArray("{\"PUBLISH_TO\": null}") << "null";
        QTest::newRow("JSON without the key") << kWork << QByteArray("{\"OTHER\": \"x\"}") << "S";
        QTest::newRow("empty value") << kWork << QByteArray("PUBLISH_TO=\n") << "S";
        QTest::newRow("other names only") << kWork << QByteArray("HOST=x\n") << "S";
        QTest::newRow("double quotes")
            << kWork << QByteArray("PUBLISH_TO=\"https://q.example\"") << "https://q.example";
        QTest::newRow("export") << kWork << QByteArray("export PUBLISH_TO=https://e.example")
                                << "https://e.example";
        QTest::newRow("two definitions") << kWork
                                         << QByteArray(
                                                "PUBLISH_TO=https://1.example\n"
                                                "PUBLISH_TO=https://2.example\n")
                                         << "https://2.example";
        QTest::newRow("substitution")
            << kWork << QByteArray("HOST=s.example\nPUBLISH_TO=https://${HOST}:8443")
            << "https://s.example:8443";
        QTest::newRow("byte order mark")
            << kWork << QByteArray("\xef\xbb\xbf{\"PUBLISH_TO\": \"b\"}") << "b";
    }

    void address() {
        QFETCH(QString, folder);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        if (!folder.isEmpty()) {
            writeFile(folder + QLatin1Char('/') + kFile, content);
        }
        if (expected == QLatin1String("S")) {
            expected = environmentStartValue();
        }
        QCOMPARE(stringFromEnvironment(kFile), expected);
    }

    void structuredValues_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("array") << QByteArray("[1, \"a\", null]") << "[1,\"a\",null]";
        QTest::newRow("object") << QByteArray("{\"b\": {\"c\": []}, \"a\": 2}")
                                << "{\"a\":2,\"b\":{\"c\":[]}}";
        const int depth = 200000;  // far deeper than any stack allows for recursion
        QTest::newRow("deep nesting") << QByteArray(depth, '[') + QByteArray(depth, ']')
                                      << QString(QByteArray(depth, '[') + QByteArray(depth, ']'));
    }

    void structuredValues() {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        writeFile(kWork + QLatin1Char('/') + kFile, "{\"PUBLISH_TO\": " + value + "}");
        QCOMPARE(stringFromEnvironment(kFile), expected);
    }

    void nearestFileWins() {
        writeFile(QStringLiteral("top/") + kFile, "PUBLISH_TO=https://far.example");
        writeFile(QStringLiteral("top/mid/") + kFile, "PUBLISH_TO=https://near.example");
        QCOMPARE(stringFromEnvironment(kFile), QStringLiteral("https://near.example"));
    }

    void folderWithTheNameIsPassedOver() {
        QVERIFY(QDir().mkdir(kFile));
        writeFile(QStringLiteral("top/") + kFile, "PUBLISH_TO=https://t.example");
        QCOMPARE(stringFromEnvironment(kFile), QStringLiteral("https://t.example"));
    }

    // Only a regular file is read: a FIFO would block the start for ever, a device never end.
    void nonRegularFileIsPassedOver_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a device") << "device";
    }
    void nonRegularFileIsPassedOver() {
        QFETCH(QString, kind);
        if (kind == u"fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(kFile).constData(), 0600), 0);
        } else {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), kFile));
        }
        writeFile(QStringLiteral("top/") + kFile, "PUBLISH_TO=https://t.example");
        QCOMPARE(stringFromEnvironment(kFile), QStringLiteral("https://t.example"));
    }

    void startValue() {
        const QString value = environmentStartValue();
        QVERIFY(value.startsWith(QLatin1String("http")));
        QVERIFY(!value.endsWith(QLatin1Char('/')));
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{ PUBLISH_TO = x }") << "FormatException: ";
        QTest::newRow("two objects") << QByteArray("{} {}") << "FormatException: ";
        QTest::newRow("not UTF-8")
            << QByteArray("PUBLISH_TO=\xff\xfe") << "Failed to decode data using encoding 'utf-8'";
        // No settings file is this large: not read whole, not taken as settings.
        QTest::newRow("larger than 1 MiB")
            << (QByteArray("PUBLISH_TO=https://pub.example\n") + QByteArray(1024 * 1024, '#'))
            << "Cannot read file, path = '";
    }

    void failures() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        writeFile(kWork + QLatin1Char('/') + kFile, content);
        try {
            stringFromEnvironment(kFile);
            QFAIL("no failure");
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.startsWith(message), qPrintable(text));
            QVERIFY2(text.contains(rootPath()), qPrintable(text));
        }
    }

    void existenceCheckFailure() {
        // A link to itself cannot be followed: the file system gives no answer.
        QVERIFY(QFile::link(kFile, kFile));
        try {
            stringFromEnvironment(kFile);
            QFAIL("no failure");
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.startsWith(QStringLiteral("Cannot check existence of file, path = '") +
                                     rootPath() + QLatin1Char('/') + kWork + QLatin1Char('/') +
                                     kFile + QLatin1Char('\'')),
                     qPrintable(text));
        }
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestEnvironment)
#include "test_environment.moc"
