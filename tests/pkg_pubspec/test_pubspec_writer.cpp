/*
 * Checks how a pubspec becomes YAML text at three levels: writeYaml() on small Json trees,
 * removeNeedlessQuotes() on finished lines, and ZMPubspec on whole manifests. The tests of the
 * first two pin which texts need quotes, which can stand bare and which become literal blocks.
 * Most manifest tests feed text to fromString(), then look at toJson() for the order of keys or at
 * toString() for the final text; one fills the fields directly. The last test closes the loop by
 * reading the written text again and asking for the same tree and text.
 */
#include "pkg_pubspec/utils/yaml_writer.h"
#include "pkg_pubspec/zm_pubspec.h"
#include "stderr_capture.h"

#include <QtTest>
#include "skarvel_test_main.h"

using namespace pkg_pubspec;

namespace {

// PUBSPEC_TEST_DATA must expand to a string literal, because it is joined with "/" at compile
// time. An empty name gives the folder itself, which roundTrip_data() uses to list the files.
QString dataPath(const QString& name) {
    return QStringLiteral(PUBSPEC_TEST_DATA "/") + name;
}

// Decodes the content as UTF-8. A file that can't be opened gives an empty string instead of a
// failure, so a test that needs the content has to check for that itself.
QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills the table for X, which then
// runs once per row, so the two names must change together, as must the column names and the names
// in QFETCH and QTEST.
class TestPubspecWriter : public QObject {
    Q_OBJECT

private slots:
    // How one text is written as the value of "k".
    void emittedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("yaml");

