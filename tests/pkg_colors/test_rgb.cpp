/*
 * Checks the RGB record: reading its components, its texts, order, equality and hash, the
 * conversion to grey, and the choice of black or white to contrast with it. Red, green and blue
 * may be stored outside 0 to 255 and are clamped when read, while alpha is returned as stored.
 * Texts, ordering and the grey use the clamped channels, but equality uses the stored ones, so two
 * colours can compare as 0 and still be unequal.
 */
#include <QtTest>

#include <unordered_set>

#include "color_printers.h"
#include "pkg_colors/vo/rgb.h"
#include "skarvel_test_main.h"

using pkg_colors::RGB;

class TestRgb : public QObject {
    Q_OBJECT

private slots:
    void clampingAccessors_data();
    void clampingAccessors();
    void texts_data();
    void texts();
    void compareTo_data();
    void compareTo();
    void equalityAndHash();
    void monochrome_data();
    void monochrome();
    void mostContrastingBlackOrWhite_data();
    void mostContrastingBlackOrWhite();
};

void TestRgb::clampingAccessors_data() {
    QTest::addColumn<RGB>("rgb");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("alpha");

    QTest::newRow("in range") << RGB(1, 128, 254, 7) << 1 << 128 << 254 << 7;
    QTest::newRow("limits") << RGB(0, 255, 0, 255) << 0 << 255 << 0 << 255;
    // -5 reads as 0, and both 300 and 256 read as 255.
    QTest::newRow("below and above") << RGB(-5, 300, 256, 255) << 0 << 255 << 255 << 255;
    QTest::newRow("alpha as stored") << RGB(10, 20, 30, 300) << 10 << 20 << 30 << 300;
    QTest::newRow("negative alpha as stored") << RGB(10, 20, 30, -1) << 10 << 20 << 30 << -1;
}

void TestRgb::clampingAccessors() {
    QFETCH(RGB, rgb);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, alpha);
    QCOMPARE(rgb.red(), red);
    QCOMPARE(rgb.green(), green);
    QCOMPARE(rgb.blue(), blue);
    QCOMPARE(rgb.alpha(), alpha);
}

void TestRgb::texts_data() {
    QTest::addColumn<RGB>("rgb");
    QTest::addColumn<QString>("values");

    QTest::newRow("orange") << RGB(255, 128, 0) << "255, 128, 0";
    // The text shows what the accessors return, not the stored -5 and 300.
    QTest::newRow("clamped") << RGB(-5, 300, 255) << "0, 255, 255";
    QTest::newRow("alpha not shown") << RGB(1, 2, 3, 4) << "1, 2, 3";
    QTest::newRow("black") << RGB(0, 0, 0) << "0, 0, 0";
}

void TestRgb::texts() {
    QFETCH(RGB, rgb);
    QFETCH(QString, values);
    QCOMPARE(QString::fromStdString(rgb.toValues()), values);
    QCOMPARE(QString::fromStdString(rgb.toString()), "RGB(" + values + ")");
}

void TestRgb::compareTo_data() {
    QTest::addColumn<RGB>("a");
    QTest::addColumn<RGB>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("equal") << RGB(1, 2, 3, 4) << RGB(1, 2, 3, 4) << 0;
    // Green, blue and alpha are larger on the left, so only red can make this -1. The rows below
    // use the same trick.
    QTest::newRow("red decides first") << RGB(1, 255, 255, 255) << RGB(2, 0, 0, 0) << -1;
    QTest::newRow("green after red") << RGB(5, 9, 0, 0) << RGB(5, 8, 255, 255) << 1;
    QTest::newRow("blue after green") << RGB(5, 8, 1, 255) << RGB(5, 8, 2, 0) << -1;
    QTest::newRow("alpha last") << RGB(5, 8, 2, 200) << RGB(5, 8, 2, 100) << 1;
    // 300 reads as 255 and -4 as 0, so neither colour comes first.
    QTest::newRow("channels compare clamped") << RGB(300, -4, 0) << RGB(255, 0, 0) << 0;
    QTest::newRow("alpha compares as stored") << RGB(0, 0, 0, 300) << RGB(0, 0, 0, 255) << 1;
    // The red channels differ by 200, but the result must stay -1; the test compares it exactly.
    QTest::newRow("sign only, not the distance") << RGB(0, 0, 0) << RGB(200, 0, 0) << -1;
}

void TestRgb::compareTo() {
    QFETCH(RGB, a);
    QFETCH(RGB, b);
    QFETCH(int, expected);
    QCOMPARE(a.compareTo(b), expected);
    // The reversed comparison must give the opposite sign, and 0 must stay 0.
    QCOMPARE(b.compareTo(a), -expected);
}

