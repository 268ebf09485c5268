/*
 * Reads a package manifest from YAML text into a ZMPubspec and writes it back as JSON or YAML.
 * fromString hands the object to PubspecParse, which turns the text into a node tree and runs one
 * routine per top-level key; a routine looks its key up, converts the value into the matching
 * field and notes the key in a shared list. Text keys missing from that list go to unparsed at the
 * end, so toJson can still write them. Errors are thrown as exceptions that end the reading;
 * fromString catches them, reports them and returns the object with whatever was filled so far.
 */
#include "pkg_pubspec/zm_pubspec.h"

#include "pkg_core/exceptions/not_implemented_exception.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_pubspec/utils/yaml_reader.h"
#include "pkg_pubspec/utils/yaml_writer.h"
#include "pkg_pubspec/vo/git_dependency.h"
#include "pkg_pubspec/vo/hosted_dependency.h"
#include "pkg_pubspec/vo/path_dependency.h"
#include "pkg_pubspec/vo/sdk_dependency.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace pkg_pubspec {

namespace {

// An error of the manifest's content; its message is the error's text.
class ReadError : public std::runtime_error {
public:
    // The message is stored as UTF-8, which is why fromString turns what() back with fromUtf8.
    explicit ReadError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The size is passed along because a string_view need not end in a null character.
QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// Raised when a value has a shape for which the routine has no branch, such as a list under
// "dependencies". Since it never returns, code after a call may rely on the shape that was
// checked.
[[noreturn]] void notImplemented() {
    throw pkg_core::NotImplementedException();
}

// A null pointer, meaning the key is absent, is reported as the null kind, so a missing required
// key and one with an empty value give the same message.
[[noreturn]] void wrongKind(std::string_view key, const char* expected, const YamlNode* node) {
    // All three texts go into one arg call, which fills the places in a single pass; a key that
    // itself contains %1 is not expanded again.
    throw ReadError(QStringLiteral("Expected %1 for \"%2\", got %3.")
                        .arg(QLatin1String(expected), keyText(key),
                             QLatin1String(kindName(node ? node->kind : YamlNode::Kind::null))));
}

// A text, or nothing for an absent key or a null value; anything else is an error.
std::optional<QString> textOrNothing(const YamlNode* node, std::string_view key) {
    if (node == nullptr || node->isNull()) {
        return std::nullopt;
    }
    if (!node->isText()) {
        wrongKind(key, "a text", node);
    }
    return node->toQString();
}

// Stricter than textOrNothing: an absent key or a null value is an error here too.
QString requiredText(const YamlNode* node, std::string_view key) {
    if (node == nullptr || !node->isText()) {
        wrongKind(key, "a text", node);
    }
    return node->toQString();
}

// Turns the empty result of tryParse into an error. An empty text counts as invalid as well, so a
// package that takes every version has to say "any".
VersionConstraint parseConstraint(const QString& text) {
    auto constraint = VersionConstraint::tryParse(text);
    if (!constraint) {
        throw ReadError(QStringLiteral("Invalid version constraint \"%1\".").arg(text));
    }
    return std::move(*constraint);
}

// Makes no check of the node's kind: whatever does not read as exactly "true" gives false, not an
// error.
bool isTrue(const YamlNode& node) {
    return textForm(node) == u"true";
}

// Keeps the order and drops items that are not texts, so the result can be shorter than the list:
// [a, [b], c] gives a and c.
std::vector<QString> textItems(const YamlNode& list) {
    std::vector<QString> texts;
    texts.reserve(list.items.size());
    for (const YamlNode& item : list.items) {
        if (item.isText()) {
            texts.push_back(item.toQString());
        }
    }
    return texts;
}

// Drops an item for either of two reasons: it is not a text, or the text is not a URI reference.
// parseAssets counts on the first, as its list may also hold maps.
std::vector<Uri> uriItems(const YamlNode& list) {
    std::vector<Uri> uris;
    uris.reserve(list.items.size());
    for (const YamlNode& item : list.items) {
        if (item.isText()) {
            if (auto uri = Uri::tryParse(item.toQString())) {
                uris.push_back(std::move(*uri));
            }
        }
    }
    return uris;
}

// Fills a manifest from YAML text, one routine per key; the first error ends the reading.
class PubspecParse {
public:
    explicit PubspecParse(ZMPubspec& pubspec) : p_(pubspec) {}

