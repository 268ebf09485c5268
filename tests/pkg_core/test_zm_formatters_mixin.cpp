/*
 * Checks which texts stand for a missing value: the empty text, "--" and "null" give an empty
 * optional, and the other rows come back unchanged. The match is exact, without trimming or
 * ignoring case, as "-- " and "Null" show.
 */
#include "pkg_core/mixins/zm_formatters_mixin.h"

#include <QtTest>
#include "skarvel_test_main.h"

using namespace pkg_core;

// A column of test data is stored by its meta type, so this must stand at global scope before
// addColumn uses the type.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestZMFormattersMixin : public QObject {
    Q_OBJECT

private slots:
    void nullForEmpty_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("empty") << "" << std::optional<QString>();
        QTest::newRow("two hyphens") << "--" << std::optional<QString>();
        QTest::newRow("null") << "null" << std::optional<QString>();
        QTest::newRow("two hyphens and a blank") << "-- " << std::optional<QString>("-- ");
        QTest::newRow("Null") << "Null" << std::optional<QString>("Null");
        QTest::newRow("text") << "Name" << std::optional<QString>("Name");
    }

    void nullForEmpty() {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(ZMFormattersMixin::nullForEmpty(text), expected);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMFormattersMixin)
#include "test_zm_formatters_mixin.moc"
