/*
 * Checks how HSL records, and the doubles in them, are written as text, ordered, compared for
 * equality and hashed. Most of the odd rows concern signed zeros and NaN, where ordering and
 * equality follow different rules: compareTo puts -0.0 before 0.0, while == takes them as equal.
 * Both take a NaN as equal to itself, unlike plain doubles, so that records with NaN can be sorted
 * and kept in hash sets.
 */
#include <QtTest>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "color_printers.h"
#include "pkg_colors/vo/hsl.h"
#include "skarvel_test_main.h"

using pkg_colors::HSL;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

class TestHsl : public QObject {
    Q_OBJECT

private slots:
    void toValues_data();
    void toValues();
    void doubleTextsReadBack_data();
    void doubleTextsReadBack();
    void compareTo_data();
    void compareTo();
    void equalityAndHash();
};

void TestHsl::toValues_data() {
    QTest::addColumn<HSL>("hsl");
    QTest::addColumn<QString>("values");

    QTest::newRow("pure green") << HSL(120, 1, 0.5) << "120.0, 1.0, 0.5";
    QTest::newRow("zeros") << HSL(0, 0, 0) << "0.0, 0.0, 0.0";
    QTest::newRow("negative zero") << HSL(-0.0, 0, 1) << "-0.0, 0.0, 1.0";
    // The text has the fewest digits that read back as the same double. 0.1 + 0.2 is not the
    // double nearest to 0.3, so it needs all 17 digits.
    QTest::newRow("shortest round trip")
        << HSL(329.88235294117646, 1.0 / 3, 0.1 + 0.2)
        << "329.88235294117646, 0.3333333333333333, 0.30000000000000004";
    QTest::newRow("alpha not shown") << HSL(1.5, 0.25, 0.75, 3) << "1.5, 0.25, 0.75";
    QTest::newRow("negative") << HSL(-30, -0.5, 2) << "-30.0, -0.5, 2.0";
    // Plain decimals from 1e-6 up to below 1e21; exponents outside, still with a fraction.
    QTest::newRow("small plain") << HSL(0.0001, 0.000001, 2.5e-5) << "0.0001, 0.000001, 0.000025";
    QTest::newRow("small exponent") << HSL(1e-7, 1.5e-7, 5e-324) << "1.0e-7, 1.5e-7, 5.0e-324";
    // Doubles of this size are 16 apart, so the literal ending in 678 is stored as the one ending
    // in 680.
    QTest::newRow("large plain") << HSL(1e20, 123456789012345678.0, 1234.5)
                                 << "100000000000000000000.0, 123456789012345680.0, 1234.5";
    QTest::newRow("large exponent") << HSL(1e21, 1.7976931348623157e308, -2.5e22)
                                    << "1.0e+21, 1.7976931348623157e+308, -2.5e+22";
    QTest::newRow("not finite") << HSL(kNaN, kInf, -kInf) << "NaN, Infinity, -Infinity";
}

void TestHsl::toValues() {
    QFETCH(HSL, hsl);
    QFETCH(QString, values);
    QCOMPARE(QString::fromStdString(hsl.toValues()), values);
    QCOMPARE(QString::fromStdString(hsl.toString()), "HSL(" + values + ")");
}

void TestHsl::doubleTextsReadBack_data() {
    QTest::addColumn<double>("value");

    // Includes the neighbours on both sides of the switches to exponents, at 1e-6 and 1e21, and
    // the smallest double above zero.
    for (double v : {0.1, 1.0 / 3, 2.0 / 3, 359.99999999999994, 1e-6, 9.999999999999999e-7,
                     123.456e-10, 9.999999999999999e20, 1e21, 4.9e-324, 0.5019607843137255}) {
        // 17 significant digits tell any two doubles apart, so the row names differ even for close
        // values.
        QTest::addRow("%.17g", v) << v;
        QTest::addRow("-%.17g", v) << -v;
    }
}

void TestHsl::doubleTextsReadBack() {
    QFETCH(double, value);
    const std::string text = pkg_colors::doubleToText(value);
    // A whole number or a bare exponent must still show a fraction, such as 1.0e+21.
    QVERIFY2(text.find('.') != std::string::npos, text.c_str());
    QCOMPARE(std::strtod(text.c_str(), nullptr), value);
}