        QTest::newRow("plain") << "Tool Suite."
                               << "k: Tool Suite.\n";
        // A bare "k:" would be read as null, so writeYaml() marks an empty text with a quote pair.
        QTest::newRow("empty") << ""
                               << "k: \"\"\n";
        // Written bare, the words true, false and null and the tilde would be read back as a
        // boolean or a null. The quotes keep the type, not just the characters.
        QTest::newRow("true") << "true"
                              << "k: \"true\"\n";
        QTest::newRow("false") << "false"
                               << "k: \"false\"\n";
        QTest::newRow("null") << "null"
                              << "k: \"null\"\n";
        QTest::newRow("tilde") << "~"
                               << "k: \"~\"\n";
        // Standing alone, these three characters are YAML indicators for a key, a value and a list
        // item.
        QTest::newRow("question mark") << "?"
                                       << "k: \"?\"\n";
        QTest::newRow("colon") << ":"
                               << "k: \":\"\n";
        QTest::newRow("dash") << "-"
                              << "k: \"-\"\n";
        // A reader strips blanks around a bare value, so only quotes can keep them, at the start
        // as well as at the end.
        QTest::newRow("leading blank") << " a"
                                       << "k: \" a\"\n";
        QTest::newRow("trailing blank") << "a "
                                        << "k: \"a \"\n";
        // YAML counts a raw carriage return as a line break and normalizes it. The \r escape,
        // which works only inside double quotes, brings it back unchanged.
        QTest::newRow("carriage return") << "a\rb"
                                         << "k: \"a\\rb\"\n";
        // From here to the at sign, the first character alone forces the quotes: bare, it would
        // open a flow collection, block text, anchor, alias, comment or directive, or is reserved.
        QTest::newRow("brace") << "{a}"
                               << "k: \"{a}\"\n";
        QTest::newRow("bracket") << "[a]"
                                 << "k: \"[a]\"\n";
        QTest::newRow("folded indicator") << ">x"
                                          << "k: \">x\"\n";
        QTest::newRow("comma") << ",a"
                               << "k: \",a\"\n";
        QTest::newRow("anchor") << "&a"
                                << "k: \"&a\"\n";
        QTest::newRow("alias") << "*a"
                               << "k: \"*a\"\n";
        QTest::newRow("comment") << "#a"
                                 << "k: \"#a\"\n";
        QTest::newRow("pipe") << "|a"
                              << "k: \"|a\"\n";
        QTest::newRow("percent") << "%a"
                                 << "k: \"%a\"\n";
        QTest::newRow("at sign") << "@a"
                                 << "k: \"@a\"\n";
        // A text that looks like a number must come back as text, so 42 is quoted here, while the
        // real number 1 in emittedStructure() is written bare.
        QTest::newRow("integer") << "42"
                                 << "k: \"42\"\n";
        QTest::newRow("negative") << "-3"
                                  << "k: \"-3\"\n";
        QTest::newRow("decimal") << "1.5"
                                 << "k: \"1.5\"\n";
        QTest::newRow("decimal part alone") << ".5"
                                            << "k: \".5\"\n";
        QTest::newRow("list-like") << "- a"
                                   << "k: \"- a\"\n";
        QTest::newRow("key-like") << "? a"
                                  << "k: \"? a\"\n";
        // Bare, this would be "k: a:", where the second colon looks like another key. A colon
        // matters only at the end or before a blank; the "inner colon" row shows that a:b stays
        // bare.
        QTest::newRow("ends with colon") << "a:"
                                         << "k: \"a:\"\n";
        QTest::newRow("ends with colon and blank") << "a: "
                                                   << "k: \"a: \"\n";
        QTest::newRow("colon blank text") << "a: b"
                                          << "k: \"a: b\"\n";
        // A hash after a blank starts a comment, so a bare value would be cut down to "a".
        QTest::newRow("blank hash") << "a #b"
                                    << "k: \"a #b\"\n";
        // The leading > forces the quotes, and within them the quote and the backslash need
        // escapes while the slash does not: >say "hi" \o/ becomes ">say \"hi\" \\o/".
        QTest::newRow("escapes") << ">say \"hi\" \\o/"
                                 << "k: \">say \\\"hi\\\" \\\\o/\"\n";
        // Forms the core schema reads as non-texts, and indicators that start a scalar.
        QTest::newRow("capital True") << "True"
                                      << "k: \"True\"\n";
        QTest::newRow("capital NULL") << "NULL"
                                      << "k: \"NULL\"\n";
        QTest::newRow("hexadecimal") << "0x1F"
                                     << "k: \"0x1F\"\n";
        QTest::newRow("exponent") << "1e3"
                                  << "k: \"1e3\"\n";
        QTest::newRow("infinity") << ".inf"
                                  << "k: \".inf\"\n";
        QTest::newRow("plus sign") << "+1"
                                   << "k: \"+1\"\n";
        QTest::newRow("single quote first") << "'q'"
                                            << "k: \"'q'\"\n";
        QTest::newRow("double quote first") << "\"q\""
                                            << "k: \"\\\"q\\\"\"\n";
        QTest::newRow("tag") << "!x"
                             << "k: \"!x\"\n";
        // Control characters have no bare form. The expected text holds the four characters \x01,
        // not the raw byte.
        QTest::newRow("control character") << QString(QChar(1)) << "k: \"\\x01\"\n";
        // Bare forms.
        QTest::newRow("version") << "1.2.3"
                                 << "k: 1.2.3\n";
        // Only the first character makes this differ from the caret row below: > would start
        // folded block text, while ^ means nothing in YAML.
        QTest::newRow("constraint") << ">=1.0.0 <2.0.0"
                                    << "k: \">=1.0.0 <2.0.0\"\n";
        QTest::newRow("caret") << "^1.0.0"
                               << "k: ^1.0.0\n";
        // No blank follows the colon and none precedes the hash, so neither has a special meaning
        // here.
        QTest::newRow("url") << "https://a.example.com/x?y=1#z"
                             << "k: https://a.example.com/x?y=1#z\n";
        QTest::newRow("inner quotes") << "it's \"fine\""
                                      << "k: it's \"fine\"\n";
        QTest::newRow("inner colon") << "a:b"
                                     << "k: a:b\n";
        QTest::newRow("dash word") << "-a"
                                   << "k: -a\n";
        // The core schema takes only true and false, in a few spellings, as booleans. Older YAML
        // 1.1 readers would take a bare yes as one too.
        QTest::newRow("yes stays bare") << "yes"
                                        << "k: yes\n";
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße ✓") << QStringLiteral("k: Grüße ✓\n");
        // Line breaks
        QTest::newRow("literal strip") << "a\nb"
                                       << "k: |-\n  a\n  b\n";
        // The block header records how the text ends: "|-" for no final line break, as in the row
        // above, and "|" for exactly one.
        QTest::newRow("literal clip") << "a\nb\n"
                                      << "k: |\n  a\n  b\n";
        QTest::newRow("literal with empty line") << "a\n\nb"
                                                 << "k: |-\n  a\n\n  b\n";
        QTest::newRow("literal keeps inner indentation") << "a\n  b"
                                                         << "k: |-\n  a\n    b\n";
        // Neither header used here can carry two final breaks, as both "|-" and "|" drop the extra
        // one, so the text falls back to quotes with \n escapes.
        QTest::newRow("two final line breaks") << "a\n\n"
                                               << "k: \"a\\n\\n\"\n";
        // A reader takes the block's indentation from its first line, so the leading blank would
        // be swallowed as indentation. Indented later lines are no problem, as the row "literal
        // keeps inner indentation" shows.
        QTest::newRow("first line indented") << " a\nb"
                                             << "k: \" a\\nb\"\n";
        QTest::newRow("line break and carriage return") << "a\r\nb"
                                                        << "k: \"a\\r\\nb\"\n";
    }

