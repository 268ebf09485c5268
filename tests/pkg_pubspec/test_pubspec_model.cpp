/*
 * Exercises the manifest model by hand, without parsing any YAML: the tests construct entries, set
 * values and then ask for presence, JSON, text form or sort key. Presence and writing are separate
 * questions, because a required entry reports itself present while it still has nothing to write.
 * Entries add themselves to a JSON map that the caller passes in, and the composite types decide
 * their own presence from the fields they hold. Each test builds its own objects, so the tests
 * share no state and can run in any order.
 */
#include "pkg_pubspec/vo/git_dependency.h"
#include "pkg_pubspec/vo/hosted_dependency.h"
#include "pkg_pubspec/vo/path_dependency.h"
#include "pkg_pubspec/vo/sdk_dependency.h"
#include "pkg_pubspec/zm_pubspec.h"

#include <QtTest>
#include "skarvel_test_main.h"

using namespace pkg_pubspec;

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name.
class TestPubspecModel : public QObject {
    Q_OBJECT

private slots:
    void newManifestPresence() {
        const ZMPubspec p(QDir(QStringLiteral(".")));
        // Required entries count as present even without a value.
        QVERIFY(p.name.isPresent());
        QVERIFY(p.version.isPresent());
        QVERIFY(p.description.isPresent());
        // The three required entries are present above yet hold no value here, which is why the
        // dump at the end can still be an empty object.
        QVERIFY(!p.name.value() && !p.version.value() && !p.description.value());
        for (const auto* entry :
             {&p.publish_to, &p.homepage, &p.repository, &p.issue_tracker, &p.documentation}) {
            // One check serves several entries, so the key is passed as the message to show which
            // one failed.
            QVERIFY2(!entry->isPresent(), qPrintable(entry->key()));
        }
        QVERIFY(!p.zm_status.isPresent());
        QVERIFY(!p.funding.isPresent() && !p.false_secrets.isPresent());
        for (const auto* list :
             {&p.topics, &p.ignored_advisories, &p.zm_package_authors, &p.zm_formatting,
              &p.zm_after_analyze, &p.zm_after_generate, &p.zm_after_make, &p.zm_after_get,
              &p.zm_before_analyze, &p.zm_before_generate, &p.zm_before_make, &p.zm_before_get}) {
            QVERIFY2(!list->isPresent(), qPrintable(list->key()));
        }
        QVERIFY(!p.dependencies.isPresent() && !p.zm_dependency_overrides.isPresent());
        QVERIFY(!p.executables.isPresent() && !p.platforms.isPresent());
        QVERIFY(!p.screenshots.isPresent());
        QVERIFY(!p.msix_config.isPresent());
        QVERIFY(p.environment.isPresent());
        QVERIFY(p.unparsed.empty());
        // Nothing has a value, so nothing is written.
        QCOMPARE(p.toJson().dump(), std::string("{}"));
    }

    // An optional entry needs a non-empty text to be present, while a required one is present
    // whatever it holds.
    void keyValuePresence_data() {
        QTest::addColumn<bool>("optional");
        QTest::addColumn<int>("value");  // 0 unset, 1 empty text, 2 text
        QTest::addColumn<bool>("present");
        QTest::newRow("optional unset") << true << 0 << false;
        QTest::newRow("optional empty text") << true << 1 << false;
        QTest::newRow("optional text") << true << 2 << true;
        QTest::newRow("required unset") << false << 0 << true;
        QTest::newRow("required empty text") << false << 1 << true;
    }

    void keyValuePresence() {
        QFETCH(bool, optional);
        QFETCH(int, value);
        KeyValue<QString> entry(QStringLiteral("k"), optional);
        if (value > 0) {
            // Code 0 never gets here, so that entry stays unset; code 1 sets a value that has no
            // characters.
            entry.setValue(value == 1 ? QString() : QStringLiteral("x"));
        }
        QTEST(entry.isPresent(), "present");
    }

    // Presence of a flag depends on whether it was set, not on its truth, so an explicit false
    // still reaches the JSON.
    void falseIsPresent() {
        KeyValue<bool> flag(QStringLiteral("generate"), true);
        flag.setValue(false);
        QVERIFY(flag.isPresent());
        Json map = Json::object();
        flag.toJson(map);
        const std::string expected = R"({"generate":false})";
        QCOMPARE(map.dump(), expected);
    }

    // For a list, being set is enough: an empty list counts as present, unlike the empty text of
    // an optional entry.
    void emptyListIsPresent() {
        KeyList<QString> list(QStringLiteral("topics"), true);
        QVERIFY(!list.isPresent());
        list.setValue({});
        QVERIFY(list.isPresent());
    }

