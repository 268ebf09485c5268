// Reads arbitrary bytes as a manifest and writes it back. Beyond crashes, it checks that the
// YAML writer keeps raw values: the unknown keys, written and read again, give the same tree,
// and that aliases never make the read tree hold more text than the reader's bound allows.
#include "pkg_pubspec/utils/yaml_reader.h"
#include "pkg_pubspec/utils/yaml_writer.h"
#include "pkg_pubspec/zm_pubspec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

using pkg_pubspec::Json;
using pkg_pubspec::ZMPubspec;

// libfyaml 0.7.12 loses the chunk buffer of a single-quoted scalar holding five or more
// escaped quotes in a row when its text is formatted; the leak is inside the library and
// happens with its plain event API too. Its frames carry no symbols, so the suppression names
// the library; the tests, which run without it, would still show a misuse of the parser.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfyaml.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The reader reports every error on standard error. libFuzzer's close_fd_mask=2 discards
    // what the target writes there while its own reports and the sanitizers' still reach the
    // log; the flags are read after this call.
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char closeStderr[] = "-close_fd_mask=2";
    arguments.push_back(closeStderr);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

namespace {

// All scalar text of a tree, keys included; without recursion, as the tree may be deep.
std::size_t textBytes(const pkg_pubspec::YamlNode& root) {
    std::size_t bytes = 0;
    std::vector<const pkg_pubspec::YamlNode*> open{&root};
    while (!open.empty()) {
        const pkg_pubspec::YamlNode* node = open.back();
        open.pop_back();
        bytes += node->text.size();
        for (const pkg_pubspec::YamlNode& item : node->items) {
            open.push_back(&item);
        }
    }
    return bytes;
}

// Aliases may copy 16 MiB of text or ten times the input, whichever is more; anything beyond
// the input plus that is an expansion the reader should have refused.
void checkExpansion(const std::uint8_t* data, std::size_t size) {
    pkg_pubspec::YamlNode root;
    try {
        root = pkg_pubspec::readYaml(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const pkg_pubspec::YamlError&) {
        return;
    }
    const std::size_t bound = size + std::max(std::size_t(16) << 20, size * 10);
    if (const std::size_t bytes = textBytes(root); bytes > bound) {
        std::fprintf(stdout, "aliases expanded %zu bytes of input to %zu bytes of text\n", size,
                     bytes);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkExpansion(data, size);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ZMPubspec pubspec = ZMPubspec::fromString(text);
    const QString yaml = pubspec.toString();
    const Json tree = pubspec.toJson();
    (void)yaml;

    // Unknown keys are kept as read, so they must survive writing and reading again.
    Json unknown = Json::object();
    for (const auto& [key, value] : pubspec.unparsed) {
        unknown[key.toStdString()] = pkg_pubspec::toJson(value);
    }
    if (unknown.empty()) {
        return 0;
    }
    const std::string written = pkg_pubspec::writeYaml(unknown);
    const ZMPubspec again = ZMPubspec::fromString(QString::fromStdString(written));
    Json expected = Json::object();
    expected["version"] = "0.0.0";
    for (const auto& [key, value] : unknown.items()) {
        expected[key] = value;
    }
    if (again.hadError() || again.toJson().dump() != expected.dump()) {
        std::fprintf(stdout, "round trip differs\n--- written:\n%s--- error: %s\n--- read: %s\n",
                     written.c_str(), again.errorText().toStdString().c_str(),
                     again.toJson().dump().c_str());
        std::abort();
    }
    return 0;
}
