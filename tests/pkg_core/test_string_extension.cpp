#include "pkg_core/exceptions/not_implemented_exception.h"
#include "pkg_core/extensions/double_extension.h"
#include "pkg_core/extensions/int_extension.h"
#include "pkg_core/extensions/string_extension.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <stdexcept>
#include "skarvel_test_main.h"

using namespace pkg_core;

Q_DECLARE_METATYPE(std::optional<qint64>)

class TestStringExtension : public QObject {
    Q_OBJECT

private slots:
    void markers_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("beforeFirst");
        QTest::addColumn<QString>("afterFirst");
        QTest::addColumn<QString>("beforeLast");
        QTest::addColumn<QString>("afterLast");
        QTest::newRow("two markers") << "a.b.c"
                                     << "."
                                     << "a"
                                     << "b.c"
                                     << "a.b"
                                     << "c";
        QTest::newRow("missing marker keeps text") << "abc"
                                                   << "x"
                                                   << "abc"
                                                   << "abc"
                                                   << "abc"
                                                   << "abc";
        QTest::newRow("longer marker") << "1 -- 2 -- 3"
                                       << " -- "
                                       << "1"
                                       << "2 -- 3"
                                       << "1 -- 2"
                                       << "3";
        QTest::newRow("marker at the ends") << "/a/"
                                            << "/"
                                            << ""
                                            << "a/"
                                            << "/a"
                                            << "";
        QTest::newRow("empty marker") << "abc"
                                      << ""
                                      << ""
                                      << "abc"
                                      << "abc"
                                      << "";
        QTest::newRow("empty text") << ""
                                    << "."
                                    << ""
                                    << ""
                                    << ""
                                    << "";
    }

    void markers() {
        QFETCH(QString, s);
        QFETCH(QString, x);
        QFETCH(QString, beforeFirst);
        QFETCH(QString, afterFirst);
        QFETCH(QString, beforeLast);
        QFETCH(QString, afterLast);
        QCOMPARE(StringExtension::beforeFirst(s, x), beforeFirst);
        QCOMPARE(StringExtension::afterFirst(s, x), afterFirst);
        QCOMPARE(StringExtension::beforeLast(s, x), beforeLast);
        QCOMPARE(StringExtension::afterLast(s, x), afterLast);
    }

    void getRange_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");  // -1: none given
        QTest::addColumn<QString>("expected");
        QTest::newRow("to the end") << 2 << -1 << "cdef";
        QTest::newRow("inner") << 1 << 3 << "bc";
        QTest::newRow("end lowered to length") << 4 << 100 << "ef";
        QTest::newRow("start at length") << 6 << -1 << "";
        QTest::newRow("empty range") << 3 << 3 << "";
    }

    void getRange() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, expected);
        const std::optional<qsizetype> e = end < 0 ? std::nullopt : std::optional<qsizetype>(end);
        QCOMPARE(StringExtension::getRange(QStringLiteral("abcdef"), start, e), expected);
    }

    void getRangeFailures() {
        const QString s = QStringLiteral("abc");
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, StringExtension::getRange(s, 4));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, StringExtension::getRange(s, -1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, StringExtension::getRange(s, 2, 1));
    }

    void cleanUp_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("capitalized");
        QTest::addColumn<QString>("withoutDot");
        QTest::addColumn<QString>("trimmedMid");
        QTest::addColumn<QString>("trimmedAll");
        QTest::newRow("umlaut") << "äbc"
                                << "Äbc"
                                << "äbc"
                                << "äbc"
                                << "äbc";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("one dot less") << "1.2.."
                                      << "1.2.."
                                      << "1.2."
                                      << "1.2.."
                                      << "1.2..";
        QTest::newRow("single dot") << "1.2."
                                    << "1.2."
                                    << "1.2"
                                    << "1.2."
                                    << "1.2.";
        QTest::newRow("mixed white space") << "  a \t  b  "
                                           << "  a \t  b  "
                                           << "  a \t  b  "
                                           << " a b "
                                           << "a b";
        QTest::newRow("single tab and line break kept") << "a\tb\nc"
                                                        << "A\tb\nc"
                                                        << "a\tb\nc"
                                                        << "a\tb\nc"
                                                        << "a\tb\nc";
        QTest::newRow("line breaks collapse") << "x\r\n\r\ny"
                                              << "X\r\n\r\ny"
                                              << "x\r\n\r\ny"
                                              << "x y"
                                              << "x y";
        QTest::newRow("letter beyond the BMP")
            << QString::fromUtf8("\xf0\x90\x90\xa8x") << QString::fromUtf8("\xf0\x90\x90\x80x")
            << QString::fromUtf8("\xf0\x90\x90\xa8x") << QString::fromUtf8("\xf0\x90\x90\xa8x")
            << QString::fromUtf8("\xf0\x90\x90\xa8x");
    }

    void cleanUp() {
        QFETCH(QString, s);
        QFETCH(QString, capitalized);
        QFETCH(QString, withoutDot);
        QFETCH(QString, trimmedMid);
        QFETCH(QString, trimmedAll);
        QCOMPARE(StringExtension::capitalizeFirst(s), capitalized);
        QCOMPARE(StringExtension::removeTrailing(s), withoutDot);
        QCOMPARE(StringExtension::trimMid(s), trimmedMid);
        QCOMPARE(StringExtension::trimAll(s), trimmedAll);
    }

    void predicates_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("x");
        QTest::addColumn<bool>("lowerCase");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("containsIgnoringCase");
        QTest::addColumn<bool>("notStarting");
        QTest::newRow("same text") << "abc"
                                   << "abc" << true << true << true << false;
        QTest::newRow("case differs") << "Abc"
                                      << "aBC" << false << false << true << true;
        QTest::newRow("no letters") << "1.2-3"
                                    << "2-" << true << false << true << true;
        QTest::newRow("inner part") << "Hello World"
                                    << "WORLD" << false << false << true << true;
        QTest::newRow("prefix") << "xyz"
                                << "xy" << true << false << true << false;
        QTest::newRow("not contained") << "xyz"
                                       << "q" << true << false << false << true;
        QTest::newRow("empty") << ""
                               << "" << true << true << true << false;
    }

    void predicates() {
        QFETCH(QString, s);
        QFETCH(QString, x);
        QFETCH(bool, lowerCase);
        QFETCH(bool, equal);
        QFETCH(bool, containsIgnoringCase);
        QFETCH(bool, notStarting);
        QCOMPARE(StringExtension::isLowerCase(s), lowerCase);
        QCOMPARE(StringExtension::equals(s, x), equal);
        QCOMPARE(StringExtension::containsIgnoreCase(s, x), containsIgnoringCase);
        QCOMPARE(StringExtension::notStartsWith(s, x), notStarting);
    }

    void slice_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beyond length") << "abc" << 5 << "abc";
        QTest::newRow("keep three") << "abcdef" << 3 << "abc";
        QTest::newRow("drop last") << "abc" << -1 << "ab";
        QTest::newRow("negative beyond length") << "abc" << -5 << "";
        QTest::newRow("zero") << "abc" << 0 << "";
        QTest::newRow("empty") << "" << -1 << "";
    }

    void slice() {
        QFETCH(QString, s);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(stringSlice(s, n), expected);
    }

    void tryParseBytes_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<std::optional<qint64>>("expected");
        const auto some = [](qint64 v) { return std::optional<qint64>(v); };
        const std::optional<qint64> none;
        QTest::newRow("kilo") << "2K" << some(2000);
        QTest::newRow("mebi") << "1.5 MiB" << some(1572864);
        QTest::newRow("bytes") << "10 b" << some(10);
        QTest::newRow("first letter and the i of kilo") << "3 kilo" << some(3072);
        QTest::newRow("gibi") << "1 GiB" << some(1073741824);
        QTest::newRow("giga") << "1 GB" << some(1000000000);
        QTest::newRow("exa") << "2 EB" << some(2000000000000000000);
        QTest::newRow("text around") << "  size: 4 kB  " << some(4000);
        QTest::newRow("negative") << "-2K" << some(-2000);
        QTest::newRow("truncated") << "1.9999 B" << some(1);
        QTest::newRow("bare number") << "7" << none;
        QTest::newRow("unknown unit") << "5 X" << none;
        QTest::newRow("no number") << "KiB" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("zetta does not fit") << "1 ZB" << none;
        QTest::newRow("yotta does not fit") << "1 YiB" << none;
        QTest::newRow("exa beyond 64 bits") << "9 EiB" << none;
        QTest::newRow("infinite number") << "1e999 K" << none;
    }

    void tryParseBytes() {
        QFETCH(QString, s);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(IntExtension::tryParseBytes(s), expected);
    }

    void toDouble_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<double>("def");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0 << 0.0;
        QTest::newRow("default") << "x" << 720.0 << 720.0;
        QTest::newRow("hexadecimal") << "0x10" << 0.0 << 16.0;
        QTest::newRow("negative hexadecimal") << "-0x10" << 0.0 << -16.0;
        QTest::newRow("exponent") << "1e3" << 0.0 << 1000.0;
        QTest::newRow("blanks around") << "  2.5 " << 0.0 << 2.5;
        QTest::newRow("byte size") << "2 KiB" << 0.0 << 2048.0;
        QTest::newRow("bare 0x") << "0x" << 5.0 << 5.0;
        QTest::newRow("hexadecimal too large") << "0x1FFFFFFFFFFFFFFFF" << 3.0 << 3.0;
    }

    void toDouble() {
        QFETCH(QString, s);
        QFETCH(double, def);
        QFETCH(double, expected);
        QCOMPARE(StringExtension::toDouble(s, def), expected);
    }

    void toInt8_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("expected");
        QTest::newRow("half rounds up") << 0.5 << 128;
        QTest::newRow("one") << 1.0 << 255;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("wraps above one") << 1.01 << 2;
        QTest::newRow("wraps below zero") << -0.5 << 128;
        QTest::newRow("huge value") << 1e300 << 0;
    }

    void toInt8() {
        QFETCH(double, x);
        QFETCH(int, expected);
        QCOMPARE(DoubleExtension::toInt8(x), expected);
    }

    void toInt8Failures() {
        QVERIFY_THROWS_EXCEPTION(std::domain_error,
                                 DoubleExtension::toInt8(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(std::domain_error,
                                 DoubleExtension::toInt8(std::numeric_limits<double>::infinity()));
    }

    void regexes() {
        const auto m = reDouble().match(QStringLiteral("v -1.5e+3x"));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1), QStringLiteral("-1.5e+3"));
        QVERIFY(!reDouble().match(QStringLiteral("abc.")).hasMatch());
        QVERIFY(reMultipleSpaces().match(QStringLiteral("a \tb")).hasMatch());
        QVERIFY(!reMultipleSpaces().match(QStringLiteral("a b\tc")).hasMatch());
    }

    void notImplementedException() {
        const NotImplementedException plain;
        QCOMPARE(plain.toString(), QStringLiteral("NotImplementedException: message=null"));
        QCOMPARE(QByteArray(plain.what()), QByteArray("NotImplementedException: message=null"));
        QVERIFY(!plain.message());
        const NotImplementedException withText(QStringLiteral("Säule"));
        QCOMPARE(withText.toString(), QStringLiteral("NotImplementedException: message=Säule"));
        QCOMPARE(QString::fromUtf8(withText.what()), withText.toString());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestStringExtension)
#include "test_string_extension.moc"
