#include "pkg_state_management/common/zm_type_name.h"

#include <QRegularExpression>

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define ZM_HAS_CXXABI 1
#endif

namespace pkg_state_management {

namespace {

QString demangle(const char* mangled) {
#ifdef ZM_HAS_CXXABI
    int status = 0;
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
    static const QRegularExpression scope(
        QStringLiteral(R"((?:\(anonymous namespace\)|[A-Za-z_][A-Za-z0-9_]*)::)"));
    return demangle(type.name()).remove(scope);
}

}  // namespace pkg_state_management
