/*
 * Feeds YAML text to the manifest reader and compares what comes out: the JSON of the entries
 * read, the error text and what was printed to stderr. A large table run by read() covers the
 * accepted shapes, defaults and error messages of the manifest keys. The remaining tests deal with
 * malformed characters, typed values, number ranges and the limits on aliases and nesting. Some
 * call readYaml() directly, to look at the node tree or to pass bytes that a QString could not
 * carry. The reader keeps its parser between texts, so one test also checks that no text
 * influences the next.
 */
#include "pkg_pubspec/utils/yaml_reader.h"
#include "pkg_pubspec/zm_pubspec.h"
#include "stderr_capture.h"

#include <QtTest>

#include <algorithm>
#include <string>
#include <thread>
#include "skarvel_test_main.h"

using namespace pkg_pubspec;

namespace {

// Error line expected where a value has a shape the reader does not take at all, such as a list
// for environment. Values of a wrong scalar type mostly get an "Expected a text" message instead.
const char* const kNotImplemented = "NotImplementedException: message=null";

// Builds a document of n-fold nested aliases ("billion laughs").
QString laughs(int levels) {
    // Level 0 holds ten texts and each further level lists the one before it ten times, so level n
    // expands to 10^(n+1) texts: 10,000 for l3, ten billion for l9. The levels are written in
    // ascending order because an alias has to follow its anchor.
    QString text = QStringLiteral("l0: &l0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n");
    for (int i = 1; i <= levels; ++i) {
        QString items;
        for (int k = 0; k < 10; ++k) {
            items += (k ? QStringLiteral(", *l") : QStringLiteral("*l")) + QString::number(i - 1);
        }
        // The first arg() fills both %1 markers with the level and the second puts the items in
        // place of %2. For i = 1 the line is "l1: &l1 [*l0, *l0, ...]" with ten aliases.
        text += QStringLiteral("l%1: &l%1 [%2]\n").arg(i).arg(items);
    }
    return text;
}

// What readYaml makes of text: the tree in a short notation, or the error.
std::string outcome(const std::string& text) {
    // A lambda cannot name itself, so it receives itself as self. The return type is spelled out
    // because it could not be deduced from a body that calls itself before its first return.
    const auto dump = [](const auto& self, const YamlNode& node) -> std::string {
        // A node becomes its kind number, a colon and its text, followed by its children in
        // parentheses, each with a trailing comma. Two trees that differ in kind, text or nesting
        // thus give different strings for the texts used here.
        std::string out = std::to_string(int(node.kind)) + ":" + node.text;
        if (!node.items.empty()) {
            out += "(";
            for (const YamlNode& item : node.items) {
                out += self(self, item) + ",";
            }
            out += ")";
        }
        return out;
    };
    try {
        return dump(dump, readYaml(text));
    } catch (const YamlError& e) {
        // A dumped tree starts with a number, so this prefix tells failures from trees;
        // readsTheSameAfterAnyText() counts them by it.
        return std::string("error: ") + e.what();
    }
}

}  // namespace