void TestRgb::equalityAndHash() {
    const RGB a(10, 20, 30, 40);
    QCOMPARE(a, RGB(10, 20, 30, 40));
    // Equal colours must share a hash, or a hash set could keep both.
    QCOMPARE(std::hash<RGB>{}(a), std::hash<RGB>{}(RGB(10, 20, 30, 40)));
    QVERIFY(a != RGB(11, 20, 30, 40));
    QVERIFY(a != RGB(10, 21, 30, 40));
    QVERIFY(a != RGB(10, 20, 31, 40));
    QVERIFY(a != RGB(10, 20, 30, 41));
    QVERIFY(RGB(1, 2, 3) == RGB(1, 2, 3, 255));  // opaque by default
    // Equality is on the stored components, even where the clamped channels agree.
    QVERIFY(RGB(-5, 0, 0) != RGB(0, 0, 0));

    // The repeated colour drops out. The last entry differs from the first only in alpha, 0
    // against the default 255, and so counts separately.
    const std::unordered_set<RGB> set{RGB(1, 2, 3), RGB(1, 2, 3), RGB(3, 2, 1), RGB(1, 2, 3, 0)};
    QCOMPARE(set.size(), std::size_t{3});
}

void TestRgb::monochrome_data() {
    QTest::addColumn<RGB>("rgb");
    QTest::addColumn<RGB>("expected");

    // The weighted sum is 0.299 x 255 = 76.2, cut to 76. The alpha takes no part in it and is
    // passed on.
    QTest::newRow("red, alpha kept") << RGB(255, 0, 0, 128) << RGB(76, 76, 76, 128);
    // 0.587 x 255 = 149.7 shows that the fraction is cut off; rounding would give 150.
    QTest::newRow("green") << RGB(0, 255, 0) << RGB(149, 149, 149);
    QTest::newRow("blue") << RGB(0, 0, 255, 0) << RGB(29, 29, 29, 0);
    QTest::newRow("white") << RGB(255, 255, 255) << RGB(255, 255, 255);
    QTest::newRow("black") << RGB(0, 0, 0) << RGB(0, 0, 0);
    // 0.299 + 0.587 + 0.114 times 128 lands just below 128 and is truncated.
    QTest::newRow("grey 128 truncates") << RGB(128, 128, 128) << RGB(127, 127, 127);
    QTest::newRow("grey 160 stays") << RGB(160, 160, 160) << RGB(160, 160, 160);
    // Clamps to pure red before weighting, hence the same 76; the raw values would give about 86.
    QTest::newRow("clamped first") << RGB(300, -5, 0) << RGB(76, 76, 76);
}

void TestRgb::monochrome() {
    QFETCH(RGB, rgb);
    QFETCH(RGB, expected);
    QCOMPARE(rgb.monochrome(), expected);
}

void TestRgb::mostContrastingBlackOrWhite_data() {
    QTest::addColumn<RGB>("rgb");
    QTest::addColumn<bool>("black");

    // The switch lies between grey 160, which still gets white, and 161, which gets black.
    QTest::newRow("grey 160") << RGB(160, 160, 160) << false;
    QTest::newRow("grey 161") << RGB(161, 161, 161) << true;
    QTest::newRow("grey 127") << RGB(127, 127, 127) << false;
    QTest::newRow("black") << RGB(0, 0, 0) << false;
    QTest::newRow("white") << RGB(255, 255, 255) << true;
    // Its grey is 0.886 x 255 = 225.9, well above the switch, while blue comes to only 29 and gets
    // white.
    QTest::newRow("yellow") << RGB(255, 255, 0) << true;
    QTest::newRow("blue") << RGB(0, 0, 255) << false;
    // Alpha does not sway the choice: a fully transparent light colour still gets black.
    QTest::newRow("transparent light") << RGB(250, 250, 250, 0) << true;
    QTest::newRow("transparent dark") << RGB(5, 5, 5, 17) << false;
}

void TestRgb::mostContrastingBlackOrWhite() {
    QFETCH(RGB, rgb);
    QFETCH(bool, black);
    // Always opaque, whatever the input's alpha.
    QCOMPARE(rgb.mostContrastingBlackOrWhite(),
             black ? RGB(0, 0, 0, 255) : RGB(255, 255, 255, 255));
}

SKARVEL_TEST_GUILESS_MAIN(TestRgb)
#include "test_rgb.moc"