    // Works through the node tree in three stages: read the text, run the key routines, then
    // collect the leftovers. The leftovers come last because they need the complete list of known
    // keys and move values out of the tree.
    ZMPubspec& parse(const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // The view borrows the memory of bytes, so bytes has to stay alive while the reader runs.
        YamlNode root = readYaml(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        // A root that is not a map ends the reading without an error and leaves the manifest as it
        // was; even the default version is not set then.
        if (!root.isMap()) {
            return p_;
        }
        // Holds views, not copies, so a key pushed here must outlive this call. The routines push
        // string literals, which do.
        Known known;
        // The order of these calls, not the order of keys in the text, decides which error is met
        // first and which fields are filled by then. With a bad version and a bad dependency, only
        // the version is reported.
        parseName(root, known);
        parseVersion(root, known);
        parseDescription(root, known);
        parseEnvironment(root, known);
        parsePublishTo(root, known);
        parseHomepage(root, known);
        parseRepository(root, known);
        parseIssueTracker(root, known);
        parseDocumentation(root, known);
        parseFunding(root, known);
        parseDependencies(root, known, p_.dependencies, "dependencies");
        parseDependencies(root, known, p_.dev_dependencies, "dev_dependencies");
        parseDependencies(root, known, p_.dependency_overrides, "dependency_overrides");
        parseExecutables(root, known);
        parsePlatforms(root, known);
        parseFalseSecrets(root, known);
        parseScreenshots(root, known);
        parseTopics(root, known);
        parseIgnoredAdvisories(root, known);
        parsePackageAuthors(root, known);
        parseStatus(root, known);
        parseFlutter(root, known);
        parseFormatting(root, known);
        parseMsixConfig(root, known);
        // The zm_ lists have the same form as the plain dependency lists and share their routine;
        // only the target field and the key differ.
        parseDependencies(root, known, p_.zm_dependencies, "zm_dependencies");
        parseDependencies(root, known, p_.zm_dev_dependencies, "zm_dev_dependencies");
        parseDependencies(root, known, p_.zm_dependency_overrides, "zm_dependency_overrides");
        parseTextList(root, known, p_.zm_after_analyze, "zm_after_analyze");
        parseTextList(root, known, p_.zm_after_generate, "zm_after_generate");
        parseTextList(root, known, p_.zm_after_get, "zm_after_get");
        parseTextList(root, known, p_.zm_after_make, "zm_after_make");
        parseTextList(root, known, p_.zm_before_analyze, "zm_before_analyze");
        parseTextList(root, known, p_.zm_before_generate, "zm_before_generate");
        parseTextList(root, known, p_.zm_before_get, "zm_before_get");
        parseTextList(root, known, p_.zm_before_make, "zm_before_make");

        p_.unparsed.clear();
        // A map keeps its keys and values alternating in items: entry i has its key at 2 * i and
        // its value at 2 * i + 1, so the third entry sits at 4 and 5.
        for (std::size_t i = 0; i < root.mapSize(); ++i) {
            YamlNode& key = root.items[2 * i];
            // A key that is not a text is passed over, since unparsed stores its keys as QString.
            if (key.isText() && std::find(known.begin(), known.end(), key.text) == known.end()) {
                // The value is moved out, which leaves the tree unfit for another lookup; no
                // routine may run after this loop.
                p_.unparsed.emplace_back(key.toQString(), std::move(root.items[2 * i + 1]));
            }
        }
        return p_;
    }

private:
    using Known = std::vector<std::string_view>;

    void parseName(const YamlNode& root, Known& known) { parseText(root, known, p_.name, "name"); }

    void parseVersion(const YamlNode& root, Known& known) {
        const YamlNode* node = root.find("version");
        // An absent or null version reads as 0.0.0, so a manifest whose reading gets past this
        // point has a version.
        QString text = QStringLiteral("0.0.0");
        if (node != nullptr && !node->isNull()) {
            text = requiredText(node, "version");
        }
        auto version = SemanticVersion::tryParse(text);
        if (!version) {
            throw ReadError(QStringLiteral("Invalid version \"%1\".").arg(text));
        }
        p_.version.setValue(std::move(*version));
        // Noted even when the key is absent, which is harmless: the list is only compared with
        // keys that the root does hold.
        known.push_back("version");
    }

    void parseDescription(const YamlNode& root, Known& known) {
        parseText(root, known, p_.description, "description");
    }

    void parseEnvironment(const YamlNode& root, Known& known) {
        const YamlNode* node = root.find("environment");
        if (node == nullptr) {
            return;
        }
        if (!node->isMap()) {
            notImplemented();
        }
        // Pointers are listed so that setValue changes the manifest's own entries and not copies.
        // Each entry supplies the name to look up, so the name is not repeated here.
        for (auto* entry : {&p_.environment.sdk, &p_.environment.flutter}) {
            const std::string name = entry->key().toStdString();
            const YamlNode* value = node->find(name);
            // A null constraint is treated like an absent one and leaves the entry as it was.
            if (value != nullptr && !value->isNull()) {
                entry->setValue(parseConstraint(requiredText(value, name)));
            }
        }
        // The whole section counts as known, so keys in it other than the two above do not reach
        // unparsed.
        known.push_back("environment");
    }

    void parsePublishTo(const YamlNode& root, Known& known) {
        parseUri(root, known, p_.publish_to, "publish_to");
    }
    void parseHomepage(const YamlNode& root, Known& known) {
        parseUri(root, known, p_.homepage, "homepage");
    }
    void parseRepository(const YamlNode& root, Known& known) {
        parseUri(root, known, p_.repository, "repository");
    }
    void parseIssueTracker(const YamlNode& root, Known& known) {
        parseUri(root, known, p_.issue_tracker, "issue_tracker");
    }
    void parseDocumentation(const YamlNode& root, Known& known) {
        parseUri(root, known, p_.documentation, "documentation");
    }

    void parseFunding(const YamlNode& root, Known& known) {
        parseUriList(root, known, p_.funding, "funding");
    }
    void parseFalseSecrets(const YamlNode& root, Known& known) {
        parseUriList(root, known, p_.false_secrets, "false_secrets");
    }

    void parseTopics(const YamlNode& root, Known& known) {
        parseTextList(root, known, p_.topics, "topics");
    }
    void parseIgnoredAdvisories(const YamlNode& root, Known& known) {
        parseTextList(root, known, p_.ignored_advisories, "ignored_advisories");
    }
    void parsePackageAuthors(const YamlNode& root, Known& known) {
        parseTextList(root, known, p_.zm_package_authors, "zm_package_authors");
    }
    void parseFormatting(const YamlNode& root, Known& known) {
        parseTextList(root, known, p_.zm_formatting, "zm_formatting");
    }

    void parseStatus(const YamlNode& root, Known& known) {
        parseText(root, known, p_.zm_status, "zm_status");
    }

    // Reads one map of package names to sources. The packages are gathered in a local vector and
    // handed over at the end, so an error in one of them leaves the list as it was before the
    // call.
    void parseDependencies(const YamlNode& root, Known& known, DependencyList& list,
                           std::string_view key) {
        const YamlNode* node = root.find(key);
        if (node == nullptr) {
            return;
        }
        // A section with its heading but no packages is valid. The key is noted so that it does
        // not turn up in unparsed with a null value.
        if (node->isNull()) {
            known.push_back(key);
            return;
        }
        if (!node->isMap()) {
            notImplemented();
        }
        std::vector<std::unique_ptr<Dependency>> dependencies;
        for (std::size_t i = 0; i < node->mapSize(); ++i) {
            const YamlNode& name = node->keyAt(i);
            // A bad package name is an error, unlike a bad key in the maps of executables or
            // platforms, which is skipped.
            if (!name.isText()) {
                throw ReadError(QStringLiteral("Expected a text for a package name in \"%1\", "
                                               "got %2.")
                                    .arg(keyText(key), QLatin1String(kindName(name.kind))));
            }
            if (auto dependency = parseDependency(name.toQString(), node->valueAt(i))) {
                dependencies.push_back(std::move(dependency));
            }
        }
        // When the map is empty or all its sources are null, the list is left untouched and not
        // set to an empty one.
        if (!dependencies.empty()) {
            list.setValue(std::move(dependencies));
        }
        known.push_back(key);
    }

    // One package's source; nothing for a null one.
    static std::unique_ptr<Dependency> parseDependency(const QString& name,
                                                       const YamlNode& source) {
        if (source.isNull()) {
            return nullptr;
        }
        // The short form: "foo: ^1.2.3" is a hosted package with just a constraint and no server.
        if (source.isText()) {
            auto hosted = std::make_unique<HostedDependency>(name);
            hosted->setValue(parseConstraint(source.toQString()));
            return hosted;
        }
        if (!source.isMap()) {
            notImplemented();
        }
        // The order of the checks from here on decides between sources when a map holds several of
        // these keys: "hosted" comes first, then "path" without "url", then "sdk", and the git
        // forms last.
        if (const YamlNode* server = source.find("hosted")) {
            auto hosted = std::make_unique<HostedDependency>(name);
            if (server->isMap()) {
                // The address is required, but a text that tryParse refuses is passed on as
                // nothing; only the constraint below raises an error for bad text.
                hosted->hosted.setValue(Uri::tryParse(requiredText(server->find("url"), "url")));
                const YamlNode* inner = server->find("version");
                // A version inside "hosted" wins over one beside it. An absent or null inner
                // version falls back to the outer one, and if that is missing too, requiredText
                // gets a null pointer and throws.
                const YamlNode* version =
                    inner != nullptr && !inner->isNull() ? inner : source.find("version");
                hosted->setValue(parseConstraint(requiredText(version, "version")));
            } else if (server->isText()) {
                hosted->hosted.setValue(Uri::tryParse(server->toQString()));
                hosted->setValue(parseConstraint(requiredText(source.find("version"), "version")));
            } else {
                notImplemented();
            }
            return hosted;
        }
        // A path next to "url" is not a local package but a directory in a git repository, so such
        // a map is left for the git branch below.
        if (const YamlNode* path = source.find("path"); path != nullptr && !source.find("url")) {
            auto local = std::make_unique<PathDependency>(name);
            local->setValue(Uri::tryParse(requiredText(path, "path")));
            return local;
        }
        if (const YamlNode* sdk = source.find("sdk")) {
            auto fromSdk = std::make_unique<SdkDependency>(name);
            fromSdk->setValue(textOrNothing(sdk, "sdk"));
            return fromSdk;
        }
        // Points at the map that holds ref and path. For "git: {url: X, ref: main}" it moves to
        // the inner map; for the flat "url: X, ref: main" it stays on the source itself.
        const YamlNode* details = &source;
        auto git = std::make_unique<GitDependency>(name);
        if (const YamlNode* repository = source.find("git")) {
            if (repository->isMap()) {
                git->setValue(Uri::tryParse(requiredText(repository->find("url"), "url")));
                details = repository;
            } else if (repository->isText()) {
                git->setValue(Uri::tryParse(repository->toQString()));
            } else {
                notImplemented();
            }
        } else if (const YamlNode* url = source.find("url")) {
            // The flat form without a "git" key: a lone "url" is read as a git address.
            git->setValue(Uri::tryParse(requiredText(url, "url")));
        } else {
            notImplemented();
        }
        git->ref.setValue(textOrNothing(details->find("ref"), "ref"));
        git->path.setValue(textOrNothing(details->find("path"), "path"));
        return git;
    }

    // Takes two forms, a list of one-entry maps or a single map, and gives the same result for
    // both: "- tool: main" and "tool: main" each make an executable tool with the value main. A
    // null value keeps the name and sets no value.
    void parseExecutables(const YamlNode& root, Known& known) {
        const YamlNode* node = root.find("executables");
        if (node == nullptr) {
            return;
        }
        std::vector<Executable> executables;
        if (node->isList()) {
            for (const YamlNode& item : node->items) {
                // An empty map has no first entry, so it has to be skipped before keyAt(0).
                if (!item.isMap() || item.mapSize() == 0) {
                    continue;
                }
                // Only the first entry of a list item is read; further entries in the same map are
                // ignored.
                const YamlNode& name = item.keyAt(0);
                if (!name.isText()) {
                    wrongKind("executables", "a text as the name", &name);
                }
                executables.emplace_back(name.toQString());
                // The executable's name serves as the key in the error text, so a wrong value is
                // reported under the name it belongs to.
                executables.back().setValue(textOrNothing(&item.valueAt(0), name.text));
            }
        } else if (node->isMap()) {
            for (std::size_t i = 0; i < node->mapSize(); ++i) {
                const YamlNode& name = node->keyAt(i);
                if (name.isText()) {
                    executables.emplace_back(name.toQString());
                    executables.back().setValue(textOrNothing(&node->valueAt(i), name.text));
                }
            }
        } else {
            notImplemented();
        }
        p_.executables.setValue(std::move(executables));
        known.push_back("executables");
    }

    void parsePlatforms(const YamlNode& root, Known& known) {
        const YamlNode* node = root.find("platforms");
        if (node == nullptr) {
            return;
        }
        // In the map form the keys are the platforms and the values are not looked at: "android:"
        // and "ios:" with nothing after them give two platforms.
        std::vector<TargetPlatform> platforms;
        if (node->isMap()) {
            for (std::size_t i = 0; i < node->mapSize(); ++i) {
                if (node->keyAt(i).isText()) {
                    platforms.emplace_back(node->keyAt(i).toQString());
                }
            }
        } else if (node->isList()) {
            for (const YamlNode& item : node->items) {
                if (item.isText()) {
                    platforms.emplace_back(item.toQString());
                }
            }
        } else {
            notImplemented();
        }
        p_.platforms.setValue(std::move(platforms));
        known.push_back("platforms");
    }

    // An item that is not a map is skipped, but a map without a path is an error that drops the
    // whole list, because the list is only set after the loop.
    void parseScreenshots(const YamlNode& root, Known& known) {
        const YamlNode* node = root.find("screenshots");
        if (node == nullptr) {
            return;
        }
        if (!node->isList()) {
            notImplemented();
        }
        std::vector<Screenshot> screenshots;
        for (const YamlNode& item : node->items) {
            if (!item.isMap()) {
                continue;
            }
            Screenshot screenshot;
            screenshot.description.setValue(textOrNothing(item.find("description"), "description"));
            screenshot.path.setValue(Uri::tryParse(requiredText(item.find("path"), "path")));
            screenshots.push_back(std::move(screenshot));
        }
        p_.screenshots.setValue(std::move(screenshots));
        known.push_back("screenshots");
    }

    // Sets each setting only when its key is present, so absent ones keep the state they had.
    // Assets and fonts have routines of their own, which write straight into p_.flutter.
    void parseFlutter(const YamlNode& root, Known& known) {
        const YamlNode* node = root.find("flutter");
        if (node == nullptr) {
            return;
        }
        if (node->isNull()) {
            known.push_back("flutter");
            return;
        }
        if (!node->isMap()) {
            notImplemented();
        }
        Flutter& flutter = p_.flutter;
        if (const YamlNode* value = node->find("uses-material-design")) {
            flutter.uses_material_design.setValue(isTrue(*value));
        }
        if (const YamlNode* value = node->find("generate")) {
            flutter.generate.setValue(isTrue(*value));
        }
        if (const YamlNode* assets = node->find("assets")) {
            parseAssets(*assets);
        }
        if (const YamlNode* fonts = node->find("fonts")) {
            parseFonts(*fonts);
        }
        known.push_back("flutter");
    }

    void parseAssets(const YamlNode& assets) {
        if (!assets.isList()) {
            notImplemented();
        }
        Flutter& flutter = p_.flutter;
        // The list is read twice: here for the plain paths, and in the loop below for the maps
        // that tie a path to platforms.
        flutter.assets.setValue(uriItems(assets));
        for (const YamlNode& item : assets.items) {
            if (!item.isMap()) {
                continue;
            }
            // The push_back below needs a list to add to. It is made at the first map item, so
            // assets given as plain paths alone leave platform_assets untouched.
            if (!flutter.platform_assets.value()) {
                flutter.platform_assets.setValue({});
            }
            PlatformAsset asset;
            asset.path.setValue(textOrNothing(item.find("path"), "path"));
            if (const YamlNode* platforms = item.find("platforms")) {
                // The platforms of one asset must be a list, even for a single platform; textItems
                // then drops what is not a text.
                if (!platforms->isList()) {
                    wrongKind("platforms", "a list", platforms);
                }
                asset.platforms.setValue(textItems(*platforms));
            }
            if (asset.isPresent()) {
                flutter.platform_assets.value()->push_back(std::move(asset));
            }
        }
    }

    void parseFonts(const YamlNode& fonts) {
        if (!fonts.isList()) {
            notImplemented();
        }
        std::vector<FontFamily> families;
        for (const YamlNode& item : fonts.items) {
            // Stricter than the font files further down: a family that is not a map ends the
            // reading, while a file that is not a map is skipped.
            if (!item.isMap()) {
                notImplemented();
            }
            const YamlNode* family = item.find("family");
            // An item without the key is left out. A key with a null value stays, as a family with
            // no name but possibly with files.
            if (family == nullptr) {
                continue;
            }
            FontFamily fontFamily;
            fontFamily.family.setValue(textOrNothing(family, "family"));
            // This is the inner "fonts" key, the files of one family. If it is absent, the family
            // is kept and its files are left unset.
            if (const YamlNode* files = item.find("fonts")) {
                if (!files->isList()) {
                    notImplemented();
                }
                std::vector<FontAsset> assets;
                for (const YamlNode& file : files->items) {
                    if (file.isMap()) {
                        assets.push_back(parseFontAsset(file));
                    }
                }
                fontFamily.fonts.setValue(std::move(assets));
            }
            families.push_back(std::move(fontFamily));
        }
        p_.flutter.fonts.setValue(std::move(families));
    }

    // Reads one font file. A missing or null asset counts as an empty text and is not an error.
    static FontAsset parseFontAsset(const YamlNode& file) {
        FontAsset asset;
        asset.asset.setValue(
            Uri::tryParse(textOrNothing(file.find("asset"), "asset").value_or(QString())));
        for (auto* entry : {&asset.style, &asset.weight}) {
            const YamlNode* value = file.find(entry->key().toStdString());
            if (value != nullptr && !value->isNull()) {
                // Uses the text form and not requiredText, so that a weight written as the number
                // 700 is taken whatever kind of node it is.
                entry->setValue(textForm(*value));
            }
        }
        return asset;
    }

    void parseMsixConfig(const YamlNode& root, Known& known) {
        const YamlNode* node = root.find("msix_config");
        if (node == nullptr) {
            return;
        }
        if (!node->isMap()) {
            notImplemented();
        }
        MsixConfig& config = p_.msix_config;
        // A new text setting has to be added to this list to be read, as the section is marked as
        // known as a whole and a setting left out here would not show up in unparsed.
        for (KeyValue<QString>* entry :
             {&config.display_name, &config.publisher_display_name, &config.identity_name,
              &config.msix_version, &config.logo_path, &config.output_path, &config.output_name,
              &config.certificate_path, &config.certificate_password, &config.capabilities}) {
            const std::string key = entry->key().toStdString();
            if (const YamlNode* value = node->find(key)) {
                // A key that is present but null clears the entry to nothing, whereas an absent
                // key leaves it alone.
                entry->setValue(textOrNothing(value, key));
            }
        }
        if (const YamlNode* value = node->find("install_certificate")) {
            config.install_certificate.setValue(isTrue(*value));
        }
        known.push_back("msix_config");
    }

    // Shared by the single-text keys: a text or nothing.
    void parseText(const YamlNode& root, Known& known, KeyValue<QString>& entry,
                   std::string_view key) {
        const YamlNode* node = root.find(key);
        if (node == nullptr) {
            return;
        }
        // A null value is stored as nothing and the key still counts as known.
        entry.setValue(textOrNothing(node, key));
        known.push_back(key);
    }

    // Shared by the address keys: a text, nothing counting as "", read leniently.
    void parseUri(const YamlNode& root, Known& known, KeyValue<Uri>& entry, std::string_view key) {
        const YamlNode* node = root.find(key);
        if (node == nullptr) {
            return;
        }
        // A text that is not a URI reference becomes nothing and raises no error, but a value that
        // is no text at all still throws inside textOrNothing.
        entry.setValue(Uri::tryParse(textOrNothing(node, key).value_or(QString())));
        known.push_back(key);
    }

    // Shared by the list keys: a list is required; its items are converted by `items`,
    // which drops what does not fit.
    template <class T>
    void parseList(const YamlNode& root, Known& known, KeyList<T>& list, std::string_view key,
                   std::vector<T> (*items)(const YamlNode&)) {
        const YamlNode* node = root.find(key);
        if (node == nullptr) {
            return;
        }
        // A null value is not a list, so a bare "topics:" ends the reading here, while a bare
        // "dependencies:" is accepted.
        if (!node->isList()) {
            notImplemented();
        }
        list.setValue(items(*node));
        known.push_back(key);
    }

    void parseUriList(const YamlNode& root, Known& known, KeyList<Uri>& list,
                      std::string_view key) {
        parseList(root, known, list, key, &uriItems);
    }

    void parseTextList(const YamlNode& root, Known& known, KeyList<QString>& list,
                       std::string_view key) {
        parseList(root, known, list, key, &textItems);
    }

    // The manifest is filled in place, so fields set before an error stay set. It must outlive
    // this object.
    ZMPubspec& p_;
};

void reportError(const QString& directory, const QString& error) {
    pkg_core::toStandardError(directory + u'\n' + error);
}

}  // namespace

// Inside the parentheses the name means the parameter, which hides the member; outside them it
// means the member.
ZMPubspec::ZMPubspec(QDir directory) : directory(std::move(directory)) {}

ZMPubspec ZMPubspec::fromString(const QString& text) {
    return fromString(text, QDir(QStringLiteral(".")));
}

// Does not throw for bad content: the caller gets an object in either case and learns of a failure
// from the stored error text. With an invalid version, for example, the name is already set while
// the description and all later fields are not.
ZMPubspec ZMPubspec::fromString(const QString& text, const QDir& directory) {
    ZMPubspec pubspec(directory);
    QString error;
    try {
        // The returned reference is not needed, as it refers to the same pubspec that was passed
        // in.
        PubspecParse(pubspec).parse(text);
    } catch (const pkg_core::NotImplementedException& e) {
        error = e.toString();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error");
    }
    if (!error.isEmpty()) {
        // The directory goes with the message because the error text itself does not say which
        // manifest it came from.
        reportError(directory.path(), error);
        pubspec.errorText_ = error;
    }
    return pubspec;
}

// Lets each field add itself to one shared object under its own key. A new field needs a line here
// as well as a routine in PubspecParse, or it would be read but not written.
Json ZMPubspec::toJson() const {
    Json map = Json::object();
    name.toJson(map);
    version.toJson(map);
    description.toJson(map);
    publish_to.toJson(map);
    homepage.toJson(map);
    repository.toJson(map);
    issue_tracker.toJson(map);
    documentation.toJson(map);
    funding.toJson(map);
    environment.toJson(map);
    executables.toJson(map);
    platforms.toJson(map);
    false_secrets.toJson(map);
    screenshots.toJson(map);
    topics.toJson(map);
    ignored_advisories.toJson(map);
    dependencies.toJson(map);
    dev_dependencies.toJson(map);
    dependency_overrides.toJson(map);
    flutter.toJson(map);
    msix_config.toJson(map);
    zm_dependencies.toJson(map);
    zm_dev_dependencies.toJson(map);
    zm_dependency_overrides.toJson(map);
    zm_package_authors.toJson(map);
    zm_status.toJson(map);
    zm_formatting.toJson(map);
    zm_after_analyze.toJson(map);
    zm_after_generate.toJson(map);
    zm_after_get.toJson(map);
    zm_after_make.toJson(map);
    zm_before_analyze.toJson(map);
    zm_before_generate.toJson(map);
    zm_before_get.toJson(map);
    zm_before_make.toJson(map);
    // The keys that were not understood are written back with the values they were read with. They
    // are assigned last, so one that equals a key already in the map would replace it; parse
    // avoids this by leaving known keys out.
    for (const auto& [key, value] : unparsed) {
        // The namespace is needed: inside this method a plain toJson would find the member, which
        // hides the free function.
        map[key.toStdString()] = pkg_pubspec::toJson(value);
    }
    return map;
}

// Builds the YAML anew from the fields and not from the text that was read, so it shows changes
// made since then but not the source's layout. The quotes are removed last, as that step works on
// the finished text.
QString ZMPubspec::toString() const {
    return QString::fromStdString(removeNeedlessQuotes(writeYaml(toJson())));
}

}  // namespace pkg_pubspec
