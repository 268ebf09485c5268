#pragma once

namespace pkg_core {

// The levels the program uses; a record is made only from INFO up.
struct ZMLogLevel {
    const char* name;
    int value;

    static const ZMLogLevel CONFIG;
    static const ZMLogLevel INFO;
    static const ZMLogLevel SEVERE;

    friend constexpr bool operator==(const ZMLogLevel& a, const ZMLogLevel& b) {
        return a.value == b.value;
    }
};

inline constexpr ZMLogLevel ZMLogLevel::CONFIG{"CONFIG", 700};
inline constexpr ZMLogLevel ZMLogLevel::INFO{"INFO", 800};
inline constexpr ZMLogLevel ZMLogLevel::SEVERE{"SEVERE", 1000};

}  // namespace pkg_core
