/*
 * Pins how version texts and version constraints are parsed, ordered and written back. Each table
 * slot feeds the slot that shares its name, which parses the text with tryParse() and compares the
 * result with the row. Versions must reproduce their own text exactly, while constraints are
 * reduced to a canonical text that has to parse to itself again. The ordering tests matter for the
 * constraints too, since merging several bounds into the tightest range depends on comparing
 * versions.
 */
#include "pkg_pubspec/vo/semantic_version.h"
#include "pkg_pubspec/vo/version_constraint.h"

#include <QtTest>
#include "skarvel_test_main.h"

using pkg_pubspec::SemanticVersion;
using pkg_pubspec::VersionConstraint;

class TestSemanticVersion : public QObject {
    Q_OBJECT

private slots:
    // For rows marked invalid, parse() returns before it looks at the number and text columns, so
    // only the flag counts there.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qulonglong>("major");
        QTest::addColumn<qulonglong>("minor");
        QTest::addColumn<qulonglong>("patch");
        QTest::addColumn<QString>("preRelease");
        QTest::addColumn<QString>("build");

        QTest::newRow("plain") << "1.2.3" << true << 1ULL << 2ULL << 3ULL << ""
                               << "";
        QTest::newRow("build") << "2.1.0+5" << true << 2ULL << 1ULL << 0ULL << ""
                               << "5";
        // The plus sign ends the pre-release part: beta.2+exp.sha.51 splits into beta.2 and
        // exp.sha.51, each with its own dots.
        QTest::newRow("pre-release and build")
            << "3.0.0-beta.2+exp.sha.51" << true << 3ULL << 0ULL << 0ULL << "beta.2"
            << "exp.sha.51";
        // Only the first hyphen separates the pre-release; later ones belong to the identifier,
        // giving rc-1.
        QTest::newRow("hyphen in identifier")
            << "1.0.0-rc-1" << true << 1ULL << 0ULL << 0ULL << "rc-1"
            << "";
        QTest::newRow("big numbers") << "10.200.3000" << true << 10ULL << 200ULL << 3000ULL << ""
                                     << "";
        QTest::newRow("two parts") << "1.0" << false << 0ULL << 0ULL << 0ULL << ""
                                   << "";
        QTest::newRow("four parts") << "1.2.3.4" << false << 0ULL << 0ULL << 0ULL << ""
                                    << "";
        QTest::newRow("letters") << "1.x.0" << false << 0ULL << 0ULL << 0ULL << ""
                                 << "";
        QTest::newRow("empty pre-release") << "1.0.0-" << false << 0ULL << 0ULL << 0ULL << ""
                                           << "";
        QTest::newRow("empty piece") << "1.0.0-a..b" << false << 0ULL << 0ULL << 0ULL << ""
                                     << "";
        QTest::newRow("blank around") << " 1.0.0" << false << 0ULL << 0ULL << 0ULL << ""
                                      << "";
        // Twenty nines exceed the largest 64-bit number, 18446744073709551615. Such a part makes
        // the whole text invalid instead of wrapping around.
        QTest::newRow("overflow") << "99999999999999999999.0.0" << false << 0ULL << 0ULL << 0ULL
                                  << ""
                                  << "";
        QTest::newRow("empty") << "" << false << 0ULL << 0ULL << 0ULL << ""
                               << "";
    }

    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto version = SemanticVersion::tryParse(text);
        QCOMPARE(version.has_value(), valid);
        if (!valid) {
            return;
        }
        // QTEST compares by type as well as value, so the numbers are converted to the qulonglong
        // of their columns.
        QTEST(qulonglong(version->major()), "major");
        QTEST(qulonglong(version->minor()), "minor");
        QTEST(qulonglong(version->patch()), "patch");
        QTEST(version->preRelease(), "preRelease");
        QTEST(version->build(), "build");
        QCOMPARE(version->toString(), text);
    }

    // Each row: lower < higher, and the reverse comparison agrees.
    void order_data() {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");

        QTest::newRow("patch numerically") << "1.0.9"
                                           << "1.0.10";
        QTest::newRow("minor before patch") << "1.1.0"
                                            << "1.2.0";
        QTest::newRow("major before minor") << "1.9.9"
                                            << "2.0.0";
        QTest::newRow("pre-release below release") << "1.2.0-beta"
                                                   << "1.2.0";
        // Build metadata takes part in the order here, unlike the precedence rules of Semantic
        // Versioning, which ignore it. Code that sorts versions therefore sees 1.2.0+1 as newer
        // than 1.2.0.
        QTest::newRow("no build below build") << "1.2.0"
                                              << "1.2.0+1";
        QTest::newRow("build numerically") << "1.2.0+3"
                                           << "1.2.0+4";
        // Compared as text, "10" would come before "2"; numeric pieces have to be compared by
        // value.
        QTest::newRow("build pieces numerically") << "1.2.0+2"
                                                  << "1.2.0+10";
        // The pre-release is decided before the build: rc already puts the left side lower, and
        // its +9 can't lift it above the release.
        QTest::newRow("pre-release with build below release") << "1.2.0-rc+9"
                                                              << "1.2.0";
        QTest::newRow("number below text") << "1.0.0-1"
                                           << "1.0.0-alpha";
        // B has code 66 and a has 97, so the comparison is case-sensitive and capitals come first.
        QTest::newRow("texts by character codes") << "1.0.0-Beta"
                                                  << "1.0.0-alpha";
        // When all shared pieces are equal, the version with fewer pieces is the lower one.
        QTest::newRow("missing piece lowest") << "1.0.0-alpha"
                                              << "1.0.0-alpha.1";
        QTest::newRow("missing build piece lowest") << "1.0.0+a"
                                                    << "1.0.0+a.0";
        QTest::newRow("pre-release numeric pieces") << "1.0.0-beta.2"
                                                    << "1.0.0-beta.11";
        // Neither number fits in 64 bits, yet both are valid as pre-release pieces and must
        // compare by value. A text comparison would turn the result around, as 1 comes before 9.
        QTest::newRow("long numbers") << "1.0.0-99999999999999999999"
                                      << "1.0.0-100000000000000000000";
    }

    void order() {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        const auto a = SemanticVersion::tryParse(lower);
        const auto b = SemanticVersion::tryParse(higher);
        // Must come before the comparisons, which dereference both results.
        QVERIFY(a && b);
        QVERIFY(*a < *b);
        QVERIFY(*b > *a);
        QVERIFY(!(*a == *b));
    }

    void equalVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("same") << "1.2.3"
                              << "1.2.3";
        // Numeric pieces are equal by value, so 01 and 1 compare as 0 although the texts differ.
        QTest::newRow("leading zeros in a numeric piece") << "1.2.3+01"
                                                          << "1.2.3+1";
    }

    void equalVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QCOMPARE(SemanticVersion::tryParse(a)->compare(*SemanticVersion::tryParse(b)), 0);
    }

    void constraint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<int>("kind");

        // The kinds are stored as int to match the column type; constraint() converts the parsed
        // kind the same way.
        const int any = int(VersionConstraint::Kind::any);
        const int exact = int(VersionConstraint::Kind::exact);
        const int caret = int(VersionConstraint::Kind::compatibleWith);
        const int range = int(VersionConstraint::Kind::range);
        QTest::newRow("any") << "any" << true << "any" << any;
        QTest::newRow("any with blanks") << "  any " << true << "any" << any;
        QTest::newRow("exact") << "1.8.3" << true << "1.8.3" << exact;
        QTest::newRow("exact with build") << "1.2.3+4" << true << "1.2.3+4" << exact;
        QTest::newRow("caret") << "^1.18.0" << true << "^1.18.0" << caret;
        QTest::newRow("caret with blank") << "^ 2.0.1" << true << "^2.0.1" << caret;
        QTest::newRow("range") << ">=1.2.0 <2.0.0" << true << ">=1.2.0 <2.0.0" << range;
        // The canonical text puts the lower bound first, whatever the order in the input.
        QTest::newRow("range reversed") << "<2.0.0 >=1.2.0" << true << ">=1.2.0 <2.0.0" << range;
        QTest::newRow("range without blanks")
            << ">=1.2.0<2.0.0" << true << ">=1.2.0 <2.0.0" << range;
        QTest::newRow("blank after operator") << ">= 1.2.0" << true << ">=1.2.0" << range;
        QTest::newRow("lower only") << ">3.0.0" << true << ">3.0.0" << range;
        QTest::newRow("upper only") << "<=3.0.0" << true << "<=3.0.0" << range;
        // By the order tested above, 3.0.0-0 lies below 3.0.0-alpha and 3.0.0, so this bound also
        // shuts out pre-releases such as 3.0.0-alpha.
        QTest::newRow("upper exclusive") << "<3.0.0-0" << true << "<3.0.0-0" << range;
        // Several bounds on one side are intersected: the highest lower bound, 1.5.0, and the
        // lowest upper bound, 2.0.0, remain.
        QTest::newRow("tightest bounds")
            << ">=1.0.0 >=1.5.0 <3.0.0 <2.0.0" << true << ">=1.5.0 <2.0.0" << range;
        // At the same version, > is the narrower bound because it leaves out 1.0.0 itself.
        QTest::newRow("exclusive wins on equal bound")
            << ">=1.0.0 >1.0.0" << true << ">1.0.0" << range;
        // Only 1.0.0 meets both bounds, so the kind changes from range to exact and the operators
        // disappear.
        QTest::newRow("closed range of one version")
            << ">=1.0.0 <=1.0.0" << true << "1.0.0" << exact;
        // Bounds that no version can meet are still a valid parse, not an error, so a caller can't
        // take success as a sign that something matches.
        QTest::newRow("empty range kept as written")
            << ">2.0.0 <1.0.0" << true << ">2.0.0 <1.0.0" << range;
        QTest::newRow("empty") << "" << false << "" << 0;
        QTest::newRow("word") << "latest" << false << "" << 0;
        QTest::newRow("operator without version") << ">=" << false << "" << 0;
        // A caret stands alone and can't be combined with further bounds.
        QTest::newRow("caret with more") << "^1.0.0 <2.0.0" << false << "" << 0;
        QTest::newRow("trailing text") << "1.0.0 beta" << false << "" << 0;
        QTest::newRow("two-part version") << "^1.0" << false << "" << 0;
    }

    void constraint() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto parsed = VersionConstraint::tryParse(text);
        QCOMPARE(parsed.has_value(), valid);
        if (!valid) {
            return;
        }
        QTEST(parsed->toString(), "canonical");
        QTEST(int(parsed->kind()), "kind");
        // The canonical text reads back as the same constraint.
        const auto again = VersionConstraint::tryParse(parsed->toString());
        // Canonical text must be a fixed point: parsing and writing it again changes nothing, so
        // it can be stored and reread without drifting.
        QVERIFY(again);
        QCOMPARE(again->toString(), parsed->toString());
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestSemanticVersion)
#include "test_semantic_version.moc"