// fromString() reports trouble through hadError(), errorText() and stderr, whereas readYaml()
// throws YamlError. That is why some tests hold a StderrCapture and others a try block.
class TestPubspecReader : public QObject {
    Q_OBJECT

private slots:
    // Each row: manifest text -> the tree of what was read, and the error line (or none).
    void read_data() {
        // The json column is parsed and dumped again by read(), so its spacing is free, but the
        // order of its keys counts. The error column holds the message alone; read() adds the
        // directory line that is printed before it.
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");

        // The document's root
        QTest::newRow("empty text") << ""
                                    << "{}"
                                    << "";
        // Without a map at the root nothing is read, so not even the default version 0.0.0
        // appears, and no error is raised.
        QTest::newRow("only comments") << "# nothing\n"
                                       << "{}"
                                       << "";
        // A root of another kind is ignored in silence, in contrast to a wrong kind below a known
        // key, which is an error.
        QTest::newRow("list root") << "- name: a\n- b\n"
                                   << "{}"
                                   << "";
        QTest::newRow("scalar root") << "hello"
                                     << "{}"
                                     << "";

        // name, version, description
        QTest::newRow("only name") << "name: a"
                                   << R"({"name":"a","version":"0.0.0"})"
                                   << "";
        // A version without a value gets the same default as one that is not there.
        QTest::newRow("version without value") << "version:"
                                               << R"({"version":"0.0.0"})"
                                               << "";
        // Two dots keep this from being a YAML number, so it arrives as text without quotes.
        QTest::newRow("version with build") << "version: 2.1.0+5"
                                            << R"({"version":"2.1.0+5"})"
                                            << "";
        // Unquoted 1.0 is a real number to YAML and is refused rather than turned into text.
        // Reading stops there: the name before it is kept, while the description after it is lost
        // and no default version is filled in.
        QTest::newRow("version read as a real number")
            << "name: a\nversion: 1.0\ndescription: d"
            << R"({"name":"a"})"
            << R"(Expected a text for "version", got a real number.)";
        // Here the type is right, since 1.x.0 is a text, and the failure comes from parsing it as
        // a version.
        QTest::newRow("version not semantic") << "version: 1.x.0"
                                              << "{}"
                                              << R"(Invalid version "1.x.0".)";
        QTest::newRow("quoted version") << "version: '3.0.0'"
                                        << R"({"version":"3.0.0"})"
                                        << "";
        // The name is read before the version, so a bad name leaves the result without even the
        // default version.
        QTest::newRow("name as integer") << "name: 12"
                                         << "{}"
                                         << R"(Expected a text for "name", got an integer.)";
        // The core schema takes True, with a capital, as a boolean; the quotes in the next row
        // keep the word a text.
        QTest::newRow("name as boolean") << "name: True"
                                         << "{}"
                                         << R"(Expected a text for "name", got a boolean.)";
        QTest::newRow("quoted true is a text") << "name: 'true'"
                                               << R"({"name":"true","version":"0.0.0"})"
                                               << "";
        // A null name counts as unset and is no error, even though the entry is a required one.
        QTest::newRow("name null") << "name: ~"
                                   << R"({"version":"0.0.0"})"
                                   << "";
        QTest::newRow("description with colon")
            << "description: 'Tools: all'"
            << R"({"version":"0.0.0","description":"Tools: all"})"
            << "";
        // Folding joins the two lines with a blank and keeps one final line break.
        QTest::newRow("description as folded block")
            << "description: >\n  one\n  two\n"
            << R"({"version":"0.0.0","description":"one two\n"})"
            << "";
        // The version comes before the description, so its default is already set when this error
        // ends the reading.
        QTest::newRow("description as map") << "description: {a: b}"
                                            << R"({"version":"0.0.0"})"
                                            << R"(Expected a text for "description", got a map.)";

        // Addresses
        QTest::newRow("homepage without value") << "homepage:"
                                                << R"({"version":"0.0.0"})"
                                                << "";
        // The value none passes as a relative address. The addresses are written back exactly as
        // they were given, port, query and fragment included.
        QTest::newRow("addresses")
            << "publish_to: none\nhomepage: https://a.example.com\nrepository: "
               "ssh://git@host:22/repo\nissue_tracker: https://a.example.com/issues?q=1#top\n"
               "documentation: docs/index.html"
            << R"({"version":"0.0.0","publish_to":"none","homepage":"https://a.example.com",)"
               R"("repository":"ssh://git@host:22/repo",)"
               R"("issue_tracker":"https://a.example.com/issues?q=1#top",)"
               R"("documentation":"docs/index.html"})"
            << "";
        // An address that does not parse is dropped without an error: an unclosed bracket, a colon
        // after something that cannot be a scheme, and a broken percent escape. The one with
        // blanks does parse and keeps them unescaped.
        QTest::newRow("invalid address is dropped")
            << "homepage: 'http://[::1'\nrepository: 'a b/c d'\nissue_tracker: git@host:repo\n"
               "documentation: '%zz'"
            << R"({"version":"0.0.0","repository":"a b/c d"})"
            << "";
        // A wrong type is an error, while a text that is no valid address, as in the row above, is
        // merely dropped.
        QTest::newRow("address as number") << "homepage: 5"
                                           << R"({"version":"0.0.0"})"
                                           << R"(Expected a text for "homepage", got an integer.)";

        // environment
        QTest::newRow("environment")
            << "environment:\n  sdk: '>=3.0.0 <4.0.0'\n  flutter:\n"
            << R"({"version":"0.0.0","environment":{"sdk":">=3.0.0 <4.0.0"}})"
            << "";
        // An environment with nothing in it is left out of the JSON, unlike an empty topics list
        // further down.
        QTest::newRow("environment empty") << "environment: {}"
                                           << R"({"version":"0.0.0"})"
                                           << "";
        QTest::newRow("environment not a map") << "environment: [a]"
                                               << R"({"version":"0.0.0"})" << kNotImplemented;
        // The key is known and the value is a text, so the complaint comes from the constraint
        // parser and quotes the value.
        QTest::newRow("environment bad constraint") << "environment:\n  sdk: newest"
                                                    << R"({"version":"0.0.0"})"
                                                    << R"(Invalid version constraint "newest".)";
        // An unquoted 3 is an integer and is not taken as a version, just as with the version key.
        QTest::newRow("environment number") << "environment:\n  sdk: 3"
                                            << R"({"version":"0.0.0"})"
                                            << R"(Expected a text for "sdk", got an integer.)";

        // URI and text lists
        QTest::newRow("funding")
            << "funding:\n  - https://b.example.com\n  - 3\n  - 'http://[x'\n  - "
               "https://a.example.com"
            << R"({"version":"0.0.0","funding":["https://a.example.com","https://b.example.com"]})"
            << "";
        // The strictness applies to the list itself. Unsuitable items inside one, such as the
        // number and the broken address in the row above, are skipped without an error, and the
        // rest are sorted.
        QTest::newRow("funding not a list") << "funding: https://a.example.com"
                                            << R"({"version":"0.0.0"})" << kNotImplemented;
        // The number and the nested list vanish silently, and the remaining texts come out in
        // alphabetical order.
        QTest::newRow("topics sorted, non-texts dropped")
            << "topics: [zeta, alpha, 3, [x]]"
            << R"({"version":"0.0.0","topics":["alpha","zeta"]})"
            << "";
        // An empty list is a value of its own and is written back as one.
        QTest::newRow("topics empty") << "topics: []"
                                      << R"({"version":"0.0.0","topics":[]})"
                                      << "";
        // For a list, a key without a value is an error, whereas dependencies or flutter without a
        // value are simply skipped.
        QTest::newRow("topics without value") << "topics:"
                                              << R"({"version":"0.0.0"})" << kNotImplemented;
        // zm_before_make and zm_after_get come back as b, a and d, c, while zm_formatting is
        // sorted to e, f. A reader change that sorted all lists alike would break the first two.
        // The keys themselves follow a fixed order when written, not that of the document.
        QTest::newRow("step lists keep their order")
            << "zm_before_make: [b, a]\nzm_after_get: [d, c]\nzm_formatting: [f, e]"
            << R"({"version":"0.0.0","zm_formatting":["e","f"],"zm_after_get":["d","c"],)"
               R"("zm_before_make":["b","a"]})"
            << "";
        // Authors are sorted like topics, and zm_status is written after them although it comes
        // first in the text.
        QTest::newRow("zm_status")
            << "zm_status: released\nzm_package_authors: [Jane, Ann]"
            << R"({"version":"0.0.0","zm_package_authors":["Ann","Jane"],"zm_status":"released"})"
            << "";
        QTest::newRow("zm_status as list") << "zm_status: [a]"
                                           << R"({"version":"0.0.0"})"
                                           << R"(Expected a text for "zm_status", got a list.)";

        // Dependencies
        QTest::newRow("dependencies without value") << "dependencies:\nother: 1"
                                                    << R"({"version":"0.0.0","other":1})"
                                                    << "";
        // An empty map and a missing value end the same way: no dependencies key is written.
        QTest::newRow("dependencies empty map") << "dependencies: {}"
                                                << R"({"version":"0.0.0"})"
                                                << "";
        // A package name without any source is dropped without an error.
        QTest::newRow("dependency without source") << "dependencies:\n  a:\n"
                                                   << R"({"version":"0.0.0"})"
                                                   << "";
        QTest::newRow("dependencies as list") << "dependencies: [a]"
                                              << R"({"version":"0.0.0"})" << kNotImplemented;
        // Covers which source wins when several are given. An inner version in the hosted map
        // beats the outer one, sdk beats git, and url beats path, which then becomes the path
        // inside the git repository. A ref beside a git text is used as well. The expected order
        // follows the sort keys: hosted, SDK, path, git, and by name within each kind, so text
        // comes after the hosted_ entries but before flutter.
        QTest::newRow("source kinds")
            << "dependencies:\n"
               "  text: ^1.0.0\n"
               "  hosted_map:\n    hosted: {url: https://pub.example.com, version: '>=2.0.0'}\n"
               "  hosted_outer:\n    hosted: {url: https://pub.example.com}\n    version: 1.2.3\n"
               "  hosted_inner_wins:\n    hosted: {url: https://p.example.com, version: any}\n"
               "    version: 9.9.9\n"
               "  hosted_text:\n    hosted: https://pub.example.com\n    version: ^2.0.0\n"
               "  local:\n    path: ../local\n"
               "  path_and_url:\n    path: packages/x\n    url: https://git.example.com/x.git\n"
               "  flutter:\n    sdk: flutter\n"
               "  sdk_and_git:\n    sdk: dart\n    git: https://git.example.com/y.git\n"
               "  git_map:\n    git: {url: https://git.example.com/g.git, ref: main, path: sub}\n"
               "  git_text:\n    git: https://git.example.com/t.git\n    ref: v1\n"
               "  url_only:\n    url: https://git.example.com/u.git\n"
            << R"({"version":"0.0.0","dependencies":{)"
               R"("hosted_inner_wins":{"hosted":"https://p.example.com","version":"any"},)"
               R"("hosted_map":{"hosted":"https://pub.example.com","version":">=2.0.0"},)"
               R"("hosted_outer":{"hosted":"https://pub.example.com","version":"1.2.3"},)"
               R"("hosted_text":{"hosted":"https://pub.example.com","version":"^2.0.0"},)"
               R"("text":"^1.0.0",)"
               R"("flutter":{"sdk":"flutter"},"sdk_and_git":{"sdk":"dart"},)"
               R"("local":{"path":"../local"},)"
               R"("git_map":{"git":{"url":"https://git.example.com/g.git","ref":"main","path":"sub"}},)"
               R"("git_text":{"git":{"url":"https://git.example.com/t.git","ref":"v1"}},)"
               R"("path_and_url":{"git":{"url":"https://git.example.com/x.git","path":"packages/x"}},)"
               R"("url_only":{"git":"https://git.example.com/u.git"}}})"
            << "";
        // A version alone names no source, and a map is not treated like the short form "a:
        // ^1.0.0".
        QTest::newRow("only version in a map") << "dependencies:\n  a:\n    version: ^1.0.0"
                                               << R"({"version":"0.0.0"})" << kNotImplemented;
        // A hosted key without a value does not count as a source, although a usable version
        // stands beside it.
        QTest::newRow("hosted as null") << "dependencies:\n  a:\n    hosted:\n    version: ^1.0.0"
                                        << R"({"version":"0.0.0"})" << kNotImplemented;
        // Once hosted is a map, its url is required; "got nothing" is the wording for a key that
        // is absent.
        QTest::newRow("hosted map without url")
            << "dependencies:\n  a:\n    hosted: {version: ^1.0.0}"
            << R"({"version":"0.0.0"})"
            << R"(Expected a text for "url", got nothing.)";
        // The text form of hosted needs the version next to it, and the error says which key was
        // looked for.
        QTest::newRow("hosted text without version")
            << "dependencies:\n  a:\n    hosted: https://p.example.com"
            << R"({"version":"0.0.0"})"
            << R"(Expected a text for "version", got nothing.)";
        // A git source may be a text or a map, so a number fits neither form. A path may only be a
        // text, which is why the next row gets the more precise message.
        QTest::newRow("git as number") << "dependencies:\n  a:\n    git: 3"
                                       << R"({"version":"0.0.0"})" << kNotImplemented;
        QTest::newRow("path as number") << "dependencies:\n  a:\n    path: 3"
                                        << R"({"version":"0.0.0"})"
                                        << R"(Expected a text for "path", got an integer.)";
        QTest::newRow("source as number") << "dependencies:\n  a: 3"
                                          << R"({"version":"0.0.0"})" << kNotImplemented;
        // The quotes are needed because a plain scalar starting with > would open a block scalar
        // in YAML.
        QTest::newRow("bad constraint") << "dependencies:\n  a: '>=x'"
                                        << R"({"version":"0.0.0"})"
                                        << R"(Invalid version constraint ">=x".)";
        // The plain key 1 is an integer. There is no package name to report, so the message names
        // the list it was found in.
        QTest::newRow("package name as number")
            << "dependencies:\n  1: any"
            << R"({"version":"0.0.0"})"
            << R"(Expected a text for a package name in "dependencies", got an integer.)";
        // The bad entry x ends the reading of the whole manifest: neither the valid
        // dev_dependencies nor the unknown key extra appears, while the name and the default
        // version read earlier stay.
        QTest::newRow("error stops later keys")
            << "name: a\ndependencies:\n  x:\n    version: ^1.0.0\ndev_dependencies:\n"
               "  y: ^1.0.0\nextra: 1"
            << R"({"name":"a","version":"0.0.0"})" << kNotImplemented;
        // The lists are given in the reverse of the order in which they are expected, so the row
        // fails if the output followed the document.
        QTest::newRow("all six dependency lists")
            << "zm_dependency_overrides: {f: any}\nzm_dev_dependencies: {e: any}\n"
               "zm_dependencies: {d: any}\ndependency_overrides: {c: any}\n"
               "dev_dependencies: {b: any}\ndependencies: {a: any}"
            << R"({"version":"0.0.0","dependencies":{"a":"any"},"dev_dependencies":{"b":"any"},)"
               R"("dependency_overrides":{"c":"any"},"zm_dependencies":{"d":"any"},)"
               R"("zm_dev_dependencies":{"e":"any"},"zm_dependency_overrides":{"f":"any"}})"
            << "";

        // executables, platforms, screenshots
        QTest::newRow("executables as list")
            << "executables:\n  - tool: main\n  - other:\n  - plain\n  - {}\n"
            << R"({"version":"0.0.0","executables":{"tool":"main","other":""}})"
            << "";
        // In a map a numeric name is skipped, and a name without a script gets an empty text. The
        // list form in the row above skips items that are no map and maps that are empty.
        QTest::newRow("executables as map")
            << "executables:\n  tool: main\n  other:\n  3: x\n"
            << R"({"version":"0.0.0","executables":{"tool":"main","other":""}})"
            << "";
        QTest::newRow("executables as text") << "executables: tool"
                                             << R"({"version":"0.0.0"})" << kNotImplemented;
        // Within a list item the same numeric name is an error, unlike in the map form above.
        QTest::newRow("executable name as number")
            << "executables:\n  - 3: x"
            << R"({"version":"0.0.0"})"
            << R"(Expected a text as the name for "executables", got an integer.)";
        QTest::newRow("executable script as list") << "executables:\n  tool: [a]"
                                                   << R"({"version":"0.0.0"})"
                                                   << R"(Expected a text for "tool", got a list.)";
        // Platforms are written in alphabetical order, whereas executables keep the order of the
        // document.
        QTest::newRow("platforms as map")
            << "platforms:\n  macos:\n  linux:\n"
            << R"({"version":"0.0.0","platforms":{"linux":"","macos":""}})"
            << "";
        // The list form ends in the same map with empty values as the map form, and the number is
        // dropped.
        QTest::newRow("platforms as list")
            << "platforms: [macos, linux, 3]"
            << R"({"version":"0.0.0","platforms":{"linux":"","macos":""}})"
            << "";
        QTest::newRow("platforms as text") << "platforms: macos"
                                           << R"({"version":"0.0.0"})" << kNotImplemented;
        // The description may be missing and an item that is no map is skipped; a missing path is
        // an error, as the next row shows.
        QTest::newRow("screenshots")
            << "screenshots:\n  - description: Main\n    path: shots/main.png\n"
               "  - path: shots/b.png\n  - just text\n"
            << R"({"version":"0.0.0","screenshots":[{"description":"Main","path":"shots/main.png"},)"
               R"({"path":"shots/b.png"}]})"
            << "";
        // The model treats a screenshot with only a description as present, but the reader refuses
        // it, so the whole key is left out.
        QTest::newRow("screenshot without path") << "screenshots:\n  - description: Main"
                                                 << R"({"version":"0.0.0"})"
                                                 << R"(Expected a text for "path", got nothing.)";
        QTest::newRow("screenshots as map") << "screenshots: {a: b}"
                                            << R"({"version":"0.0.0"})" << kNotImplemented;

        // flutter
        QTest::newRow("flutter without value") << "flutter:"
                                               << R"({"version":"0.0.0"})"
                                               << "";
        // In the core schema yes is a text, not a boolean, and it does not switch the flag on. The
        // flag is still written, because false counts as present.
        QTest::newRow("generate yes is false")
            << "flutter:\n  generate: yes"
            << R"({"version":"0.0.0","flutter":{"generate":false}})"
            << "";
        // The quoted text 'true' switches a flag on, and so does plain TRUE, which YAML reads as a
        // boolean. Case matters once the value is a text: the quoted 'TRUE' in the msix_config row
        // gives false.
        QTest::newRow("flags from their text form")
            << "flutter:\n  generate: 'true'\n  uses-material-design: TRUE"
            << R"({"version":"0.0.0","flutter":{"uses-material-design":true,"generate":true}})"
            << "";
        // Plain paths are written first, in document order, and the assets bound to platforms
        // follow. The item m/ loses the number from its platforms, n/ is dropped for having none,
        // and the item 4 is ignored.
        QTest::newRow("assets mixed")
            << "flutter:\n  assets:\n    - b/\n    - path: m/\n      platforms: [macos, 3]\n"
               "    - path: n/\n    - 4\n    - a/\n"
            << R"({"version":"0.0.0","flutter":{"assets":["b/","a/",)"
               R"({"path":"m/","platforms":["macos"]}]}})"
            << "";
        // The list was given, so it is written even though its single item is dropped for want of
        // platforms.
        QTest::newRow("assets only platform assets")
            << "flutter:\n  assets:\n    - path: n/\n"
            << R"({"version":"0.0.0","flutter":{"assets":[]}})"
            << "";
        // The empty assets list in the result shows that it had been set before the platform entry
        // failed.
        QTest::newRow("platform asset platforms as text")
            << "flutter:\n  assets:\n    - path: m/\n      platforms: macos\n"
            << R"({"version":"0.0.0","flutter":{"assets":[]}})"
            << R"(Expected a list for "platforms", got a text.)";
        QTest::newRow("assets as text") << "flutter:\n  assets: a/"
                                        << R"({"version":"0.0.0"})" << kNotImplemented;
        QTest::newRow("flutter as list") << "flutter: [a]"
                                         << R"({"version":"0.0.0"})" << kNotImplemented;
        // A weight given as the integer 700 is accepted and becomes the text "700", where most
        // other entries would refuse a number. Style is written before weight whatever order the
        // document uses. The plain text among the font files is skipped.
        QTest::newRow("fonts")
            << "flutter:\n  fonts:\n    - family: Inter\n      fonts:\n"
               "        - asset: fonts/Inter.ttf\n        - asset: fonts/Inter-Bold.ttf\n"
               "          weight: 700\n          style: italic\n        - text\n"
               "    - fonts: []\n    - family: Mono\n"
            << R"({"version":"0.0.0","flutter":{"fonts":[{"family":"Inter","fonts":[)"
               R"({"asset":"fonts/Inter.ttf"},)"
               R"({"asset":"fonts/Inter-Bold.ttf","style":"italic","weight":"700"}]},{}]}})"
            << "";
        // Items of the outer fonts list have to be maps; a stray text there is an error, although
        // one in a family's own file list is ignored.
        QTest::newRow("font item not a map") << "flutter:\n  fonts: [Inter]"
                                             << R"({"version":"0.0.0"})" << kNotImplemented;
        // The error comes from the inner list, and the family read before it does not survive: the
        // result has no flutter key at all.
        QTest::newRow("font files not a list")
            << "flutter:\n  fonts:\n    - family: Inter\n      fonts: a.ttf"
            << R"({"version":"0.0.0"})" << kNotImplemented;
        QTest::newRow("fonts not a list") << "flutter:\n  fonts: Inter"
                                          << R"({"version":"0.0.0"})" << kNotImplemented;

        // msix_config
        QTest::newRow("msix_config")
            << "msix_config:\n  capabilities: internetClient\n  display_name: Tool\n"
               "  install_certificate: 'TRUE'\n  unknown: x\n"
            << R"({"version":"0.0.0","msix_config":{"display_name":"Tool",)"
               R"("capabilities":"internetClient","install_certificate":false}})"
            << "";
        // The entries are read without complaint, but the block is not written as long as
        // display_name is unset.
        QTest::newRow("msix_config without display name")
            << "msix_config:\n  identity_name: x\n  install_certificate: true"
            << R"({"version":"0.0.0"})"
            << "";
        QTest::newRow("msix_config as text") << "msix_config: x"
                                             << R"({"version":"0.0.0"})" << kNotImplemented;
        // An unquoted 1.0 is a real number here as well, so such a version has to be quoted in the
        // manifest.
        QTest::newRow("msix_config entry as number")
            << "msix_config:\n  msix_version: 1.0"
            << R"({"version":"0.0.0"})"
            << R"(Expected a text for "msix_version", got a real number.)";

        // Unknown keys
        QTest::newRow("unknown keys in document order")
            << "zeta: 1\nname: a\nalpha: [x, {k: v}]\n3: numeric key\nnull: null key\n"
            << R"({"name":"a","version":"0.0.0","zeta":1,"alpha":["x",{"k":"v"}]})"
            << "";
        // Pins down how plain scalars are typed. Four spellings give null, hexadecimal 0x1F is 31,
        // octal 0o17 is 15, and 1e3 is a real number written as 1000.0. Quoted '7' and '' stay
        // texts, as do 1.2.3, yes and the incomplete 0x.
        QTest::newRow("core schema typing")
            << "u: [~, null, Null, NULL, '', true, True, FALSE, 0x1F, 0o17, -12, +3, 1.5, 1e3, "
               "'7', 1.2.3, yes, 0x, .5]"
            << R"({"version":"0.0.0","u":[null,null,null,null,"",true,true,false,31,15,-12,3,)"
               R"(1.5,1000.0,"7","1.2.3","yes","0x",0.5]})"
            << "";
        // Blanks inside a plain scalar survive, but those before a comment are cut with it. A
        // doubled quote inside single quotes stands for one, and a # in there starts no comment. A
        // line break within a plain or double-quoted scalar folds into one blank.
        QTest::newRow("scalar texts")
            << "u:\n  - plain  inner  blanks   # comment\n  - 'it''s # no comment'\n"
               "  - \"tab\\there \\\"q\\\"\"\n  - folded\n    plain\n  - \"two\n    lines\"\n"
               "  - {k: 'v' , w: \"x\" }\n"
            << "{\"version\":\"0.0.0\",\"u\":[\"plain  inner  blanks\",\"it's # no comment\","
               "\"tab\\there \\\"q\\\"\",\"folded plain\",\"two lines\",{\"k\":\"v\",\"w\":\"x\"}]}"
            << "";
        // Both !!str and a lone ! turn the number into a text, while !!int leaves it an integer.
        QTest::newRow("tags that make texts") << "u: [!!str 12, ! 13, !!int 14]"
                                              << R"({"version":"0.0.0","u":["12","13",14]})"
                                              << "";
        QTest::newRow("aliases expand") << "a: &x [1, 2]\nb: *x"
                                        << R"({"version":"0.0.0","a":[1,2],"b":[1,2]})"
                                        << "";
        // JSON keys are texts, so other keys are written in their text form, even the list as
        // "[x]". That holds inside values; at the top level the keys 3 and null in the row on
        // unknown keys are dropped.
        QTest::newRow("non-text keys inside values")
            << "u: {1: a, true: b, ~: c, [x]: d}"
            << R"({"version":"0.0.0","u":{"1":"a","true":"b","null":"c","[x]":"d"}})"
            << "";

        // YAML errors
        QTest::newRow("syntax error")
            << "name: a\ndescription: [b\n"
            << "{}"
            << "YAML error at line 3, column 1: flow sequence without a closing bracket";
        // An error in the YAML itself leaves the manifest untouched, without even the default
        // version, unlike an error in one entry, which keeps what was read before it. The position
        // is that of the second key.
        QTest::newRow("duplicate key") << "name: a\nname: b"
                                       << "{}"
                                       << R"(YAML error at line 2, column 1: duplicate key "name")";
        // The asterisk stands in column 4; the reported column 5 is where the alias name begins.
        QTest::newRow("unknown alias")
            << "a: *nowhere"
            << "{}"
            << R"(YAML error at line 1, column 5: unknown alias "nowhere")";
        // The line after the header starts in column 1, no deeper than the key block, so it cannot
        // belong to the scalar.
        QTest::newRow("block scalar not indented")
            << "extra:\n  block: |-\n  , b]\n    - {k: v}\n"
            << "{}"
            << "YAML error at line 3, column 1: block scalar not indented beyond its parent";
        // One blank of indentation is enough at the top level. In the folded scalar the deeper
        // line w keeps its line break and its extra blank, and the minus strips the last break.
        // With |2 the content starts two columns beyond the parent's two, so of the five blanks
        // before v one remains as text.
        QTest::newRow("block scalars at their indentation")
            << "a: |\n x\nb:\n- |\n y\n- k: >-\n    z\n     w\nc:\n  d: |2\n     v\n"
            << R"({"version":"0.0.0","a":"x\n","b":["y\n",{"k":"z\n w"}],"c":{"d":" v\n"}})"
            << "";
        QTest::newRow("two documents") << "name: a\n---\nname: b\n"
                                       << "{}"
                                       << "YAML error at line 2, column 1: more than one document";
    }

