/*
 * Tests a text input that gets its label, hint and handlers as callbacks and turns them into a
 * decoration for a line edit. A small recorder struct supplies the callbacks: tests change its
 * strings to steer what is rendered and read its lists and counters to see which handlers ran.
 * Values flow from the callbacks through the decoration to the placeholder, caption and accessible
 * name, while keystrokes flow back through the change and submit handlers. None of the inputs is
 * shown, so visibility is asked relative to the input.
 */
#include "pkg_widgets/widgets/zm_text_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include "skarvel_test_main.h"

using namespace pkg_widgets;

namespace {

// The filter field's configuration, with recorders for its handlers.
struct Filter {
    QString label = QStringLiteral("Text");
    QString hint = QStringLiteral("text");
    QStringList changes;
    int submits = 0;

    // The callbacks capture this, so the struct must outlive the input and stay at the same
    // address. The tests declare it before the input, which makes it the last of the two to be
    // destroyed.
    ZMTextInput::Options options() {
        ZMTextInput::Options o;
        // Returns the string as it is at the time of the call, so editing the field later changes
        // the next render.
        o.label = [this] { return label; };
        o.hint = [this] { return hint; };
        o.decoration.hasBorder = false;
        o.decoration.floatingLabelBehavior = ZMFloatingLabelBehavior::never;
        o.onChanged = [this](const QString& text) { changes << text; };
        o.onSubmitted = [this] { ++submits; };
        return o;
    }
};

}  // namespace

class TestZMTextInput : public QObject {
    Q_OBJECT

private slots:
    void decoration_data();
    void decoration();
    void decorationKeepsTheBaseAndRendersIt();
    void textStyle();
    void typingCallsOnChangedOncePerEdit();
    void returnCallsOnSubmittedOnce();
    void clearEmptiesWithoutOnChanged();
};

// An empty string, two hyphens and the word null count as no text: the label is then absent and
// the hint becomes two hyphens. Anything else is kept as it is, blanks included, apart from
// lower-casing the hint.
void TestZMTextInput::decoration_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<std::optional<QString>>("labelText");
    QTest::addColumn<QString>("hintText");
    const std::optional<QString> none;
    QTest::newRow("filter") << "Text"
                            << "text" << std::optional<QString>(QStringLiteral("Text")) << "text";
    QTest::newRow("hint is lower-cased")
        << "Text"
        << "Filter" << std::optional<QString>(QStringLiteral("Text")) << "filter";
    QTest::newRow("empty") << ""
                           << "" << none << "--";
    QTest::newRow("two hyphens") << "--"
                                 << "--" << none << "--";
    QTest::newRow("null") << "null"
                          << "null" << none << "--";
    // The label is compared as written, so NULL is ordinary text. The hint is lower-cased first,
    // becomes null, and only then is recognised as missing, which gives two hyphens.
    QTest::newRow("NULL: label kept, hint lower-cased to null")
        << "NULL"
        << "NULL" << std::optional<QString>(QStringLiteral("NULL")) << "--";
    // The match is on the whole string without trimming, so one trailing blank is enough to make
    // it real text.
    QTest::newRow("hyphens and blank are text")
        << "-- "
        << "-- " << std::optional<QString>(QStringLiteral("-- ")) << "-- ";
    QTest::newRow("blank is text") << " "
                                   << " " << std::optional<QString>(QStringLiteral(" ")) << " ";
}

void TestZMTextInput::decoration() {
    QFETCH(QString, label);
    QFETCH(QString, hint);
    QFETCH(std::optional<QString>, labelText);
    QFETCH(QString, hintText);
    Filter filter;
    // Set before the input is built, because construction already renders once and the checks
    // below make no render call.
    filter.label = label;
    filter.hint = hint;
    ZMTextInput input(filter.options());
    const ZMInputDecoration decoration = input.state().inputDecoration();
    QCOMPARE(decoration.labelText, labelText);
    QCOMPARE(decoration.hintText, std::optional<QString>(hintText));
    // A label that never floats stands in the empty field in place of the hint.
    QCOMPARE(input.field()->placeholderText(), labelText.value_or(hintText));
    // isVisibleTo asks whether the label would show if the input were shown, so it works without
    // opening a window.
    QVERIFY(!input.labelWidget()->isVisibleTo(&input));
    // The label remains available to assistive technology even though no caption is visible;
    // without a label the name is empty.
    QCOMPARE(input.field()->accessibleName(), labelText.value_or(QString()));

    // A floating label is a caption above the field, and the hint is the placeholder.
    Filter floating;
    floating.label = label;
    floating.hint = hint;
    ZMTextInput::Options options = floating.options();
    options.decoration.floatingLabelBehavior = ZMFloatingLabelBehavior::automatic;
    ZMTextInput captioned(options);
    QCOMPARE(captioned.field()->placeholderText(), hintText);
    // Only rows with a label get a caption. For the row named filter that is Text above the field
    // and text inside it, while the empty row has no caption and two hyphens inside.
    QCOMPARE(captioned.labelWidget()->isVisibleTo(&captioned), labelText.has_value());
}