void TestHsl::compareTo_data() {
    QTest::addColumn<HSL>("a");
    QTest::addColumn<HSL>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("equal") << HSL(10, 0.5, 0.5, 9) << HSL(10, 0.5, 0.5, 9) << 0;
    // The later fields point the other way, so -1 can only come from the hue. The next rows do the
    // same for their fields.
    QTest::newRow("hue decides first") << HSL(10, 1, 1, 255) << HSL(11, 0, 0, 0) << -1;
    QTest::newRow("saturation after hue") << HSL(10, 0.6, 0, 0) << HSL(10, 0.5, 1, 255) << 1;
    QTest::newRow("lightness after saturation")
        << HSL(10, 0.5, 0.1, 9) << HSL(10, 0.5, 0.2, 0) << -1;
    QTest::newRow("alpha last") << HSL(10, 0.5, 0.5, 10) << HSL(10, 0.5, 0.5, 9) << 1;
    QTest::newRow("-0.0 before 0.0") << HSL(-0.0, 0, 0) << HSL(0.0, 0, 0) << -1;
    QTest::newRow("-0.0 in saturation") << HSL(0, 0.0, 0) << HSL(0, -0.0, 0) << 1;
    QTest::newRow("NaN equals NaN") << HSL(kNaN, 1, 1) << HSL(kNaN, 1, 1) << 0;
    QTest::newRow("NaN then next field") << HSL(kNaN, 0.2, 1) << HSL(kNaN, 0.1, 1) << 1;
    // NaN ranks above every number, infinity included, which gives each pair of records a definite
    // order.
    QTest::newRow("NaN after infinity") << HSL(kNaN, 0, 0) << HSL(kInf, 0, 0) << 1;
    QTest::newRow("number before NaN") << HSL(0, 0, 5) << HSL(0, 0, kNaN) << -1;
    QTest::newRow("-infinity first") << HSL(-kInf, 0, 0) << HSL(-1e308, 0, 0) << -1;
}

void TestHsl::compareTo() {
    QFETCH(HSL, a);
    QFETCH(HSL, b);
    QFETCH(int, expected);
    QCOMPARE(a.compareTo(b), expected);
    // Swapping the operands must only flip the sign; an order that broke this would be unfit for
    // sorting.
    QCOMPARE(b.compareTo(a), -expected);
}

void TestHsl::equalityAndHash() {
    const HSL a(120, 1, 0.5, 255);
    QCOMPARE(a, HSL(120, 1, 0.5));
    QVERIFY(a != HSL(121, 1, 0.5));
    QVERIFY(a != HSL(120, 0.9, 0.5));
    QVERIFY(a != HSL(120, 1, 0.4));
    QVERIFY(a != HSL(120, 1, 0.5, 254));

    // Both zeros are equal as doubles and must share a hash; a NaN record equals itself.
    QCOMPARE(HSL(-0.0, 0, -0.0), HSL(0.0, 0, 0.0));
    QCOMPARE(std::hash<HSL>{}(HSL(-0.0, 0, -0.0)), std::hash<HSL>{}(HSL(0.0, 0, 0.0)));
    const HSL withNaN(kNaN, 0, 0);
    // Fails if the fields are compared with the plain == of double, for which NaN differs from
    // itself.
    QCOMPARE(withNaN, withNaN);
    // Negating a NaN changes its sign bit, so a hash of the raw bits would tell the two apart.
    QCOMPARE(std::hash<HSL>{}(withNaN), std::hash<HSL>{}(HSL(-kNaN, 0, 0)));

    // Six entries, three distinct: the green twice, the NaN record twice, and the two zeros as
    // one.
    const std::unordered_set<HSL> set{a,       HSL(120, 1, 0.5), withNaN,
                                      withNaN, HSL(0.0, 0, 0),   HSL(-0.0, 0, 0)};
    QCOMPARE(set.size(), std::size_t{3});
}

SKARVEL_TEST_GUILESS_MAIN(TestHsl)
#include "test_hsl.moc"
