/*
 * Checks the icon enum and the tables that hang on it: names, font glyphs and embedded outlines.
 * Several tests walk all enum values and compare one lookup with another, so an entry added on one
 * side only makes them fail. The expected counts belong together: 77 imposition glyphs, 20
 * Material glyphs and 205 Lucide icons add up to the 302 values. No test prepares state for
 * another.
 */
#include "pkg_icons/common/zm_icon_glyphs.h"
#include "pkg_icons/common/zm_lucide_icons_svg.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include "skarvel_test_main.h"

using namespace pkg_icons;

class TestZMIcons : public QObject {
    Q_OBJECT

private slots:
    void valuesAndNames();
    void textForm_data();
    void textForm();
    void impositionGlyphs_data();
    void impositionGlyphs();
    void glyphTableFamilies();
    void lucideTableMatchesEmbeddedList();
    void everyLucideEntryIsAnEmbeddedOutline();
    void lucideNames_data();
    void lucideNames();
    void lookupAgreesWithTable();
    void licenceIsEmbedded();
};

void TestZMIcons::valuesAndNames() {
    const auto& values = zmIconsValues();
    // The count is written out here and again for the names below, so adding an icon means
    // changing both numbers.
    QCOMPARE(int(values.size()), 302);
    QSet<QString> names;
    for (int i = 0; i < kZMIconsCount; ++i) {
        // Values run from 0 without gaps, in the order of the list. Code that casts an index to an
        // icon, as textForm does, depends on this.
        QCOMPARE(static_cast<int>(values[std::size_t(i)]), i);
        const QString name = zmIconsName(values[std::size_t(i)]);
        QVERIFY2(!name.isEmpty(), qPrintable(QString::number(i)));
        names.insert(name);
        // Going from value to name and back must give the same value.
        QCOMPARE(zmIconsFromName(name), std::optional<ZMIcons>(values[std::size_t(i)]));
    }
    // The set drops duplicates, so its size proves that no two icons share a name.
    QCOMPARE(names.size(), 302);
    // Case counts in the lookup, and an unknown or empty name gives no value instead of a default
    // icon.
    QCOMPARE(zmIconsFromName(u"Compose"), std::nullopt);
    QCOMPARE(zmIconsFromName(u""), std::nullopt);
}

void TestZMIcons::textForm_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << "ZMIcons.compose";
    QTest::newRow("second") << 1 << "ZMIcons.abc";
    // export is a C++ keyword, so the enumerator is spelled export_, but the text form has no
    // underscore.
    QTest::newRow("keyword name") << 82 << "ZMIcons.export";
    QTest::newRow("import") << 138 << "ZMIcons.import";
    QTest::newRow("bugReport") << 31 << "ZMIcons.bugReport";
    QTest::newRow("settings") << 241 << "ZMIcons.settings";
    // These two are not in alphabetical order. Sorting the enum would swap their numbers.
    QTest::newRow("yesDiap before noDiap") << 285 << "ZMIcons.yesDiap";
    QTest::newRow("noDiap") << 286 << "ZMIcons.noDiap";
    QTest::newRow("last") << 301 << "ZMIcons.zoomToggle";
}

void TestZMIcons::textForm() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(zmIconsToString(static_cast<ZMIcons>(index)), text);
}

// The first and last rows are the ends of the range 0xF101 to 0xF14D. The rows between them catch
// a shift that leaves both ends in place.
void TestZMIcons::impositionGlyphs_data() {
    QTest::addColumn<ZMIcons>("icon");
    QTest::addColumn<uint>("codePoint");
    QTest::newRow("first") << ZMIcons::anchorCenterBottom << 0xF101u;
    QTest::newRow("second") << ZMIcons::anchorCenterCenter << 0xF102u;
    QTest::newRow("bleed") << ZMIcons::bleed << 0xF110u;
    QTest::newRow("distributionBlack after its rows") << ZMIcons::distributionBlack << 0xF115u;
    QTest::newRow("impositionCenter after centerTop") << ZMIcons::impositionCenter << 0xF12Du;
    QTest::newRow("rotateLeft") << ZMIcons::rotateLeft << 0xF14Au;
    QTest::newRow("last") << ZMIcons::typeSingleSided << 0xF14Du;
}

void TestZMIcons::impositionGlyphs() {
    QFETCH(ZMIcons, icon);
    QFETCH(uint, codePoint);
    const ZMIconGlyph& glyph = ZMIcon::iconData(icon);
    QCOMPARE(uint(glyph.codePoint), codePoint);
    QCOMPARE(glyph.fontFamily, QStringLiteral("ZMImpositionIcons"));
    QVERIFY(!glyph.matchTextDirection);
    // An icon from the imposition font must not have an outline too, so there is one way to draw
    // it.
    QVERIFY(zmLucideIconsSvg(icon) == nullptr);
}