void TestZMTextInput::decorationKeepsTheBaseAndRendersIt() {
    Filter filter;
    ZMTextInput input(filter.options());
    const ZMInputDecoration decoration = input.state().inputDecoration();
    // The recorder sets only the border and the floating behaviour, so the dense layout, label
    // alignment and line height must come from the input's own side and survive next to the
    // caller's values.
    QVERIFY(decoration.isDense);
    QVERIFY(decoration.alignLabelWithHint);
    QCOMPARE(decoration.labelLineHeight, std::optional<double>(0.0));
    QVERIFY(!decoration.hasBorder);
    QCOMPARE(decoration.floatingLabelBehavior, ZMFloatingLabelBehavior::never);
    QVERIFY(decoration.enabled);
    QVERIFY(!input.field()->hasFrame());
    QCOMPARE(input.field()->placeholderText(), QStringLiteral("Text"));

    // The providers are asked again on every render.
    filter.label = QStringLiteral("null");
    filter.hint = QStringLiteral("Name");
    // Changing the strings alone does not touch the field; this call fetches them again. The label
    // null now counts as missing, so the hint takes its place as name.
    input.render();
    QVERIFY(!input.labelWidget()->isVisibleTo(&input));
    QCOMPARE(input.field()->placeholderText(), QStringLiteral("name"));
}

void TestZMTextInput::textStyle() {
    Filter filter;
    ZMTextInput input(filter.options());
    QLineEdit* field = input.field();
    // The size is set in pixels; a font sized in points would report -1 here.
    QCOMPARE(field->font().pixelSize(), 14);
    QCOMPARE(field->font().weight(), QFont::Normal);
    QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(field->echoMode(), QLineEdit::Normal);
    QVERIFY(!field->isReadOnly());
    QVERIFY(field->isEnabled());
    // The mask drops the vertical flags. AlignLeading has the same value as AlignLeft, and Qt
    // mirrors it in right-to-left layouts.
    QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeading);
}

void TestZMTextInput::typingCallsOnChangedOncePerEdit() {
    Filter filter;
    ZMTextInput input(filter.options());
    // Each key is a separate edit, and the handler receives the whole text so far rather than the
    // new character.
    QTest::keyClicks(input.field(), QStringLiteral("abc"));
    QCOMPARE(filter.changes,
             (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}));
    // Deleting is an edit like typing, so it adds a fourth entry that again holds the full text.
    QTest::keyClick(input.field(), Qt::Key_Backspace);
    QCOMPARE(filter.changes.size(), 4);
    QCOMPARE(filter.changes.last(), QStringLiteral("ab"));
    QCOMPARE(filter.submits, 0);
}

void TestZMTextInput::returnCallsOnSubmittedOnce() {
    Filter filter;
    ZMTextInput input(filter.options());
    QTest::keyClicks(input.field(), QStringLiteral("sk"));
    QTest::keyClick(input.field(), Qt::Key_Return);
    QCOMPARE(filter.submits, 1);
    // Still the two entries from typing s and k: Return submits the text without counting as an
    // edit or removing it.
    QCOMPARE(filter.changes.size(), 2);
    QCOMPARE(input.state().text(), QStringLiteral("sk"));
}

void TestZMTextInput::clearEmptiesWithoutOnChanged() {
    Filter filter;
    ZMTextInput input(filter.options());
    QTest::keyClicks(input.field(), QStringLiteral("mail"));
    // Selecting everything first makes the later selection check meaningful, since clearing has to
    // drop the selection as well.
    input.field()->selectAll();
    // Discards the four entries from typing, so any entry found afterwards was caused by the
    // clear.
    filter.changes.clear();
    input.state().clear();
    // A null QString compares equal to an empty one, so either result passes.
    QCOMPARE(input.state().text(), QString());
    QCOMPARE(input.field()->text(), QString());
    QVERIFY(!input.field()->hasSelectedText());
    QVERIFY(filter.changes.isEmpty());
    // Empty again, so the label that never floats shows in it.
    QCOMPARE(input.field()->placeholderText(), QStringLiteral("Text"));
}

SKARVEL_TEST_MAIN(TestZMTextInput)
#include "test_zm_text_input.moc"