    // The leading digit ranks the kind above the name: hosted 0, SDK 1, path 2, git 4.
    void sortKeys() {
        QCOMPARE(HostedDependency(QStringLiteral("b")).sortKey(), QStringLiteral("0: b"));
        QCOMPARE(SdkDependency(QStringLiteral("flutter")).sortKey(), QStringLiteral("1: flutter"));
        QCOMPARE(PathDependency(QStringLiteral("c")).sortKey(), QStringLiteral("2: c"));
        QCOMPARE(GitDependency(QStringLiteral("a")).sortKey(), QStringLiteral("4: a"));
        QVERIFY(!HostedDependency(QStringLiteral("x")).optional());
    }

    // The items go in as git a, hosted b, path c, with sort keys "4: a", "0: b" and "2: c". The
    // output is therefore b, c, a, where sorting by name alone would give a, b, c.
    void mixedDependenciesSortByKind() {
        Dependencies list;
        std::vector<std::unique_ptr<Dependency>> items;
        auto git = std::make_unique<GitDependency>(QStringLiteral("a"));
        git->setValue(Uri::tryParse(QStringLiteral("https://git.example.com/a.git")));
        auto hosted = std::make_unique<HostedDependency>(QStringLiteral("b"));
        hosted->setValue(*VersionConstraint::tryParse(QStringLiteral("^1.0.0")));
        auto path = std::make_unique<PathDependency>(QStringLiteral("c"));
        path->setValue(Uri::tryParse(QStringLiteral("../c")));
        // The vector holds unique_ptrs, so ownership moves into it here and on into the list with
        // setValue(); the local pointers are null afterwards.
        items.push_back(std::move(git));
        items.push_back(std::move(hosted));
        items.push_back(std::move(path));
        list.setValue(std::move(items));
        Json map = Json::object();
        list.toJson(map);
        const std::string expected = R"({"dependencies":{"b":"^1.0.0","c":{"path":"../c"},)"
                                     R"("a":{"git":"https://git.example.com/a.git"}}})";
        QCOMPARE(map.dump(), expected);
    }

    // Either field is enough on its own: a path without a description, or a description without a
    // path.
    void screenshotPresence() {
        Screenshot shot;
        QVERIFY(!shot.isPresent());
        shot.path.setValue(Uri::tryParse(QStringLiteral("shots/a.png")));
        QVERIFY(shot.isPresent());
        Screenshot described;
        described.description.setValue(QStringLiteral("Main window"));
        QVERIFY(described.isPresent());
    }

    // display_name decides for the whole block. Two other entries are set, yet toJson() adds
    // nothing to the map until it has a value.
    void msixNeedsDisplayName() {
        MsixConfig config;
        config.publisher_display_name.setValue(QStringLiteral("Studio"));
        config.install_certificate.setValue(true);
        QVERIFY(!config.isPresent());
        Json map = Json::object();
        config.toJson(map);
        QVERIFY(map.empty());
        config.display_name.setValue(QStringLiteral("Tool"));
        QVERIFY(config.isPresent());
    }

    void platformAssetPresence() {
        PlatformAsset asset;
        asset.path.setValue(QStringLiteral("assets/mac/"));
        QVERIFY(!asset.isPresent());
        // A set but empty platform list is not enough, although a plain KeyList would count as
        // present in that state.
        asset.platforms.setValue({});
        QVERIFY(!asset.isPresent());
        asset.platforms.setValue({QStringLiteral("macos")});
        QVERIFY(asset.isPresent());
    }

    void valueObjectTexts() {
        KeyValue<QString> name(QStringLiteral("name"), false);
        QCOMPARE(name.toString(), QStringLiteral("name: null"));
        name.setValue(QStringLiteral("tool"));
        QCOMPARE(name.toString(), QStringLiteral("name: tool"));

        KeyList<QString> topics(QStringLiteral("topics"), true);
        QCOMPARE(topics.toString(), QStringLiteral("topics:\nnull"));
        // Set as b, a and printed as b, a: toString() keeps the order given.
        topics.setValue({QStringLiteral("b"), QStringLiteral("a")});
        QCOMPARE(topics.toString(), QStringLiteral("topics:\n  - b\n  - a\n"));

        FontAsset font;
        font.asset.setValue(Uri::tryParse(QStringLiteral("fonts/a.ttf")));
        font.weight.setValue(QStringLiteral("700"));
        QCOMPARE(font.toString(), QStringLiteral("asset: fonts/a.ttf, style: null, weight: 700"));

        FontFamily family;
        family.family.setValue(QStringLiteral("Inter"));
        // The family's text embeds the text of each font as an indented list item, so a change to
        // FontAsset's format shows up here too.
        family.fonts.setValue({font});
        QCOMPARE(family.toString(),
                 QStringLiteral("family: Inter, fonts:\n  - asset: fonts/a.ttf, style: null, "
                                "weight: 700\n"));

        PlatformAsset asset;
        asset.path.setValue(QStringLiteral("assets/mac/"));
        asset.platforms.setValue({QStringLiteral("macos")});
        QCOMPARE(asset.toString(),
                 QStringLiteral("- path: assets/mac/\n  platforms:\n  - macos\n"));
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestPubspecModel)
#include "test_pubspec_model.moc"
