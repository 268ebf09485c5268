/*
 * Logs each request to open a file, then hands it to the replacement opener if one is set, else to
 * the desktop through Qt.
 */
#include "pkg_core_ui/utils/zm_file_open.h"

#include <QDesktopServices>
#include <QUrl>

#include "pkg_core/logging/zm_logger.h"

namespace pkg_core_ui {

namespace {
ZMFileOpen::Opener& opener() {
    static ZMFileOpen::Opener replaced;
    return replaced;
}
}  // namespace

ZMFileOpenResult ZMFileOpen::open(const QString& path) {
    pkg_core::ZMLogger::get(QStringLiteral("ZMFileOpen"))
        .info(QStringLiteral("ZMOpenFile.open(%1)").arg(path));
    ZMFileOpenResult result;
    // An empty std::function tests false, which is how setOpener({}) brings the desktop's opener
    // back.
    if (opener()) {
        result.opened = opener()(path);
    } else {
        result.opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    return result;
}

void ZMFileOpen::setOpener(Opener replacement) {
    opener() = std::move(replacement);
}

}  // namespace pkg_core_ui