void TestZMIcons::glyphTableFamilies() {
    // 77 consecutive kit-font glyphs, 20 standard-font glyphs, the rest Lucide; none mirrored.
    QSet<uint> impositionPoints;
    // Each icon must belong to one of three font families, and it has an outline exactly when the
    // family is Lucide. The two counters and the set of code points are compared with the expected
    // totals after the loop.
    int material = 0;
    int lucide = 0;
    for (ZMIcons icon : zmIconsValues()) {
        const ZMIconGlyph& glyph = zmIconGlyph(icon);
        QVERIFY2(glyph.codePoint != 0, qPrintable(zmIconsToString(icon)));
        QVERIFY(!glyph.matchTextDirection);
        const bool hasSvg = zmLucideIconsSvg(icon) != nullptr;
        if (glyph.fontFamily == QLatin1String(kZMImpositionIconsFamily)) {
            QVERIFY(!hasSvg);
            impositionPoints.insert(uint(glyph.codePoint));
        } else if (glyph.fontFamily == QLatin1String(kMaterialIconsFamily)) {
            QVERIFY(!hasSvg);
            ++material;
        } else {
            // The last branch is a check as well: an icon with an unexpected font family fails
            // here and is not counted as Lucide.
            QCOMPARE(glyph.fontFamily, QLatin1String(kLucideFontFamily));
            QVERIFY2(hasSvg, qPrintable(zmIconsToString(icon)));
            ++lucide;
        }
    }
    // Code points are kept in a set, so a repeated one would lower the size. From 0xF101 to 0xF14D
    // there are 0x4C + 1 = 77 points, so size and loop together leave no gap, duplicate or
    // outsider.
    QCOMPARE(impositionPoints.size(), 77);
    for (uint point = 0xF101; point <= 0xF14D; ++point) {
        QVERIFY(impositionPoints.contains(point));
    }
    QCOMPARE(material, 20);
    QCOMPARE(lucide, 205);
}

void TestZMIcons::lucideTableMatchesEmbeddedList() {
    QFile list(QStringLiteral(PKG_ICONS_LIST_FILE));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> listed;
    for (const QByteArray& line : list.readAll().split('\n')) {
        // Splitting at line breaks leaves an empty last item when the file ends with one; blank
        // lines must not become names.
        if (!line.trimmed().isEmpty()) {
            listed.insert(QString::fromUtf8(line.trimmed()));
        }
    }
    QSet<QString> used;
    for (const ZMLucideIconsSvg& entry : zmLucideIconsSvgTable()) {
        used.insert(entry.name);
    }
    // 205 icons use 184 different outlines, because several icons can share one: both close and
    // clear are drawn as x.
    QCOMPARE(zmLucideIconsSvgTable().size(), 205);
    QCOMPARE(used.size(), 184);
    // Equality works both ways: a name used but not listed fails, and so does one listed but not
    // used.
    QCOMPARE(used, listed);
}

void TestZMIcons::everyLucideEntryIsAnEmbeddedOutline() {
    const auto& table = zmLucideIconsSvgTable();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        // Names the icon and its outline in a failure, for example "ZMIcons.close -> x".
        const QString what = zmIconsToString(it.key()) + QStringLiteral(" -> ") + it.value().name;
        QVERIFY2(QFile::exists(zmLucideResourcePath(it.value().name)), qPrintable(what));
        QVERIFY2(it.value().svg.contains(QStringLiteral("<svg")), qPrintable(what));
        // This exact text is what ZMSvgIcon::withStrokeWidth looks for. An outline written
        // otherwise would keep its own line thickness.
        QVERIFY2(it.value().svg.contains(QStringLiteral("stroke-width=\"2\"")), qPrintable(what));
        // One common box of 24 by 24 makes a given stroke width equally thick in all outlines
        // drawn at the same size.
        QVERIFY2(it.value().svg.contains(QStringLiteral("viewBox=\"0 0 24 24\"")),
                 qPrintable(what));
    }
}

void TestZMIcons::lucideNames_data() {
    QTest::addColumn<ZMIcons>("icon");
    QTest::addColumn<QString>("lucide");
    // Icon and outline names are separate: application is drawn as the outline called settings,
    // while the icon settings is drawn as wrench.
    QTest::newRow("application") << ZMIcons::application << "settings";
    QTest::newRow("applications") << ZMIcons::applications << "grip";
    QTest::newRow("bugReport") << ZMIcons::bugReport << "bug";
    QTest::newRow("close") << ZMIcons::close << "x";
    QTest::newRow("clear") << ZMIcons::clear << "x";
    QTest::newRow("darkMode") << ZMIcons::darkMode << "moon";
    QTest::newRow("error") << ZMIcons::error << "server-crash";
    QTest::newRow("fileDownload") << ZMIcons::fileDownload << "download";
    QTest::newRow("lightMode") << ZMIcons::lightMode << "sun";
    QTest::newRow("pubDev") << ZMIcons::pubDev << "globe";
    QTest::newRow("settings") << ZMIcons::settings << "wrench";
    QTest::newRow("export") << ZMIcons::export_ << "folder-output";
    QTest::newRow("zoomToggle") << ZMIcons::zoomToggle << "shrink";
}

void TestZMIcons::lucideNames() {
    QFETCH(ZMIcons, icon);
    QFETCH(QString, lucide);
    const ZMLucideIconsSvg* entry = zmLucideIconsSvg(icon);
    // Stops the test on null, since the next line dereferences the pointer.
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->name, lucide);
}

void TestZMIcons::lookupAgreesWithTable() {
    // One icon is read at its first use, the table reads them all: they must not differ.
    const auto& table = zmLucideIconsSvgTable();
    for (ZMIcons icon : zmIconsValues()) {
        const ZMLucideIconsSvg* entry = zmLucideIconsSvg(icon);
        // Both must agree on absence too: an icon without an outline has no key in the table.
        QCOMPARE(entry != nullptr, table.contains(icon));
        if (entry != nullptr) {
            // The contents are compared here, while the address is what counts for the repeated
            // lookup below.
            QCOMPARE(*entry, table.value(icon));
            QVERIFY(entry->svg.contains(QLatin1String("<svg")));
            QCOMPARE(zmLucideIconsSvg(icon), entry);  // read once, then kept
        }
    }
}

void TestZMIcons::licenceIsEmbedded() {
    // The ISC terms require their notice to go along with copies, so the text has to be present in
    // the program. Only its opening words are compared.
    QFile licence(zmLucideLicenseResourcePath());
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QVERIFY(licence.readAll().startsWith("ISC License"));
}

SKARVEL_TEST_MAIN(TestZMIcons)
#include "test_zm_icons.moc"
