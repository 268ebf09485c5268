/*
 * Gives the tracing code one type for a call site: the standard one where the library has it,
 * otherwise a small struct with the same accessors.
 */
#pragma once

#include <version>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace pkg_core {

#if defined(__cpp_lib_source_location)
using ZMSourceLocation = std::source_location;
#else
// Compilers without std::source_location (clang before 15) still offer the builtins; they
// give the bare function name without its class.
struct ZMSourceLocation {
    // The builtins must stay default arguments: there they yield the caller's position, while in
    // the body they would name current() itself.
    static constexpr ZMSourceLocation current(const char* function = __builtin_FUNCTION(),
                                              const char* file = __builtin_FILE(),
                                              unsigned line = __builtin_LINE()) noexcept {
        ZMSourceLocation location;
        location.function_ = function;
        location.file_ = file;
        location.line_ = line;
        return location;
    }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    // Empty text rather than null, so a default-made location can still be read as a string.
    const char* function_ = "";
    const char* file_ = "";
    unsigned line_ = 0;
};
#endif

}  // namespace pkg_core