    void emittedText() {
        QFETCH(QString, text);
        // The text is the value of a single key, so each expected string is a complete document
        // with its final line break.
        Json tree = Json::object();
        tree["k"] = text.toStdString();
        QTEST(QString::fromStdString(writeYaml(tree)), "yaml");
    }

    void emittedStructure() {
        // The keys are deliberately not in alphabetical order: "key: x" comes last here and in the
        // output, although sorting would put it before "l". This pins that the tree and the writer
        // both keep insertion order.
        const Json tree =
            Json::parse(R"({"a":[],"b":{},"c":[1,{"d":"e","f":[true,null]}],"g":[[1,2],[]],)"
                        R"("h":{"i":{"j":1.5,"k":-2}},"l":["x\ny"],"m":3.0,"key: x":1})");
        // Each level adds two blanks, and the first entry of a nested map or list shares the line
        // of its dash. So [1,2] inside a list gives "- - 1" and then "- 2" two columns further in.
        // Empty collections stay in flow form, 3.0 keeps its decimal part, and a key is quoted by
        // need just as a value is.
        QCOMPARE(QString::fromStdString(writeYaml(tree)), QStringLiteral("a: []\n"
                                                                         "b: {}\n"
                                                                         "c:\n"
                                                                         "  - 1\n"
                                                                         "  - d: e\n"
                                                                         "    f:\n"
                                                                         "      - true\n"
                                                                         "      - null\n"
                                                                         "g:\n"
                                                                         "  - - 1\n"
                                                                         "    - 2\n"
                                                                         "  - []\n"
                                                                         "h:\n"
                                                                         "  i:\n"
                                                                         "    j: 1.5\n"
                                                                         "    k: -2\n"
                                                                         "l:\n"
                                                                         "  - |-\n"
                                                                         "    x\n"
                                                                         "    y\n"
                                                                         "m: 3.0\n"
                                                                         "\"key: x\": 1\n"));
        // An empty root has no line to write, so it is spelled out as {} instead of giving an
        // empty document.
        QCOMPARE(QString::fromStdString(writeYaml(Json::object())), QStringLiteral("{}\n"));
    }

    // The clean-up keeps a quote pair unless the bare value reads back as the same text.
    void needlessQuotes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cleaned");

