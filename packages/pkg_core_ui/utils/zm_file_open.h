#pragma once

#include <QString>

#include <functional>

namespace pkg_core_ui {

// What opening a file gives: whether the system took it (so that a caller can tell the user
// where the file is when it could not be opened).
struct ZMFileOpenResult {
    bool opened = true;
};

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