    // Runs each row of read_data() through fromString() and checks the entries, the error flag,
    // the error text and the printed output together.
    void read() {
        QFETCH(QString, yaml);
        QFETCH(QString, json);
        QFETCH(QString, error);
        // The capture has to exist before the manifest is read, since the error is printed during
        // that call.
        StderrCapture capture;
        const ZMPubspec p = ZMPubspec::fromString(yaml);
        const QString printed = QString::fromUtf8(capture.text());
        // Both sides go through dump(), so they differ only where content or key order does.
        QCOMPARE(QString::fromStdString(p.toJson().dump()),
                 QString::fromStdString(Json::parse(json.toStdString()).dump()));
        QCOMPARE(p.hadError(), !error.isEmpty());
        QCOMPARE(p.errorText(), error);
        // No directory was passed, so the line printed before the error is "."; a successful read
        // must print nothing.
        QCOMPARE(printed, error.isEmpty() ? QString() : QStringLiteral(".\n") + error + u'\n');
    }

    void nulCharacter() {
        StderrCapture capture;
        // The NUL is appended as a QChar to make it part of the text. The é takes two bytes in
        // UTF-8 but counts as one column, which puts the NUL in column 14 of its line and not 15.
        const QString text =
            QStringLiteral("name: a\nzm_status: \u00e9x") + QChar(0) + QStringLiteral("y\n");
        const ZMPubspec p = ZMPubspec::fromString(text);
        capture.text();
        QCOMPARE(p.errorText(),
                 QStringLiteral("YAML error at line 2, column 14: NUL character in the text"));
        QVERIFY(!p.name.value());
    }