        QTest::newRow("needless") << "a: \"hello\""
                                  << "a: hello";
        QTest::newRow("single quotes") << "a: 'hello'"
                                       << "a: hello";
        QTest::newRow("list item") << "  - \"x y\""
                                   << "  - x y";
        QTest::newRow("nested list item") << "  - - \"x\""
                                          << "  - - x";
        // The pair around the key has to stay, since k: y holds a colon and a blank. Only the
        // value loses its quotes.
        QTest::newRow("quoted key") << "\"k: y\": \"v\""
                                    << "\"k: y\": v";
        // Removing the pair also has to undo the escapes: say \"hi\" becomes say "hi", which is
        // valid bare because it doesn't start with a quote.
        QTest::newRow("escaped inner quote") << "a: \"say \\\"hi\\\"\""
                                             << "a: say \"hi\"";
        QTest::newRow("colon blank") << "a: \"b: c\""
                                     << "a: \"b: c\"";
        QTest::newRow("folded indicator") << "a: \">x\""
                                          << "a: \">x\"";
        QTest::newRow("number") << "a: \"1.5\""
                                << "a: \"1.5\"";
        // Empty text is treated by position: a map value shrinks to the bare key, while the list
        // item in the next row keeps its pair.
        QTest::newRow("empty map value: the bare key") << "  macos: \"\""
                                                       << "  macos:";
        QTest::newRow("empty list item keeps its quotes") << "  - \"\""
                                                          << "  - \"\"";
        QTest::newRow("other escapes") << "a: \"x\\ny\""
                                       << "a: \"x\\ny\"";
        // The value starts with b, so its quotes are plain characters and not a pair to remove.
        QTest::newRow("bare value ending with a quote") << "a: b\"c\""
                                                        << "a: b\"c\"";
        QTest::newRow("bare value with quotes inside") << "a: say \"hi\" \"you\""
                                                       << "a: say \"hi\" \"you\"";
        // Without the outer pair a reader would take 'x' as a quoted x and lose the single quotes.
        QTest::newRow("starts like a quote") << "a: \"'x'\""
                                             << "a: \"'x'\"";
        // Lines inside a literal block are content, even when they look like an entry or a list
        // item, so their quotes must stay. The block ends where the indentation returns to that of
        // its key, and n is cleaned again.
        QTest::newRow("literal block lines") << "k: |-\n  said: \"hi\"\n  - \"x\"\nn: \"y\""
                                             << "k: |-\n  said: \"hi\"\n  - \"x\"\nn: y";
    }

    void needlessQuotes() {
        QFETCH(QString, line);
        QTEST(QString::fromStdString(removeNeedlessQuotes(line.toStdString())), "cleaned");
    }

    void treeOrderAndRules() {
        // The input is out of order on purpose. It also has no version, an environment that holds
        // only a null, and a key that has no fixed place, to show how each is handled.
        const ZMPubspec p = ZMPubspec::fromString(QStringLiteral(
            "extra: last\n"
            "zm_before_make: [b, a]\n"
            "topics: [zeta, alpha]\n"
            "dependencies:\n  a: {git: https://g.example.com/a.git}\n  b: ^1.0.0\n"
            "  c: {path: ../c}\n"
            "environment: {sdk: null}\n"
            "flutter:\n  assets:\n    - path: m/\n      platforms: [macos]\n    - p/\n"
            "description: Tools.\n"
            "name: n\n"));
        QVERIFY(!p.hadError());
        // Comparing the dumped text makes the key order part of the check. The version defaults to
        // 0.0.0 and the environment disappears. Topics are sorted, but zm_before_make keeps b
        // before a. Dependencies come as version, path, git, so b, c, a; the plain asset p/
        // precedes the map, and extra goes last.
        const std::string expected =
            R"({"name":"n","version":"0.0.0","description":"Tools.",)"
            R"("topics":["alpha","zeta"],)"
            R"("dependencies":{"b":"^1.0.0","c":{"path":"../c"},)"
            R"("a":{"git":"https://g.example.com/a.git"}},)"
            R"("flutter":{"assets":["p/",{"path":"m/","platforms":["macos"]}]},)"
            R"("zm_before_make":["b","a"],"extra":"last"})";
        QCOMPARE(p.toJson().dump(), expected);
    }

    void typicalManifestText() {
        const ZMPubspec p = ZMPubspec::fromString(readFile(dataPath("typical.yaml")));
        QVERIFY(!p.hadError());
        const QString expected = readFile(dataPath("typical.expected.yaml"));
        // readFile() turns a missing file into empty text, so this stops the test here with a
        // clear cause instead of a mismatch further down.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(p.toString(), expected);
    }

    // Keys without a value must come out bare again, not as null or an empty pair of quotes. The
    // platforms are sorted, so linux moves ahead of macos, while the executables keep their order:
    // tool stays before run.
    void emptyMapValuesAreBareKeys() {
        const ZMPubspec p = ZMPubspec::fromString(
            QStringLiteral("name: n\nversion: 1.0.0\nexecutables:\n  tool:\n  run: main\n"
                           "platforms:\n  macos:\n  linux:\n"));
        QVERIFY(!p.hadError());
        QCOMPARE(p.toString(), QStringLiteral("name: n\n"
                                              "version: 1.0.0\n"
                                              "executables:\n"
                                              "  tool:\n"
                                              "  run: main\n"
                                              "platforms:\n"
                                              "  linux:\n"
                                              "  macos:\n"));
    }

    // Sets the fields in code, without any parsing, so the quotes in the output can come only from
    // the writing side. The leading > and the colon with a blank need them; quotes in the middle
    // of a text do not.
    void quotesThatMatterStay() {
        ZMPubspec p(QDir(QStringLiteral(".")));
        p.name.setValue(QStringLiteral(">folded"));
        p.version.setValue(*SemanticVersion::tryParse(QStringLiteral("1.0.0")));
        p.description.setValue(QStringLiteral("Tools: the daily ones"));
        p.zm_status.setValue(QStringLiteral("say \"hi\" to 'them'"));
        QCOMPARE(p.toString(), QStringLiteral("name: \">folded\"\n"
                                              "version: 1.0.0\n"
                                              "description: \"Tools: the daily ones\"\n"
                                              "zm_status: say \"hi\" to 'them'\n"));
    }

    // Reading the written text gives the same tree.
    void roundTrip_data() {
        QTest::addColumn<QString>("file");
        const QStringList files =
            QDir(dataPath(QString())).entryList({QStringLiteral("*.yaml")}, QDir::Files);
        // A wrong folder would give an empty list and therefore no rows, so the count guards
        // against a test that checks nothing. It is taken before the expected outputs are skipped
        // below, and so includes them.
        QVERIFY(files.size() >= 4);
        for (const QString& file : files) {
            // These files hold wanted output for typicalManifestText(), not input.
            if (file.endsWith(QStringLiteral(".expected.yaml"))) {
                continue;
            }
            QTest::newRow(qPrintable(file)) << file;
        }
    }

    void roundTrip() {
        QFETCH(QString, file);
        StderrCapture capture;
        // Errors in this first reading are not checked, so a manifest that reports some can still
        // be used. What counts is that the text written from it reads back without any.
        const ZMPubspec first = ZMPubspec::fromString(readFile(dataPath(file)));
        capture.text();
        const QString text = first.toString();
        const ZMPubspec second = ZMPubspec::fromString(text);
        QVERIFY2(!second.hadError(), qPrintable(second.errorText() + u'\n' + text));
        QCOMPARE(QString::fromStdString(second.toJson().dump(2)),
                 QString::fromStdString(first.toJson().dump(2)));
        // Writing must also be stable: a second pass through reader and writer may not change a
        // single character.
        QCOMPARE(second.toString(), text);
    }
};

// The .moc include has to come after the class, because moc's code for a Q_OBJECT class defined in
// a .cpp file needs the full definition.
SKARVEL_TEST_GUILESS_MAIN(TestPubspecWriter)
#include "test_pubspec_writer.moc"
