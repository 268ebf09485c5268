#pragma once

#include <QString>

#include <functional>

namespace pkg_core_ui {

// What opening a file gives: nothing; the opener's outcome is not used.
struct ZMFileOpenResult {};

// Opens a file with its default application.
class ZMFileOpen {
public:
    using Opener = std::function<bool(const QString& path)>;

    ZMFileOpen() = delete;

    static ZMFileOpenResult open(const QString& path);

    // Replaces the desktop's opener (tests); an empty opener restores it.
    static void setOpener(Opener opener);
};

}  // namespace pkg_core_ui