    // Malformed UTF-8 anywhere is refused before parsing, at its place; in a "%" directive
    // line it once made the parser loop for ever.
    void malformedUtf8IsRefused_data() {
        // The rows are byte arrays because converting them to QString would replace the malformed
        // bytes before the reader saw them.
        QTest::addColumn<QByteArray>("yaml");
        QTest::addColumn<QString>("error");
        // 0xBC is a continuation byte with no lead byte before it, in column 5 after "% &x".
        QTest::newRow("in a directive") << QByteArray("name: a\ndescription:\n% &x\xbc[1\n")
                                        << "YAML error at line 3, column 5: invalid UTF-8";
        // 0xE9 opens a sequence of three bytes, but a line break follows it.
        QTest::newRow("in a comment") << QByteArray("name: a # caf\xe9\n")
                                      << "YAML error at line 1, column 14: invalid UTF-8";
        // 0xC3 announces one more byte and the text ends instead, so the check must not look past
        // the end.
        QTest::newRow("a cut sequence at the end")
            << QByteArray("name: \xc3") << "YAML error at line 1, column 7: invalid UTF-8";
        // 0xC0 0xAF would encode a slash in two bytes; UTF-8 allows only the shortest form.
        QTest::newRow("an overlong form")
            << QByteArray("name: \xc0\xaf\n") << "YAML error at line 1, column 7: invalid UTF-8";
    }
    void malformedUtf8IsRefused() {
        QFETCH(QByteArray, yaml);
        QFETCH(QString, error);
        try {
            // The length is passed explicitly, so the view does not depend on a terminating zero.
            readYaml(std::string_view(yaml.constData(), std::size_t(yaml.size())));
            // Reached only if readYaml() did not throw, which would otherwise let the test pass
            // without comparing anything.
            QFAIL("read without an error");
        } catch (const YamlError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    // The reader keeps its parser between texts: every text reads the same after any other,
    // one that failed in the parser or part way through the tree among them, as on a thread
    // that has read nothing before.
    void readsTheSameAfterAnyText() {
        // The texts end in different places: two read well, the first and the empty one, while the
        // others fail on an open bracket, a duplicate key, the nesting limit, a second document
        // and an unknown alias.
        const std::vector<std::string> texts{
            "name: a\nversion: 1.0.0\ndescription: [x, {y: z}]\n",
            "name: [a\n",
            "name: a\nname: b\n",
            "a: " + std::string(150, '[') + std::string(150, ']'),
            "name: a\n---\nname: b\n",
            "a: *unknown\n",
            "",
        };
        std::vector<std::string> alone(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // A new thread has read nothing before, so its result is the reference. Joining at
            // once runs the threads one by one and keeps the captured references valid.
            std::thread([&] { alone[i] = outcome(texts[i]); }).join();
        }
        // Ensures that the failing texts really fail; otherwise the comparison below could pass
        // without covering a parser left behind by an error.
        QCOMPARE(std::count_if(alone.begin(), alone.end(),
                               [](const std::string& o) { return o.starts_with("error: "); }),
                 5);
        // Goes through all 49 ordered pairs of the seven texts, a text following itself included.
        for (const std::string& before : texts) {
            for (std::size_t i = 0; i < texts.size(); ++i) {
                // The result is not needed here; the call leaves the parser in the state that this
                // text produces.
                outcome(before);
                QCOMPARE(outcome(texts[i]), alone[i]);
            }
        }
    }

    // With a directory given, its path takes the place of the "." that read() expects, and the
    // manifest keeps the directory even though reading failed.
    void errorNamesTheDirectory() {
        StderrCapture capture;
        const ZMPubspec p = ZMPubspec::fromString(QStringLiteral("name: 1"),
                                                  QDir(QStringLiteral("/apps/Tool.app")));
        QCOMPARE(QString::fromUtf8(capture.text()),
                 QStringLiteral("/apps/Tool.app\nExpected a text for \"name\", got an integer.\n"));
        QCOMPARE(p.directory.path(), QStringLiteral("/apps/Tool.app"));
    }

    // Checks the parsed objects rather than their JSON: 1.2.3-rc.1+7 splits into major 1,
    // pre-release rc.1 and build 7, and the caret gives a compatibleWith constraint.
    void typedValues() {
        const ZMPubspec p = ZMPubspec::fromString(
            QStringLiteral("version: 1.2.3-rc.1+7\nenvironment:\n  sdk: ^3.0.0\n"));
        // QVERIFY leaves the test when it fails, so the calls through value() below do not run on
        // an unset version.
        QVERIFY(p.version.value());
        QCOMPARE(p.version.value()->major(), 1u);
        QCOMPARE(p.version.value()->preRelease(), QStringLiteral("rc.1"));
        QCOMPARE(p.version.value()->build(), QStringLiteral("7"));
        QVERIFY(p.environment.sdk.value());
        QCOMPARE(p.environment.sdk.value()->kind(), VersionConstraint::Kind::compatibleWith);
        QVERIFY(!p.environment.flutter.value());
    }

    void realNumbersAsRead() {
        // 1e400 is beyond the range of a double and becomes infinity, yet it keeps the kind real.
        const YamlNode root = readYaml("[.inf, -.Inf, .NaN, 1.50, 1e400]");
        QCOMPARE(root.items.size(), std::size_t(5));
        for (const YamlNode& item : root.items) {
            QCOMPARE(item.kind, YamlNode::Kind::real);
        }
        QVERIFY(std::isinf(toJson(root.items[0]).get<double>()));
        QVERIFY(toJson(root.items[1]).get<double>() < 0);
        QVERIFY(std::isnan(toJson(root.items[2]).get<double>()));
        // The text form is the number as it was written; going through a double would lose the
        // final zero.
        QCOMPARE(textForm(root.items[3]), QStringLiteral("1.50"));
        QVERIFY(std::isinf(toJson(root.items[4]).get<double>()));
    }

    // Integers take the narrowest fit: signed 64 bits first, then unsigned, as for
    // 18446744073709551615, which is 2^64 - 1. The hexadecimal value is 2^65 - 1, fits neither and
    // becomes a floating-point number.
    void bigIntegers() {
        const YamlNode root = readYaml(
            "[9223372036854775807, -9223372036854775808, "
            "18446744073709551615, 0x1FFFFFFFFFFFFFFFF]");
        QCOMPARE(toJson(root.items[0]).get<std::int64_t>(), INT64_MAX);
        QCOMPARE(toJson(root.items[1]).get<std::int64_t>(), INT64_MIN);
        QCOMPARE(toJson(root.items[2]).get<std::uint64_t>(), UINT64_MAX);
        QVERIFY(toJson(root.items[3]).is_number_float());
    }

    // Nine levels would expand to billions of nodes from a few hundred characters, so the limit
    // has to take effect while aliases are being expanded.
    void aliasesAreBounded() {
        StderrCapture capture;
        const ZMPubspec p = ZMPubspec::fromString(laughs(9));
        capture.text();
        QVERIFY(p.hadError());
        QVERIFY2(p.errorText().endsWith(QStringLiteral("more than 100000 nodes")),
                 qPrintable(p.errorText()));
        // The failure comes before any key is handed to the manifest, so not even the small first
        // levels show up.
        QVERIFY(p.unparsed.empty());
    }

    // Few nodes, much text: the text aliases copy is bounded by 16 MiB or ten times the input,
    // whichever is larger.
    void aliasTextIsBounded_data() {
        QTest::addColumn<int>("anchoredBytes");
        QTest::addColumn<int>("aliases");
        QTest::addColumn<bool>("refused");
        const int mib = 1 << 20;
        // The input is little more than 1 MiB, so ten times its size stays below 16 MiB and the
        // fixed bound applies. 15 aliases pass and 16 are refused.
        QTest::newRow("16 MiB from a small input") << mib << 15 << false;
        QTest::newRow("past 16 MiB from a small input") << mib << 16 << true;
        // With 2 MiB of text the tenfold bound is the larger one, a little over 20 MiB. 8 aliases
        // stay within it and 10 do not.
        QTest::newRow("ten times a large input") << 2 * mib << 8 << false;
        QTest::newRow("past ten times a large input") << 2 * mib << 10 << true;
        // 99,000 aliases stay under the limit of 100,000 nodes, so it is the text bound that must
        // stop the roughly 9 GiB of copies. The input is under 1 MiB, which makes the fixed 16 MiB
        // the bound.
        QTest::newRow("a bomb of short aliases") << 100 * 1024 << 99000 << true;
    }
    void aliasTextIsBounded() {
        QFETCH(int, anchoredBytes);
        QFETCH(int, aliases);
        QFETCH(bool, refused);
        // One long quoted text is anchored under a, and b becomes a list of aliases to it, at
        // seven bytes of input each.
        std::string text = "a: &a \"" + std::string(std::size_t(anchoredBytes), 'x') + "\"\nb:\n";
        for (int i = 0; i < aliases; ++i) {
            text += "  - *a\n";
        }
        try {
            const YamlNode root = readYaml(text);
            QVERIFY(!refused);
            // Index 1 is the second entry of the root map, b, which must hold one item for each
            // alias.
            QCOMPARE(root.valueAt(1).items.size(), std::size_t(aliases));
        } catch (const YamlError& e) {
            QVERIFY2(refused, e.what());
            // Works out the bound from the whole input, alias lines included, because the message
            // states the exact number of bytes.
            const std::size_t bound = std::max<std::size_t>(16 << 20, text.size() * 10);
            // Cutting at the first ": " removes the position in front, so the test does not depend
            // on which alias crosses the bound.
            QCOMPARE(QString::fromUtf8(e.what()).section(QStringLiteral(": "), 1),
                     QStringLiteral("aliases copy more than %1 bytes of text").arg(bound));
        }
    }

    // The counterpart of aliasesAreBounded(): l3 expands to 11,111 nodes, counting its lists,
    // which is well within the limit. l0 to l3 are unknown keys, hence four unparsed entries, and
    // l3 still has ten items because nested lists are not flattened.
    void smallAliasTreesWork() {
        const ZMPubspec p = ZMPubspec::fromString(laughs(3));
        QVERIFY(!p.hadError());
        QCOMPARE(p.unparsed.size(), std::size_t(4));
        QCOMPARE(p.toJson()["l3"].size(), std::size_t(10));
    }

    void nestingIsBounded() {
        StderrCapture capture;
        // The brackets are balanced, so the depth of 150 is the one thing wrong with this text.
        const QString deep = QStringLiteral("a: ") + QString(150, u'[') + QString(150, u']');
        const ZMPubspec p = ZMPubspec::fromString(deep);
        capture.text();
        QVERIFY(p.errorText().endsWith(QStringLiteral("nesting deeper than 100 levels")));
    }

    // Reads a whole manifest from the test data and checks counts and a few values, so changes to
    // typical.yaml have to be matched here.
    void typicalManifest() {
        QFile file(QStringLiteral(PUBSPEC_TEST_DATA "/typical.yaml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ZMPubspec p = ZMPubspec::fromString(QString::fromUtf8(file.readAll()));
        // Stops the test after a failed read, before the lines below dereference values that might
        // not be set.
        QVERIFY(!p.hadError());
        QCOMPARE(*p.name.value(), QStringLiteral("tool_suite"));
        QCOMPARE(p.dependencies.value()->size(), std::size_t(10));
        QCOMPARE(p.dev_dependencies.value()->size(), std::size_t(2));
        QCOMPARE(p.flutter.assets.value()->size(), std::size_t(1));
        // The entries under assets are split into two lists, plain paths and those bound to
        // platforms, with one of each in this manifest.
        QCOMPARE(p.flutter.platform_assets.value()->size(), std::size_t(1));
        QCOMPARE(p.flutter.fonts.value()->size(), std::size_t(1));
        QCOMPARE(p.zm_before_make.value()->size(), std::size_t(2));
        QCOMPARE(*p.msix_config.display_name.value(), QStringLiteral("Tool Suite"));
        // A known key that the reader stopped recognising would turn up in unparsed and raise this
        // count.
        QCOMPARE(p.unparsed.size(), std::size_t(1));
        QCOMPARE(p.unparsed[0].first, QStringLiteral("build_notes"));
    }
};

// The test class is declared in a .cpp file, so the .moc generated from it is included below to
// supply its meta-object code.
SKARVEL_TEST_GUILESS_MAIN(TestPubspecReader)
#include "test_pubspec_reader.moc"
