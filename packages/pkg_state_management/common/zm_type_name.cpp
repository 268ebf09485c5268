/*
 * Turns a runtime type into short text for messages. demangle gives the readable form where the
 * C++ ABI header exists and the raw name otherwise; typeNameOf then walks that text once, copying
 * everything except identifiers followed by "::" and the anonymous namespace marker.
 */
#include "pkg_state_management/common/zm_type_name.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define ZM_HAS_CXXABI 1
#endif

namespace pkg_state_management {

namespace {

QString demangle(const char* mangled) {
#ifdef ZM_HAS_CXXABI
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer is released with free and
    // not with delete.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status == 0 && readable) {
        return QString::fromUtf8(readable.get());
    }
#endif
    return QString::fromUtf8(mangled);
}

}  // namespace

QString typeNameOf(const std::type_info& type) {
    // Drops every scope qualifier ("ns::", "(anonymous namespace)::"), left to right. By hand:
    // this runs at start-up, where compiling a regular expression costs more than the rest.
    const std::string demangled = demangle(type.name()).toStdString();
    const std::string_view name = demangled;
    static constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    const auto isStart = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    const auto isPart = [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
    std::string kept;
    kept.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        // Tested ahead of identifiers: the marker begins with a parenthesis, which the last branch
        // would otherwise copy as punctuation.
        if (name.substr(i).starts_with(kAnonymous)) {
            i += kAnonymous.size();
        } else if (isStart(name[i])) {
            std::size_t end = i + 1;
            while (end < name.size() && isPart(name[end])) {
                ++end;
            }
            // "std::vector<ns::Item>" drops "std", keeps "vector", copies "<", drops "ns" and
            // keeps "Item", which leaves "vector<Item>".
            if (name.substr(end).starts_with("::")) {
                i = end + 2;
            } else {
                kept.append(name.substr(i, end - i));
                i = end;
            }
        } else {
            kept += name[i++];
        }
    }
    return QString::fromStdString(kept);
}

}  // namespace pkg_state_management
